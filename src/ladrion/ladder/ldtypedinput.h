#pragma once
// The text rules of the typed instruction input as plain functions: words and the caret, the word the
// completion list follows, where a picked symbol goes, what Enter means, the line an OK composes, the name
// the information pop-up explains, and the order of the instruction names offered.

#include <QString>
#include <QStringList>

// Words are runs of characters other than a blank.
// The index of the word that touches the position (ends or starts at it, or holds it); with none, -1, or
// with towardNext the index of the word that would begin there.
int GetWordIndexAt(const QString& text, int position, bool towardNext);
// The position of the blank that ends word k; -1 when no blank follows it or there is no word k.
int GetWordEnd(const QString& text, int k);
// The start of word k; the text's length when there is no such word.
int GetWordStart(const QString& text, int k);
// A word with "[", "]" or ".".
bool HasMemberSyntax(const QString& word);

// An operand edited alone: the text before word index (with its blank), the word ("-" and "??" give an
// empty field) and the text from the blank after it.
struct OperandSplit {
    QString prefix;
    QString field;
    QString suffix;
};
OperandSplit SplitOperand(const QString& line, int index);

// The word the completion list follows for word index with the caret; false when the list must close.
bool CompletionWord(const QString& text, int index, int caret, QString& word);

// The field after a symbol was picked for word index (all of the field in operand mode), and where the
// caret goes (-1: behind the word). A member word keeps its head up to the separator before the caret and
// its tail from the separator after it.
struct PickedText {
    QString text;
    int caret = -1;
};
PickedText InsertPickedSymbol(const QString& field, int index, int caret, bool operandMode,
                              const QString& symbol);

// True when Enter with the caret there applies the line even with a completion list open: the caret
// stands in or after an index ("D10[3", "D[2]").
bool EnterAppliesLine(const QString& text, int caret);

// The line of an OK: the trimmed text; with the mnemonic of the chosen kind (empty for none) and a text of
// one word, that mnemonic and a blank in front unless the text is the mnemonic.
QString ComposeTypedLine(const QString& text, const QString& kindMnemonic);

// The instruction the information pop-up explains for a line: its first word, or the called unit for a
// CALL with a name (cut before ":" when arguments follow), upper case.
struct InfoTarget {
    QString name;
    bool isCall = false;
};
InfoTarget GetInfoTarget(const QString& text);

// Instruction names (display form) containing the typed text, each with " (description)" when it has one:
// the exact name first, then those starting with the text (later ones first), then the others in order.
QStringList OrderMnemonicCompletions(const QStringList& names, const QStringList& descriptions,
                                     const QString& typed);

#pragma once
// The IL editor's line rules without a widget: word colouring, the line check through the IL verifier,
// the canonical layout of a valid line and the element operands of a line.

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class ICompileExecuter;
struct tagCheckResult;

// Style numbers of the text editors.
enum ILStyle : int {
    IL_STYLE_DEFAULT = 0,
    IL_STYLE_COMMENT = 1,
    IL_STYLE_BINARY = 3,
    IL_STYLE_OCTAL = 4,
    IL_STYLE_DECIMAL = 5,
    IL_STYLE_HEX = 6,
    IL_STYLE_ADDRESS = 7,
    IL_STYLE_LOCAL = 8,
    IL_STYLE_GLOBAL = 9,
    IL_STYLE_INSTRUCTION = 10,
    IL_STYLE_ERROR = 11,
    IL_STYLE_UNIT = 12,
};

// Check states of a line (the error marker): 0 the caret line, styled as valid whatever its mark.
enum LineCheckState : int { LINE_STATE_CARET = 0, LINE_STATE_VALID = 1, LINE_STATE_INVALID = 2 };

// Word kinds by position: the word after a first word CALL names a unit, the one after ASC is a text.
enum ILWordKind : int { IL_WORD_PLAIN = 0, IL_WORD_CALL_TARGET = 1, IL_WORD_ASC_TEXT = 3 };

// What the colouring asks of the project. Every question may be left unset (answer: no).
struct ILWordContext {
    std::function<bool(const QString& name)> isUnit;        // a program unit of that name (no case)
    std::function<bool(const QString& word)> isInstruction; // in the model's IL list (no case)
    std::function<bool(const QString& name)> isLocal;       // name after "#": a local of the unit
    std::function<bool(const QString& name)> isGlobal;      // global symbol or user variable
};

bool IsILSeparator(QChar c);
// The kind of the word at index (0 = the first) of a line whose first word is given.
int ILWordKindAt(const QString& firstWord, int index);
// The style of one word.
int ILWordStyle(const QString& word, int kind, const ILWordContext& context);
// Element address forms: D100, X17, D100.5, K4M0, D100Z2, K4M0Z1, D100D2, K4M0D1 (any letter case).
bool IsILElementAddress(const QString& word);
// The constant style of the word (binary, octal, decimal or real, hexadecimal), or -1.
int ILConstantStyle(const QString& word);

// One style per character of a line. State LINE_STATE_INVALID: the error style up to "//", the comment
// style from there. Otherwise separators (tab, line feed, blank, comma) get the default style, "//"
// outside quotes starts the comment, and each word gets wordStyle(word, index of the word in the line);
// with quotes set a double-quoted run (quotes included) is one word of the decimal style. The word handed
// to wordStyle shares the line's characters: it is valid during the call only.
using WordStyler = std::function<int(const QString& word, int index)>;
QList<int> StyleTextLine(const QString& text, int state, bool quotes, const WordStyler& wordStyle);
// The same with the IL words' kinds and styles.
QList<int> StyleILLine(const QString& text, int state, const ILWordContext& context);

// Checks the line with the verifier; false with the message (one line per error, each ended by "\n")
// when it fails. An empty line is valid; without a verifier every line is.
bool ValidateILLine(const QString& text, ICompileExecuter* verifier, QString& message,
                    tagCheckResult& result);
// The canonical layout of a line the verifier passed: a comment line loses its leading blanks, an
// instruction gets its mnemonic upper-cased, its operands one blank each after the tabs and its comment in
// the comment column.
QString FormatILLine(const QString& text, const tagCheckResult& result);

// The element operands of a checked line, by name with their operand data type: operands flagged as no
// element, the CALL target and locals ("#") are left out. Their count.
int CollectILElements(const tagCheckResult& result, QMap<QString, int>* elements);

// The first word of the line (after leading blanks, up to a separator or "//"), for help.
QString FirstILWord(const QString& text);

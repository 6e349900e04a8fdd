/*
 * Splits the typed instruction line at blanks and works out from the caret which word, or which
 * part of a member word such as "D10.3", an edit concerns. Words() delivers half-open character
 * ranges that the index, split and completion functions share, while TypedPart() and
 * SeparatorFrom() locate the caret inside a word. Nothing is kept between calls: each result is
 * computed anew from the text, caret and index passed in, so those must belong to the same state
 * of the field.
 */
#include "ladrion/ladder/ldtypedinput.h"

#include "baslet/core/numberhelpers.h"

#include <QList>

namespace {

struct Word {
    int start;
    int end; // one past the last character
};

// Runs of blanks count as one gap: "LD  X0" gives {0, 2} and {4, 6}. Only the blank character
// separates, so a tab would stay inside a word.
QList<Word> Words(const QString& text) {
    QList<Word> words;
    int i = 0;
    while (i < text.size()) {
        while (i < text.size() && text.at(i) == u' ')
            ++i;
        if (i >= text.size())
            break;
        const int start = i;
        while (i < text.size() && text.at(i) != u' ')
            ++i;
        words.append({start, i});
    }
    return words;
}

bool IsMemberSeparator(QChar c) {
    return c == u'.' || c == u'[' || c == u']';
}

// The first separator in the word at or after from; -1 when none.
int SeparatorFrom(const QString& word, int from) {
    for (int i = std::max(from, 0); i < word.size(); ++i)
        if (IsMemberSeparator(word.at(i)))
            return i;
    return -1;
}

// The text before the caret after its last blank.
QString TypedPart(const QString& text, int caret) {
    // The caret is clamped to the text first. Without a blank, lastIndexOf gives -1 and the part
    // starts at 0.
    const QString before = text.left(std::clamp(caret, 0, int(text.size())));
    return before.mid(before.lastIndexOf(u' ') + 1);
}

} // namespace

int GetWordIndexAt(const QString& text, int position, bool towardNext) {
    const QList<Word> words = Words(text);
    int before = 0;
    for (int i = 0; i < words.size(); ++i) {
        if (words[i].start <= position && position <= words[i].end)
            return i;
        // Counts the words that end before the position. In "LD   X0" position 3 touches no word,
        // one word lies before it, so towardNext gives 1.
        if (words[i].end < position)
            ++before;
    }
    return towardNext ? before : -1;
}

int GetWordEnd(const QString& text, int k) {
    const QList<Word> words = Words(text);
    // A word that runs to the end of the text has no blank behind it and also gives -1.
    if (k < 0 || k >= words.size() || words[k].end >= text.size())
        return -1;
    return words[k].end;
}

int GetWordStart(const QString& text, int k) {
    const QList<Word> words = Words(text);
    return k >= 0 && k < words.size() ? words[k].start : int(text.size());
}

bool HasMemberSyntax(const QString& word) {
    return word.contains(u'[') || word.contains(u']') || word.contains(u'.');
}

OperandSplit SplitOperand(const QString& line, int index) {
    const QList<Word> words = Words(line);
    // Without such a word the whole line becomes the prefix, so joining the three parts still
    // gives the line.
    if (index < 0 || index >= words.size())
        return {line, {}, {}};
    const Word& w = words[index];
    OperandSplit split{line.left(w.start), line.mid(w.start, w.end - w.start), line.mid(w.end)};
    if (split.field == u"-" || split.field == u"??")
        split.field.clear();
    return split;
}

bool CompletionWord(const QString& text, int index, int caret, QString& word) {
    if (index < 0)
        return false;
    // The index counts words, so trimming does not shift it; the caret still refers to the
    // untrimmed text.
    const QString trimmed = text.trimmed();
    const QList<Word> words = Words(trimmed);
    word = index < words.size() ? trimmed.mid(words[index].start, words[index].end - words[index].start)
                                : QString();
    if (HasMemberSyntax(word)) {
        // The length typed before the caret is the offset inside the word. "D10.3" with the caret
        // after "D1" is cut to "D10"; with the caret at the end it stays whole.
        const int cut = SeparatorFrom(word, int(TypedPart(text, caret).size()));
        if (cut >= 0)
            word = word.left(cut);
        if (word.endsWith(u']') || word.endsWith(u'['))
            return false;
    }
    return true;
}

PickedText InsertPickedSymbol(const QString& field, int index, int caret, bool operandMode,
                              const QString& symbol) {
    if (index < 0)
        return {field, caret};
    // An index past the last word gives the text's length, so the symbol is appended there.
    const int start = operandMode || field.isEmpty() ? 0 : GetWordStart(field, index);
    const int blank = field.indexOf(u' ', start);
    const QString before = field.left(start);
    const QString after = blank < 0 ? QString() : field.mid(blank);
    const QString word = field.mid(start, (blank < 0 ? field.size() : blank) - start);
    if (!HasMemberSyntax(word))
        return {before + symbol + after, -1};
    const int typed = int(TypedPart(field, caret).size());
    const int tailAt = SeparatorFrom(word, typed);
    const QString tail = tailAt < 0 ? QString() : word.mid(tailAt);
    QString head;
    // Searches back from the caret for the head. Picking "XY" in "AB.CD" with the caret at 4 gives
    // "AB.XY" and caret 5; with the caret at 1 the tail ".CD" stays and the result is "XY.CD".
    for (int i = std::min(typed, int(word.size())) - 1; i >= 0; --i) {
        if (IsMemberSeparator(word.at(i))) {
            head = word.left(i + 1);
            break;
        }
    }
    return {before + head + symbol + tail + after, int(before.size() + head.size() + symbol.size())};
}

bool EnterAppliesLine(const QString& text, int caret) {
    if (caret < 0)
        return false;
    QString w = TypedPart(text, caret);
    const QString rest = text.mid(caret);
    const int blank = rest.indexOf(u' ');
    const int separator = SeparatorFrom(rest, 0);
    // Completes the part the caret stands in: "D[12]" with the caret after the 1 is examined as
    // "D[12". A separator beyond the next blank belongs to another word.
    if (separator >= 0 && (blank < 0 || separator < blank))
        w += rest.left(separator);
    // Scanning backwards lets the separator nearest the caret decide.
    for (int i = int(w.size()) - 1; i >= 0; --i) {
        const QChar c = w.at(i);
        if (c == u']')
            return true;
        if (c == u'[') {
            double value = 0;
            return IsNumberString(w.mid(i + 1), value);
        }
        if (c == u'.')
            return false;
    }
    return false;
}

QString ComposeTypedLine(const QString& text, const QString& kindMnemonic) {
    const QString line = text.trimmed();
    if (kindMnemonic.isEmpty() || line.isEmpty() || line.contains(u' ') ||
        line.compare(kindMnemonic, Qt::CaseInsensitive) == 0)
        return line;
    return kindMnemonic + u' ' + line;
}

InfoTarget GetInfoTarget(const QString& text) {
    const QStringList words = text.trimmed().split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return {};
    if (words[0].compare(u"CALL", Qt::CaseInsensitive) == 0 && words.size() > 1) {
        // With two words the name is kept whole, colon included.
        const QString callee = words.size() > 2 ? words[1].section(u':', 0, 0) : words[1];
        return {callee.toUpper(), true};
    }
    return {words[0].toUpper(), false};
}

QStringList OrderMnemonicCompletions(const QStringList& names, const QStringList& descriptions,
                                     const QString& typed) {
    const QString key = typed.toUpper();
    QStringList entries;
    int front = 0;
    bool exactFound = false;
    for (int i = 0; i < names.size(); ++i) {
        const QString upper = names[i].toUpper();
        const int at = upper.indexOf(key);
        if (at < 0)
            continue;
        const QString description = descriptions.value(i);
        const QString entry =
            description.isEmpty() ? names[i] : QStringLiteral("%1 (%2)").arg(names[i], description);
        // Prefix matches go in at front, which reverses their order. Typing "LD" against LD, LDP,
        // LDF, OLD gives LD, LDF, LDP, OLD. An empty text matches every name at 0.
        if (at > 0) {
            entries.append(entry);
        } else if (upper == key && !exactFound) {
            entries.insert(0, entry);
            exactFound = true;
            // Later prefix matches must now go in behind the exact name.
            front = 1;
        } else {
            entries.insert(front, entry);
        }
    }
    return entries;
}

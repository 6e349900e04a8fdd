/*
 * Turns operand masks, types, directions and values into the texts of the instruction dialogs and
 * back. The functions keep no changing state and work on their arguments, apart from the language
 * table read for a default label. BuildOperandText and PresetValues are a pair: one writes a
 * placeholder for each empty operand, the other clears it again, so positions survive. ElideSyntax
 * measures through the callback it is given and shortens the text around the current operand.
 */
#include "ladrion/ladder/ldoperandtext.h"

#include "ladrion/ladder/kindnames.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"

#include <algorithm>

namespace {

constexpr int kStringEntry = 24; // never listed by its bit: it follows the string mask
constexpr int kVarEntry = 27;
const QString kEllipsisBefore = QStringLiteral("... ");
const QString kEllipsisAfter = QStringLiteral(" ...");

QString Bracketed(const QString& label) {
    return u'[' + label + u']';
}

// labels[from, to) as the part before the current operand.
QString BeforePart(const QStringList& labels, qsizetype from, qsizetype to) {
    QString part;
    for (qsizetype i = from; i < to; ++i)
        part += Bracketed(labels[i]) + u' ';
    return part;
}

// labels[from, to) as the part after the current operand.
QString AfterPart(const QStringList& labels, qsizetype from, qsizetype to) {
    QString part;
    for (qsizetype i = from; i < to; ++i)
        part += u' ' + Bracketed(labels[i]);
    return part;
}

} // namespace

QString KindListText(quint32 mask, bool supportsVariables) {
    QStringList names;
    // Entry n stands for bit n - 1. The last entry is turned round, since its bit forbids
    // variables: it is listed when bit 26 is clear and variables are supported. A mask of 5
    // without variable support lists the kinds of bits 0 and 2.
    for (int entry = 1; entry <= kVarEntry; ++entry) {
        const bool listed = entry == kVarEntry ? supportsVariables && !(mask & kNoVariableBit)
                                               : entry != kStringEntry && (mask & (1u << (entry - 1)));
        if (listed)
            names << (entry == kVarEntry ? QStringLiteral("Var") : GetKindName(entry - 1));
    }
    if (mask & kStringMask)
        names << QStringLiteral("STRING");
    return names.join(u'|');
}

QString DataTypeWord(quint32 dataType, const QString& typeName) {
    // The first row that shares a bit with the type wins, so the order of the rows matters when
    // several bits are set: 0x21 gives "Real", not "BOOL".
    static const struct {
        quint32 bits;
        const char* word;
    } kWords[] = {{0x20, "Real"}, {0x400, "STRING"}, {0x18, "DINT"},
                  {0x06, "INT"},  {0x01, "BOOL"},    {0x100, "POINTER"}};
    for (const auto& w : kWords) {
        if (dataType & w.bits)
            return QString::fromLatin1(w.word);
    }
    if ((dataType == 64 || dataType == 128) && !typeName.isEmpty())
        return typeName;
    return QStringLiteral("--");
}

QString DirectionName(quint32 direction) {
    switch (direction) {
    case 0:
        return QStringLiteral("IN");
    case 2:
        return QStringLiteral("IN_OUT");
    case 3:
        return QStringLiteral("TEMP");
    default:
        return QStringLiteral("OUT");
    }
}

QString InstructionDirectionName(quint32 ioType) {
    constexpr quint32 kPresetIo = 3;
    return DirectionName(ioType == kPresetIo ? 0 : ioType);
}

QString OperandLabel(const QString& name, const QString& description, int number) {
    if (!name.isEmpty())
        return name;
    if (!description.isEmpty())
        return description;
    return platform::FormatText(g_language.GetString(QStringLiteral("210571"), 1), number);
}

quint32 DirectionNumber(const QString& name) {
    if (name == u"IN")
        return 0;
    if (name == u"IN_OUT")
        return 2;
    return 1;
}

QString BuildOperandText(const QList<OperandEntry>& operands) {
    QStringList values;
    for (const OperandEntry& operand : operands) {
        // A placeholder keeps the operand's place in the line: "D0", an empty optional value and
        // "K5" give "D0 - K5". A value must hold no inner blank, or PresetValues would cut it in
        // two.
        QString value = operand.value.trimmed();
        if (operand.required && (value.isEmpty() || value == u"-"))
            value = QStringLiteral("??");
        else if (!operand.required && (value.isEmpty() || value == u"??"))
            value = QStringLiteral("-");
        values << value;
    }
    return values.join(u' ');
}

QStringList PresetValues(const QString& operandText) {
    QStringList values = operandText.split(u' ');
    for (QString& value : values) {
        if (value == u"-" || value == u"??")
            value.clear();
    }
    return values;
}

QStringList FilterNames(const QStringList& names, const QString& typed) {
    if (typed.isEmpty())
        return names;
    QStringList matching;
    for (const QString& name : names) {
        if (name.contains(typed, Qt::CaseInsensitive))
            matching << name;
    }
    return matching;
}

QStringList LocalCompletions(const QStringList& addresses, const QStringList& symbols,
                             const QStringList& comments, const QString& text) {
    QStringList entries;
    for (qsizetype i = 0; i < symbols.size(); ++i) {
        if (!text.isEmpty() && !symbols[i].contains(text, Qt::CaseInsensitive))
            continue;
        // value(i) gives an empty string past the end of a list, so the address and comment lists
        // may be shorter than the symbols.
        entries << u'#' + symbols[i] + QStringLiteral(" [") + addresses.value(i) + u']' + comments.value(i);
    }
    return entries;
}

QString ApplyPick(const QString& current, const QString& pick) {
    // lastIndexOf gives -1 for an absent mark; with none of the three, k + 1 is 0 and the pick
    // replaces the whole text. Picking "b" for "fb.a" gives "fb.b".
    const qsizetype k =
        std::max({current.lastIndexOf(u'.'), current.lastIndexOf(u'['), current.lastIndexOf(u']')});
    return current.left(k + 1) + pick;
}

SyntaxParts ElideSyntax(const QStringList& labels, int current, int space, const TextWidth& width) {
    // c is the 0-based index of the current operand, clamped into the list. An empty list still
    // gives c = 0, and the test c < n then keeps labels[c] from being read.
    const qsizetype c = std::clamp<qsizetype>(current, 1, std::max<qsizetype>(labels.size(), 1)) - 1;
    const qsizetype n = labels.size();
    SyntaxParts parts{BeforePart(labels, 0, std::min(c, n)), c < n ? Bracketed(labels[c]) : QString(),
                      AfterPart(labels, c + 1, n)};
    const int wb = width(parts.before, false);
    const int wc = width(parts.current, true);
    const int wa = width(parts.after, false);
    if (wb + wc + wa <= space)
        return parts;
    const int s = space - wc;
    if (s < 0) {
        parts.before = c == 0 ? QString() : kEllipsisBefore;
        parts.after.clear();
        return parts;
    }
    const bool both = !parts.before.isEmpty() && !parts.after.isEmpty();
    // With labels on both sides the room is halved, and what the after side does not need goes to
    // the before side: 101 pixels split into 50 and 51, and if after takes 20, before may use 81.
    int allowBefore = both ? s / 2 : s;
    const int halfAfter = both ? s - s / 2 : s;
    if (wa < halfAfter)
        allowBefore += halfAfter - wa;
    if (wb > allowBefore) {
        parts.before = kEllipsisBefore;
        // Drops labels from the left until the rest fits together with the mark; if not even the
        // label next to the current operand fits, the mark stands alone.
        for (qsizetype from = 1; from < c; ++from) {
            const QString candidate = kEllipsisBefore + BeforePart(labels, from, c);
            if (width(candidate, false) <= allowBefore) {
                parts.before = candidate;
                break;
            }
        }
    }
    // Measured after the before part is cut, so that room freed by its dropped labels goes to the
    // after side.
    const int allowAfter = s - width(parts.before, false);
    if (wa > allowAfter) {
        parts.after = kEllipsisAfter;
        for (qsizetype to = n - 1; to > c + 1; --to) {
            const QString candidate = AfterPart(labels, c + 1, to) + kEllipsisAfter;
            if (width(candidate, false) <= allowAfter) {
                parts.after = candidate;
                break;
            }
        }
    }
    return parts;
}

/*
 * Turns one instruction line into the names of the elements it touches. The line is split into
 * mnemonic and operand words, and each word is paired with a data type from the instruction
 * description or, for CALL, from the callback of the context. A table of rules then gives the
 * number of units each operand position covers, often read from a constant operand of the same
 * line. Finally each operand is resolved through the global symbols, parsed and written out as a
 * run of consecutive elements, so the types must be known before the counts, and the counts before
 * the runs.
 */
#include "baslet/elements/operandanalysis.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/symbolnameparser.h"

#include <array>
#include <span>

namespace {

// Rules may only set positions 0 to 7; operands after the eighth count as one unit.
constexpr int kCountedPositions = 8;
using RangeCounts = std::array<int, kCountedPositions>;

// The constant values a range rule reads from the listed operands.
class OperandValues {
public:
    // Keeps a reference, so the list must outlive this object.
    explicit OperandValues(const QList<tagElemType>& operands) : m_operands(operands) {}
    // The value of the operand at position k; 0 beyond the list.
    int At(qsizetype k) const {
        return k < m_operands.size() ? GetOperandConstValue(m_operands[k].strOperand) : 0;
    }
    // Needs a non-empty list, as position -1 would pass the bound test in At.
    // ParseInstructionOperands returns before counting when it found no operands.
    int Last() const { return At(m_operands.size() - 1); }
    // The last value, 1 where it is 0.
    int Length() const { return OneIfZero(Last()); }
    // Used where a length of 0 would otherwise make derived sizes such as 2 * n vanish.
    static int OneIfZero(int value) { return value == 0 ? 1 : value; }

private:
    const QList<tagElemType>& m_operands;
};

using RangeRule = void (*)(const OperandValues& v, RangeCounts& c);

// Instructions whose operands are blocks. A row matches a mnemonic exactly, or by its first prefixLength
// characters where that is set; the first matching row wins.
struct tagRangeRow {
    std::initializer_list<const char*> mnemonics;
    // For a prefix match this must equal the length of the row's names, since the cut-off mnemonic
    // is compared with the whole name.
    int prefixLength;
    RangeRule rule;
};

// Counts are in units of the operand's type, not in words; ExpandRangeOperand doubles them for
// 32-bit types. Positions a rule leaves alone stay 0, which is expanded as one unit.
const std::span<const tagRangeRow> RangeTable() {
    static const tagRangeRow rows[] = {
        {{"ZRST", "ZSET", "ATI", "REF", "EROMWR", "LOADR", "UNI"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[0] = v.Last(); }},
        {{"BMOV"}, 0, [](const OperandValues& v, RangeCounts& c) { c[0] = c[1] = v.Last(); }},
        {{"FMOV", "DFMOV", "ITA", "MEAN", "DMEAN", "FROM", "DFROM", "TO", "DTO", "XMT", "RCV", "DIS"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[1] = v.Last(); }},
        {{"CMP", "LCMP", "RCMP"}, 0, [](const OperandValues&, RangeCounts& c) { c[2] = 3; }},
        {{"TRD", "TWR"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 7; }},
        {{"TADD", "TSUB"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = c[1] = c[2] = 3; }},
        {{"DCMP", "TCMP"}, 4, [](const OperandValues&, RangeCounts& c) { c[0] = c[1] = 3; }},
        {{"HTOS"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 3; }},
        {{"STOH"}, 0, [](const OperandValues&, RangeCounts& c) { c[1] = 3; }},
        {{"PUSH"}, 0, [](const OperandValues& v, RangeCounts& c) { c[1] = v.Last() + 1; }},
        {{"FIFO", "LIFO"}, 0, [](const OperandValues& v, RangeCounts& c) { c[0] = v.Last() + 1; }},
        {{"WSFR", "WSFL", "SFTR", "SFTL"},
         0,
         [](const OperandValues& v, RangeCounts& c) {
             // With four operands ending in the constants 16 and 4, the first operand covers 4
             // units and the second 16.
             c[0] = v.Last();
             c[1] = v.At(2);
         }},
        {{"SUM", "DSUM", "CCITT", "CRC16", "LRC"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[0] = v.At(1); }},
        {{"LCNV", "DLCNV", "RLCNV", "BKADD", "BKSUB"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[0] = c[1] = c[2] = v.Last(); }},
        {{"BKCMP"}, 5, [](const OperandValues& v, RangeCounts& c) { c[0] = c[1] = c[2] = v.Last(); }},
        {{"PR"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = c[1] = 8; }},
        {{"TKY"},
         0,
         [](const OperandValues&, RangeCounts& c) {
             c[0] = 10;
             c[2] = 11;
         }},
        {{"DHSZ", "ZCP", "DZCP", "RZCP"}, 0, [](const OperandValues&, RangeCounts& c) { c[3] = 3; }},
        {{"DHST", "DHSP", "PLS"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[0] = 2 * OperandValues::OneIfZero(v.At(1)); }},
        {{"ABSD", "DABSD"},
         0,
         [](const OperandValues& v, RangeCounts& c) {
             // A last operand of 4 gives 8 and 4 units; 0 counts as 1 and gives 2 and 1.
             c[0] = 2 * v.Length();
             c[2] = v.Length();
         }},
        {{"MODRW"}, 0, [](const OperandValues& v, RangeCounts& c) { c[3] = c[5] = v.At(4); }},
        {{"SER"},
         0,
         [](const OperandValues& v, RangeCounts& c) {
             c[0] = v.Last();
             c[2] = 5;
         }},
        {{"STRRIGHT", "STRLEFT"},
         0,
         [](const OperandValues& v, RangeCounts& c) { c[1] = (v.Length() + 1) / 2; }},
        {{"DDIV", "DIV", "STRMIDR", "STRMIDW"}, 0, [](const OperandValues&, RangeCounts& c) { c[2] = 2; }},
        {{"LIN"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 12; }},
        {{"CW"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 13; }},
        {{"CCW"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 16; }},
        {{"WTOB"},
         0,
         [](const OperandValues& v, RangeCounts& c) {
             // Two bytes share a word, rounded up: a length of 5 gives 3 units for the first
             // operand and 5 for the second. BTOW has the two the other way round.
             c[0] = (v.Length() + 1) / 2;
             c[1] = v.Length();
         }},
        {{"BTOW"},
         0,
         [](const OperandValues& v, RangeCounts& c) {
             c[0] = v.Length();
             c[1] = (v.Length() + 1) / 2;
         }},
        {{"DSRCDES1"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 1200; }},
        {{"PID2"}, 0, [](const OperandValues&, RangeCounts& c) { c[2] = 30; }},
        {{"TPID"},
         0,
         [](const OperandValues&, RangeCounts& c) {
             c[2] = kTPIDParamRegisters;
             c[3] = kTPIDOutputRegisters;
         }},
        {{"PID"}, 0, [](const OperandValues&, RangeCounts& c) { c[2] = kPIDParamRegisters; }},
        {{"STR", "DSTR"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 2; }},
        {{"RSTR"}, 0, [](const OperandValues&, RangeCounts& c) { c[0] = 3; }},
        {{"VAL", "DVAL"}, 0, [](const OperandValues&, RangeCounts& c) { c[1] = 2; }},
    };
    return rows;
}

// The range counts of the mnemonic as written (case matters: a lower-case mnemonic counts 1 everywhere).
RangeCounts RangeCountsOf(const QString& mnemonic, const QList<tagElemType>& operands) {
    RangeCounts counts{};
    const OperandValues values(operands);
    for (const tagRangeRow& row : RangeTable()) {
        for (const char* name : row.mnemonics) {
            const QLatin1StringView text(name);
            const bool match =
                row.prefixLength > 0 ? mnemonic.left(row.prefixLength) == text : mnemonic == text;
            if (match) {
                row.rule(values, counts);
                return counts;
            }
        }
    }
    return counts;
}

constexpr quint32 k32BitTypes = 0x38;
constexpr int kLastWordBit = 15;

// Numbers are written in octal for registers that IsXYRegister accepts: three elements from 7 on
// are 7, 10 and 11, where another register gets 7, 8 and 9.
void AppendRun(QStringList& elements, const QString& reg, int start, int count) {
    const bool octal = CSymbolNameParser::IsXYRegister(reg);
    for (int i = 0; i < count; ++i)
        elements.append(reg + QString::number(start + i, octal ? 8 : 10));
}

} // namespace

// Returns 0 for empty text, for any status other than 1 and for a real constant 0 alike, so a
// length held in a register is not known here and its block shrinks to the rule's minimum.
int GetOperandConstValue(const QString& text) {
    int intValue = 0;
    double realValue = 0;
    return !text.isEmpty() && g_GetElemConstValue(text, intValue, realValue) == 1 ? intValue : 0;
}

// Appends to the list without clearing it, and the result only tells whether the list is
// non-empty, so callers pass an empty one.
bool GetInstructionOperandKinds(const tagOperandContext& context, const QString& mnemonic,
                                const QString& operands, QList<tagElemType>& list) {
    QString rest = operands;
    const QString name = g_fConvertString(mnemonic.toUpper(), 0);
    QList<quint32> types;
    if (name == u"CALL") {
        // CALL has the called unit as its first word, which is not an operand. "SUB1:A X0 D5"
        // gives the unit "SUB1" and the operands "X0 D5"; with no blank after the unit there are
        // no operands. Without the callback no types are known and each word is dropped.
        const QString trimmed = rest.trimmed();
        const qsizetype blank = trimmed.indexOf(u' ');
        QString unit = blank < 0 ? trimmed : trimmed.left(blank);
        unit = unit.section(u':', 0, 0);
        rest = blank < 0 ? QString() : trimmed.mid(blank + 1);
        if (context.callParamTypes)
            types = context.callParamTypes(unit);
    } else if (context.pInstruction) {
        QList<quint32> directions;
        context.pInstruction->GetOperandTypes(QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/") + name +
                                                  QStringLiteral("/operand"),
                                              types, directions);
        // ASC keeps only its first and last described types, so at most two words are paired; a
        // single described type serves for both.
        if (name == u"ASC" && !types.isEmpty())
            types = {types.first(), types.last()};
    }
    // Words without a type are dropped, types without a word ignored.
    const QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size() && i < types.size(); ++i)
        list.append(tagElemType{words[i], types[i]});
    return !list.isEmpty();
}

// False, with the list emptied, for a line without a blank or starting with one, for operands
// without known types, and when no operand yields an element. If K3 reads as the constant 3 and
// the types are 16-bit, "BMOV D0 D100 K3" gives D0 to D2 and D100 to D102; the constant adds
// nothing.
bool ParseInstructionOperands(const tagOperandContext& context, const QString& line, QStringList& elements) {
    elements.clear();
    const qsizetype blank = line.indexOf(u' ');
    if (blank <= 0)
        return false;
    const QString mnemonic = line.left(blank).trimmed();
    QList<tagElemType> operands;
    if (!GetInstructionOperandKinds(context, mnemonic, line.mid(blank + 1).trimmed(), operands))
        return false;
    const RangeCounts counts = RangeCountsOf(mnemonic, operands);
    for (qsizetype i = 0; i < operands.size(); ++i)
        ExpandRangeOperand(context, operands[i], i < kCountedPositions ? counts[size_t(i)] : 1, elements);
    return !elements.isEmpty();
}

void ExpandRangeOperand(const tagOperandContext& context, const tagElemType& operand, int count,
                        QStringList& elements) {
    const int n = count < 1 ? 1 : count;
    // Empty operand places of the ladder editor.
    if (operand.strOperand == u"-" || operand.strOperand == u"??")
        return;
    QString text = operand.strOperand;
    QString address;
    // Only a symbol whose row has a valid name and address is replaced; other text is parsed as it
    // stands.
    if (context.pGlobals && context.pGlobals->FindAddressByName(text, address))
        text = address;
    const CSymbolNameParser parser(text.toUpper(), 0);
    const int symType = parser.GetSymType();
    const QString reg = parser.GetRegName();
    // Text without a register and number is kept as typed, in its own letter case, unless it is a
    // constant, which occupies no element.
    if (reg.isEmpty() || parser.GetOffsetText().isEmpty()) {
        if (!parser.IsConstant())
            elements.append(operand.strOperand);
        return;
    }
    // The register that supplies the index is listed as well, ahead of the run. Its value plays no
    // part: the run starts at the address written in front of the index.
    if (symType == SYM_ELEM_Z || symType == SYM_KN_Z)
        elements.append(QStringLiteral("Z%1").arg(parser.GetIndexText().toInt()));
    else if (symType == SYM_ELEM_D)
        elements.append(QStringLiteral("D%1").arg(parser.GetIndexText().toInt()));
    switch (symType) {
    case SYM_ELEM:
    case SYM_KN:
    case SYM_ELEM_Z:
    case SYM_KN_Z:
    case SYM_ELEM_D: {
        const int start = g_RegisterAddrLetterCheck(reg, parser.GetOffsetText());
        // A rejected address ends the expansion, but an index register appended above stays in the
        // list.
        if (start < 0)
            return;
        // A Kn operand covers groups of four single elements whatever its type: Kn text 4 with 2
        // units gives 32. A 32-bit operand at D100 with 3 units takes six words, D100 to D105.
        int units = n;
        if (symType == SYM_KN || symType == SYM_KN_Z)
            units = n * parser.GetKnText().toInt() * 4;
        else if ((operand.dwDataType & k32BitTypes) != 0 && !(reg == u"C" && start >= 200))
            units = 2 * n; // a 32-bit counter from C200 on is one element
        AppendRun(elements, reg, start, units);
        break;
    }
    case SYM_WORD_BIT: {
        int word = g_RegisterAddrLetterCheck(reg, parser.GetOffsetText());
        int bit = parser.GetDDotValue();
        if (word < 0 || bit < 0 || bit > kLastWordBit)
            return;
        // The run crosses word borders: three bits from D10.14 are D10.14, D10.15 and D11.0. The
        // type is not looked at, so each unit is one bit.
        for (int i = 0; i < n; ++i) {
            elements.append(QStringLiteral("%1%2.%3").arg(reg).arg(word).arg(bit));
            if (++bit > kLastWordBit) {
                bit = 0;
                ++word;
            }
        }
        break;
    }
    default:
        break;
    }
}

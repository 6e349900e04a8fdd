/*
 * Checks the text of an element operand against the hardware and instruction models and rewrites
 * it in one fixed form. The parser splits the text into class, register letters, number, index and
 * bit; the class then picks the range tests and the pattern of the new text. Each element has two
 * numbers: the offset that the range tests use, and the number as typed, which goes back into the
 * text.
 */
#include "baslet/elements/elemoperandcheck.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/symbolnameparser.h"

#include <limits>

namespace {

// The decimal value of a digit text as written; -1 when it is none or too large.
int Number(const QString& digits) {
    // "007" gives 7, while an empty text or "1A" gives -1.
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    return ok && value >= 0 ? value : -1;
}

class RangeTest {
public:
    explicit RangeTest(IHardwareDobrin* hardware) : m_pHardware(hardware) {}

    bool operator()(const QString& reg, qint64 offset) const {
        // The test comes before the cast, as the end of a bit group can lie beyond the int range.
        if (offset < 0 || offset > std::numeric_limits<int>::max())
            return false;
        return m_pHardware == nullptr || m_pHardware->CheckSpecRegister(reg, int(offset));
    }

private:
    IHardwareDobrin* m_pHardware;
};

bool ValidDigitCount(int n) {
    return n >= 1 && n <= 8;
}

// The last element offset a bit group of n digits covers.
qint64 GroupEnd(int offset, int n) {
    // Each digit stands for four elements: K4M0 ends at 0 + 16 - 1 = 15. The sum is 64-bit, so a
    // large offset can't overflow.
    return qint64(offset) + 4 * qint64(n) - 1;
}

} // namespace

int CheckAndFormatElemAddr(IHardwareDobrin* hardware, IInstructionDobrin* instruction, QString& text,
                           QString* regName, int* symType) {
    const CSymbolNameParser parser(text, 0);
    const int cls = parser.GetSymType();
    const QString reg = parser.GetRegName().toUpper();
    const QString number = parser.GetOffsetText();
    if (regName)
        *regName = reg;
    if (symType)
        *symType = cls;
    if (reg.isEmpty() || number.isEmpty() || IsLMOrVAddress(text))
        return 0;
    if (CSymbolNameParser::IsXYRegister(reg) && !IsOctalDigits(number))
        return 0;

    const RangeTest inRange(hardware);
    const int offset = g_RegisterAddrLetterCheck(reg, number);
    // Octal digits are read as decimal here, so x017 gives 17 and the canonical text keeps its
    // octal digits.
    const int value = Number(number);
    if (offset < 0 || value < 0)
        return 0;
    const int n = Number(parser.GetKnText());
    QString canonical;
    switch (cls) {
    case SYM_ELEM:
        if (!inRange(reg, offset))
            return 0;
        canonical = QStringLiteral("%1%2").arg(reg).arg(value);
        break;
    case SYM_KN:
        // Only the end of the group goes to the model, M15 for K4M0.
        if (!ValidDigitCount(n) || !inRange(reg, GroupEnd(offset, n)))
            return 0;
        canonical = QStringLiteral("K%1%2%3").arg(n).arg(reg).arg(value);
        break;
    case SYM_ELEM_Z: {
        const int z = g_RegisterAddrLetterCheck(QStringLiteral("Z"), parser.GetIndexText());
        // A negative z fails in inRange and needs no test of its own.
        if (!inRange(reg, offset) || !inRange(QStringLiteral("Z"), z))
            return 0;
        canonical = QStringLiteral("%1%2Z%3").arg(reg).arg(value).arg(z);
        break;
    }
    case SYM_KN_Z: {
        const int z = g_RegisterAddrLetterCheck(QStringLiteral("Z"), parser.GetIndexText());
        if (!ValidDigitCount(n) || !inRange(reg, GroupEnd(offset, n)) || !inRange(QStringLiteral("Z"), z))
            return 0;
        canonical = QStringLiteral("K%1%2%3Z%4").arg(n).arg(reg).arg(value).arg(z);
        break;
    }
    case SYM_WORD_BIT: {
        const int bit = parser.GetDDotValue();
        if (!inRange(reg, offset) || bit < 0 || bit > 15)
            return 0;
        canonical = QStringLiteral("%1%2.%3").arg(reg).arg(value).arg(bit);
        break;
    }
    case SYM_ELEM_D: {
        const int d = g_RegisterAddrLetterCheck(QStringLiteral("D"), parser.GetIndexText());
        const bool extended = instruction && instruction->IsExtendIndex();
        // Without an instruction model extended is false: D100D255 passes this limit and D100D256
        // doesn't.
        if (!inRange(reg, offset) || d < 0 || (d > 255 && !extended))
            return 0;
        canonical = QStringLiteral("%1%2D%3").arg(reg).arg(value).arg(d);
        break;
    }
    default:
        return 0;
    }
    // The single write to text, so a refusal above leaves it as typed.
    text = canonical.toUpper();
    return 1;
}

int CheckAndFormatElemAddr(QString& text, QString* regName, int* symType) {
    return CheckAndFormatElemAddr(g_GetElemModel(), g_GetElemInstructionModel(), text, regName, symType);
}

int IsLMOrVAddress(const QString& text) {
    const QString reg = CSymbolNameParser(text, 0).GetRegName().toUpper();
    return reg == u"LM" || reg == u"V";
}

// A bit of a word such as D100.5 gives 0 here, though CheckAndFormatElemAddr takes it.
int IsElementAddressText(const QString& text) {
    switch (CSymbolNameParser(text, 0).GetSymType()) {
    case SYM_ELEM:
    case SYM_KN:
    case SYM_ELEM_Z:
    case SYM_KN_Z:
    case SYM_ELEM_D:
        return 1;
    default:
        return 0;
    }
}

int IsOctalDigits(const QString& text) {
    for (QChar c : text)
        if (c.unicode() < u'0' || c.unicode() > u'7')
            return 0;
    return 1;
}

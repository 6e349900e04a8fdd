/*
 * Splits an operand text into its kind and parts: register letters, number, Kn digits, index and
 * constant text. The constructor trims and upper-cases the text; Parse then tries the constant
 * forms, then the element forms, and calls whatever is left a symbol, so no text is rejected. The
 * scanning helpers return the position after the characters they accept, and an unchanged position
 * means nothing matched. The queries only read what construction stored.
 */
#include "baslet/elements/symbolnameparser.h"

#include <array>

namespace {

int DigitsEnd(QStringView s, int pos) {
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps this to 0 to 9.
    while (pos < s.size() && s.at(pos).isDigit() && s.at(pos).unicode() < 128)
        ++pos;
    return pos;
}

int HexDigitsEnd(QStringView s, int pos) {
    while (pos < s.size() && s.at(pos).unicode() < 128 && isxdigit(s.at(pos).unicode()))
        ++pos;
    return pos;
}

int SignEnd(QStringView s, int pos) {
    return (pos < s.size() && (s.at(pos) == u'+' || s.at(pos) == u'-')) ? pos + 1 : pos;
}

// Registers in matching order: two-letter names first so that SM10 is not S followed by M10.
constexpr std::array<const char16_t*, 14> kRegisters = {u"LM", u"SM", u"SD", u"X", u"Y", u"M", u"S",
                                                        u"T",  u"C",  u"D",  u"V", u"Z", u"R", u"W"};
// Registers a Kn prefix can group; K4D10 finds no match here and ends as a symbol.
constexpr std::array<const char16_t*, 6> kGroupRegisters = {u"LM", u"SM", u"X", u"Y", u"M", u"S"};

// Register letters at pos that are followed by a digit, or an empty text.
template <size_t N>
QStringView MatchRegister(const QString& s, int pos, const std::array<const char16_t*, N>& regs) {
    for (const char16_t* reg : regs) {
        const QStringView name(reg);
        const int end = pos + static_cast<int>(name.size());
        if (end < s.size() && QStringView(s).mid(pos, name.size()) == name && s.at(end).isDigit())
            return name;
    }
    return {};
}

// A plain number: integer (32), real (34) or real with exponent (8); 0 when the text is no number.
int PlainNumberClass(QStringView s) {
    int pos = SignEnd(s, 0);
    const int intEnd = DigitsEnd(s, pos);
    if (intEnd == pos)
        return 0;
    if (intEnd == s.size())
        return SYM_CONST_INT;
    pos = intEnd;
    bool real = false;
    if (s.at(pos) == u'.') {
        const int fracEnd = DigitsEnd(s, pos + 1);
        if (fracEnd == pos + 1)
            return 0;
        pos = fracEnd;
        real = true;
        if (pos == s.size())
            return SYM_CONST_REAL;
    }
    // The exponent needs a fraction before it: 1.5E-3 is SYM_CONST_EXP, while 1E5 counts as no
    // number.
    if (s.at(pos) != u'E' || !real)
        return 0;
    const int expStart = SignEnd(s, pos + 1);
    const int expEnd = DigitsEnd(s, expStart);
    return (expEnd > expStart && expEnd == s.size()) ? SYM_CONST_EXP : 0;
}

bool IsBasedConstant(const QString& s) {
    const int hash = s.indexOf(u'#');
    if (hash < 1)
        return false;
    // The sign is cut off before the base is compared, so -16#1F yields the base 16.
    const QString base = s.mid(SignEnd(s, 0), hash - SignEnd(s, 0));
    const int radix = base == u"2" ? 2 : base == u"8" ? 8 : base == u"16" ? 16 : 0;
    if (radix == 0 || hash + 1 == s.size())
        return false;
    for (int i = hash + 1; i < s.size(); ++i) {
        const char16_t c = s.at(i).unicode();
        // The 99 for other characters exceeds each radix, so one test rejects both a G and the 9
        // in 8#19.
        const int digit = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'A' && c <= u'F') ? c - u'A' + 10 : 99;
        if (digit >= radix)
            return false;
    }
    return true;
}

} // namespace

CSymbolNameParser::CSymbolNameParser(const QString& text, int decimalXY) : m_bDecimalXY(decimalXY != 0) {
    Parse(text.trimmed().toUpper());
}

void CSymbolNameParser::GetResult(int& symType, QString& regName, QString& offset, QString& knDigits,
                                  QString& index, QString& constant) const {
    // The bit number of a word bit is not among these outputs: D10.3 gives D, 10 and an empty
    // index.
    symType = m_nSymType;
    regName = m_strReg;
    offset = m_strOffset;
    knDigits = m_strKn;
    index = m_strIndex;
    constant = m_strConst;
}

bool CSymbolNameParser::IsXYRegister(const QString& regName) {
    return regName.compare(u"X", Qt::CaseInsensitive) == 0 || regName.compare(u"Y", Qt::CaseInsensitive) == 0;
}

int CSymbolNameParser::GetRegOffset() const {
    if (m_strOffset.isEmpty())
        return -1;
    bool ok = false;
    // X17 gives 15, or 17 with decimal X and Y. X18 is no octal number and gives -1 although its
    // type is still SYM_ELEM, so callers have to check the offset as well.
    const int base = (!m_bDecimalXY && IsXYRegister(m_strReg)) ? 8 : 10;
    const int value = m_strOffset.toInt(&ok, base);
    return ok ? value : -1;
}

bool CSymbolNameParser::IsElement() const {
    switch (m_nSymType) {
    case SYM_ELEM:
    case SYM_KN:
    case SYM_ELEM_Z:
    case SYM_KN_Z:
    case SYM_WORD_BIT:
    case SYM_ELEM_D:
        return true;
    default:
        return false;
    }
}

bool CSymbolNameParser::IsConstant() const {
    switch (m_nSymType) {
    case SYM_CONST_K:
    case SYM_CONST_H:
    case SYM_CONST_EXP:
    case SYM_CONST_BASED:
    case SYM_CONST_INT:
    case SYM_CONST_REAL:
        return true;
    default:
        return false;
    }
}

void CSymbolNameParser::Parse(const QString& text) {
    if (text.isEmpty()) {
        m_nSymType = SYM_EMPTY;
        return;
    }
    if (ParseConstant(text) || ParseElement(text))
        return;
    m_nSymType = SYM_SYMBOL;
}

bool CSymbolNameParser::ParseConstant(const QString& text) {
    if (const int plain = PlainNumberClass(text)) {
        m_nSymType = plain;
        m_strConst = text;
        return true;
    }
    if (IsBasedConstant(text)) {
        m_nSymType = SYM_CONST_BASED;
        m_strConst = text;
        return true;
    }
    const QStringView rest = QStringView(text).mid(1);
    // A sign may follow the K, so K-5 is stored as -5; K4M0 has no plain number after the K and
    // goes on to ParseElement.
    if (text.at(0) == u'K' && PlainNumberClass(rest) == SYM_CONST_INT) {
        m_nSymType = SYM_CONST_K;
        m_strConst = rest.toString();
        return true;
    }
    // A decimal digit has to follow the H: H0FF is a constant, HFF ends as a symbol.
    if (text.at(0) == u'H' && !rest.isEmpty() && rest.at(0).isDigit() &&
        HexDigitsEnd(rest, 0) == rest.size()) {
        m_nSymType = SYM_CONST_H;
        m_strConst = rest.toString();
        return true;
    }
    return false;
}

bool CSymbolNameParser::ParseElement(const QString& text) {
    int pos = 0;
    QStringView kn;
    QStringView reg;
    if (text.at(0) == u'K') {
        const int knEnd = DigitsEnd(text, 1);
        if (knEnd == 1)
            return false;
        kn = QStringView(text).mid(1, knEnd - 1);
        reg = MatchRegister(text, knEnd, kGroupRegisters);
        pos = knEnd;
    } else {
        reg = MatchRegister(text, 0, kRegisters);
    }
    if (reg.isEmpty())
        return false;
    pos += static_cast<int>(reg.size());
    const int numEnd = DigitsEnd(text, pos);
    const QStringView number = QStringView(text).mid(pos, numEnd - pos);

    int symType = 0;
    QStringView index;
    int bit = -1;
    if (numEnd == text.size()) {
        symType = kn.isEmpty() ? SYM_ELEM : SYM_KN;
    } else {
        const QChar sep = text.at(numEnd);
        const int tailEnd = DigitsEnd(text, numEnd + 1);
        // The tail has to be digits up to the end, and at least one: D10Z and D10Z1A are both
        // refused.
        if (tailEnd != text.size() || tailEnd == numEnd + 1)
            return false;
        index = QStringView(text).mid(numEnd + 1);
        if (sep == u'Z')
            symType = kn.isEmpty() ? SYM_ELEM_Z : SYM_KN_Z;
        else if (sep == u'D' && kn.isEmpty())
            symType = SYM_ELEM_D;
        else if (sep == u'.' && kn.isEmpty() && (reg == u"D" || reg == u"R" || reg == u"W")) {
            // The digits after the point are a bit number and not an index, so index is emptied
            // again; the bit is not checked against the width of the word.
            symType = SYM_WORD_BIT;
            bool ok = false;
            bit = index.toInt(&ok);
            if (!ok)
                bit = -1;
            index = {};
        } else
            return false;
    }
    // Members are written only once the whole text has matched, so a refused text leaves them
    // untouched for Parse.
    m_nSymType = symType;
    m_strReg = reg.toString();
    m_strOffset = number.toString();
    m_strKn = kn.toString();
    m_strIndex = index.toString();
    m_nBit = bit;
    return true;
}

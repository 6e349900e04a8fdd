/*
 * Converts monitor values between decimal, hexadecimal and binary text, checks new values before
 * they are accepted, and works out which data types an element can take. The text carries its own
 * notation: a 16# or 2# prefix tells the converters and checks how to read it, and text without
 * one is decimal. CheckNewValue checks the spelling and hands bare digits to CheckValueRange,
 * which checks size and the model's limits and uses the decimal converter to give raw bits their
 * sign. GetAllowedTypeMask yields type bits that GetAllowedTypeList can turn into a list of names.
 */
#include "ladrion/monitor/monitorvalues.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

namespace {

const QString kHexPrefix = QStringLiteral("16#");
const QString kBinPrefix = QStringLiteral("2#");

bool IsInt(int type) {
    return type == ZQM_DATA_WORD || type == ZQM_DATA_INT;
}

bool IsDint(int type) {
    return type == ZQM_DATA_DWORD || type == ZQM_DATA_DINT;
}

// The number at the start of the text as the C library reads it (0 without one).
qint64 LeadingInteger(const QString& text) {
    // Reading stops at the first character that does not fit, so 12.5 gives 12.
    return std::strtoll(text.trimmed().toLatin1().constData(), nullptr, 10);
}

double LeadingReal(const QString& text) {
    return std::strtod(text.trimmed().toLatin1().constData(), nullptr);
}

// The 32 bits of hexadecimal digits, two digits to a byte from the right; digits beyond 8 are dropped.
quint32 HexTextToBits(QStringView digits) {
    // Eight hexadecimal digits are exactly 32 bits, so the conversion cannot overflow; text that
    // is not hexadecimal gives 0.
    return digits.right(8).toUInt(nullptr, 16);
}

QString RealBitsAsHex(const QString& value) {
    // Takes the bit pattern of the single-precision value, not its rounded number: 1.0 becomes
    // 16#3F800000. Padding keeps all eight digits.
    const auto bits = std::bit_cast<quint32>(static_cast<float>(LeadingReal(value)));
    return kHexPrefix + QString::number(bits, 16).toUpper().rightJustified(8, u'0');
}

QString StripLeadingZeros(const QString& digits) {
    qsizetype i = 0;
    // The last digit is kept, so 000 becomes 0 and not an empty text.
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

// Expects upper-case letters; a lower-case one counts as 99 and fails, so callers convert the text
// first. Empty text fails too, which refuses a bare prefix.
bool AllDigitsOf(const QString& digits, int base) {
    if (digits.isEmpty())
        return false;
    for (QChar c : digits) {
        const int digit = c.isDigit()                ? c.digitValue()
                          : (c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                     : 99;
        if (digit >= base)
            return false;
    }
    return true;
}

// False means that no limits are known, and the callers then skip the limit check.
bool ElementRange(IHardwareDobrin* hardware, const QString& element, qint64& lower, qint64& upper) {
    return hardware && !element.isEmpty() && hardware->GetElemInfo(element, lower, upper);
}

} // namespace

// Text already in hexadecimal comes back unchanged, and binary text is converted digit by digit
// whatever the type. Decimal text depends on the type, which sets the width and the padding.
QString FormatAsHex(const QString& value, int dataType) {
    if (value.isEmpty() || dataType == ZQM_DATA_STRING || value.startsWith(kHexPrefix))
        return value;
    if (value.startsWith(kBinPrefix))
        return kHexPrefix + BinToHex(value.mid(kBinPrefix.size()));
    if (IsInt(dataType)) {
        const qint64 number = LeadingInteger(value);
        // The number goes through 32 bits, so -1 gives ffffffff, of which the last four digits are
        // kept; 255 gives ff.
        const QString digits = QString::number(quint32(number), 16);
        // A negative INT shows the 16 bits of its two's complement.
        return kHexPrefix + (number < 0 ? digits.right(4) : digits);
    }
    if (IsDint(dataType) || dataType == ZQM_DATA_ANY)
        return kHexPrefix + QString::number(quint32(LeadingInteger(value)), 16);
    if (dataType == ZQM_DATA_POINTER)
        return kHexPrefix +
               QString::number(quint32(LeadingInteger(value)), 16).toUpper().rightJustified(8, u'0');
    if (dataType == ZQM_DATA_REAL)
        return RealBitsAsHex(value);
    // A type without a hexadecimal form leaves the bare prefix.
    return kHexPrefix;
}

QString FormatAsBinary(const QString& value, int dataType) {
    if (value.isEmpty() || dataType == ZQM_DATA_STRING || value.startsWith(kBinPrefix))
        return value;
    if (dataType == ZQM_DATA_REAL) {
        // A REAL goes through its hexadecimal bit pattern. Padding to eight digits first keeps the
        // leading zero bits in their places.
        const QString hex = value.startsWith(kHexPrefix) ? value : RealBitsAsHex(value);
        const QString digits = hex.mid(kHexPrefix.size()).right(8).rightJustified(8, u'0');
        return kBinPrefix + HexToBin(kHexPrefix + digits);
    }
    qint64 number = 0;
    if (value.startsWith(kHexPrefix))
        number = qint64(QStringView(value).mid(kHexPrefix.size()).toULongLong(nullptr, 16));
    else
        number = LeadingInteger(value);
    // A negative number can come just from decimal text here: -2 in an INT gives fourteen more
    // ones in front of 10, 16 digits in all. 16#FFFF is read as 65535 and gives 16 ones without
    // being cut.
    if (IsInt(dataType)) {
        const QString digits = QString::number(quint32(number), 2);
        return kBinPrefix + (number < 0 ? digits.right(16) : digits);
    }
    if (IsDint(dataType) || dataType == ZQM_DATA_POINTER || dataType == ZQM_DATA_ANY)
        return kBinPrefix + QString::number(quint32(number), 2);
    return kBinPrefix;
}

QString FormatAsDecimal(const QString& value, int dataType) {
    if (value.isEmpty() || dataType == ZQM_DATA_STRING)
        return value;
    QString hex = value;
    // Binary is turned into hexadecimal first, so one path below serves both notations.
    if (value.startsWith(kBinPrefix))
        hex = kHexPrefix + BinToHex(value.mid(kBinPrefix.size()));
    if (!hex.startsWith(kHexPrefix)) {
        // Decimal text for a REAL is rewritten in the program's own float form; for other types it
        // is returned as it is.
        if (dataType == ZQM_DATA_REAL)
            return TransFloatToString(static_cast<float>(LeadingReal(value)), -1);
        return value;
    }
    const QStringView digits = QStringView(hex).mid(kHexPrefix.size());
    const quint32 bits = HexTextToBits(digits);
    if (dataType == ZQM_DATA_REAL)
        return TransFloatToString(std::bit_cast<float>(bits), -1);
    // The low 16 bits are read as signed: 16#FFFF gives -1 and 16#7FFF gives 32767. Types that are
    // neither INT, WORD nor REAL use all 32 bits the same way below.
    if (IsInt(dataType))
        return QString::number(qint16(quint16(bits)));
    return QString::number(qint32(bits));
}

QString FormatValueAs(const QString& value, int displayType, int dataType) {
    // State words and the text of a value that is no number have no other notation, so they pass
    // through.
    if (dataType == ZQM_DATA_STRING || value.isEmpty() || value == u"ON" || value == u"OFF" ||
        value == u"NULL" || value.contains(u"#QNAN"))
        return value;
    // 0 selects binary and 2 hexadecimal; any other number falls back to decimal.
    switch (displayType) {
    case 0:
        return FormatAsBinary(value, dataType);
    case 2:
        return FormatAsHex(value, dataType);
    default:
        return FormatAsDecimal(value, dataType);
    }
}

bool IsValidRealValue(float value) {
    // Zero is accepted here because the lower bound below would refuse it. NaN fails both
    // comparisons and infinity fails the upper one.
    if (value == 0.0F)
        return true;
    const float magnitude = std::fabs(value);
    return magnitude > 1.401298e-45F && magnitude <= 3.402823e+38F;
}

// Empty text is accepted as no value. Otherwise the notation is taken from the prefix, the digits
// are checked for that base, and CheckValueRange decides on size.
bool CheckNewValue(const QString& text, int dataType, const QString& element, IHardwareDobrin* hardware) {
    if (text.isEmpty())
        return true;
    if (dataType == ZQM_DATA_BOOL)
        return text == u"ON" || text == u"OFF";
    if (text.startsWith(kBinPrefix)) {
        // Leading zeros go first because the size check counts digits: 2# with twenty zeros and a
        // 1 still fits an INT.
        const QString digits = StripLeadingZeros(text.mid(kBinPrefix.size()));
        return AllDigitsOf(digits, 2) && CheckValueRange(element, digits, dataType, 2, hardware);
    }
    if (text.startsWith(kHexPrefix)) {
        const QString digits = StripLeadingZeros(text.mid(kHexPrefix.size()).toUpper());
        return AllDigitsOf(digits, 16) && CheckValueRange(element, digits, dataType, 16, hardware);
    }
    QString sign;
    QString number = text;
    // The sign is set aside so that the zeros behind it can be stripped: -007 becomes -7.
    if (number.startsWith(u'+') || number.startsWith(u'-')) {
        sign = number.left(1);
        number = number.mid(1);
    }
    const QString decimal = sign + StripLeadingZeros(number);
    double value = 0;
    return IsNumberString(decimal, value) && CheckValueRange(element, decimal, dataType, 10, hardware);
}

// Expects digits without a prefix or leading zeros, since their count stands for the value's size.
// An element without known limits is checked against the type alone.
bool CheckValueRange(const QString& element, const QString& digits, int dataType, int base,
                     IHardwareDobrin* hardware) {
    qint64 lower = 0;
    qint64 upper = 0;
    const bool ranged = ElementRange(hardware, element, lower, upper);
    if (base == 10) {
        // A REAL is checked as a float and not against the element's integer limits.
        if (dataType == ZQM_DATA_REAL) {
            double value = 0;
            return IsNumberString(digits, value) && IsValidRealValue(static_cast<float>(value));
        }
        const bool negative = digits.startsWith(u'-');
        const QString magnitude = negative || digits.startsWith(u'+') ? digits.mid(1) : digits;
        const bool integral = !magnitude.isEmpty() && std::all_of(magnitude.begin(), magnitude.end(),
                                                                  [](QChar c) { return c.isDigit(); });
        // A fraction or an exponent cannot be sent as an integer type.
        if ((IsInt(dataType) || IsDint(dataType) || dataType == ZQM_DATA_POINTER) && !integral)
            return false;
        if (IsInt(dataType)) {
            if (magnitude.size() > 5)
                return false;
            // Texts of equal length compare like numbers, so 40000 is refused for an INT while
            // -32768 passes.
            if (magnitude.size() == 5 && QStringView(magnitude).compare(negative ? u"32768" : u"32767") > 0)
                return false;
        }
        if (IsDint(dataType) && magnitude.size() > 10)
            return false;
        if (!ranged || !integral)
            return true;
        const qint64 value = digits.toLongLong();
        return value >= lower && value <= upper;
    }
    const int bitsPerDigit = base == 16 ? 4 : 1;
    // Four bits to a hexadecimal digit: 16#FFFF fills an INT exactly, and 16#10000 would need 20
    // bits and is refused.
    if (IsInt(dataType) && digits.size() * bitsPerDigit > 16)
        return false;
    if ((IsDint(dataType) || dataType == ZQM_DATA_REAL) && digits.size() * bitsPerDigit > 32)
        return false;
    const QString prefixed = (base == 16 ? kHexPrefix : kBinPrefix) + digits;
    if (dataType == ZQM_DATA_REAL) {
        // The digits are the float's bit pattern, so 16#7F800000, which is infinity, is refused
        // although it fits 32 bits.
        const QString hex = base == 16 ? digits : BinToHex(digits);
        return IsValidRealValue(std::bit_cast<float>(HexTextToBits(hex)));
    }
    if (!ranged)
        return true;
    // The limits apply to the signed value: 16#FFFF in an INT is compared as -1.
    const qint64 value = FormatAsDecimal(prefixed, dataType).toLongLong();
    return value >= lower && value <= upper;
}

// Special forms are settled first, from the text alone: a bit of a word, a Kn group, counters and
// timers. The instruction table is asked just for what remains. Text that is no element address
// gives 0.
quint32 GetAllowedTypeMask(const QString& element, IHardwareDobrin* hardware,
                           IInstructionDobrin* instruction) {
    if (element.isEmpty() || !g_IsElemAddressForm(element, 0))
        return 0;
    const CSymbolNameParser parser(element);
    const QString upper = element.toUpper();
    if (upper.contains(u'.') && (upper.startsWith(u'D') || upper.startsWith(u'R') || upper.startsWith(u'W')))
        return ZQM_DATA_BOOL;
    // A count up to 4 makes a value of at most 16 bits, so INT alone; a count of 5 or more needs a
    // 32-bit type.
    if (!parser.GetKnText().isEmpty())
        return parser.GetKnText().toInt() <= 4 ? quint32(ZQM_DATA_INT)
                                               : quint32(ZQM_DATA_DINT | ZQM_DATA_REAL);
    const QString reg = parser.GetRegName();
    if (reg == u"C")
        return parser.GetRegOffset() < 200 ? quint32(ZQM_DATA_BOOL | ZQM_DATA_INT)
                                           : quint32(ZQM_DATA_BOOL | ZQM_DATA_DINT | ZQM_DATA_REAL);
    if (reg == u"T")
        return ZQM_DATA_BOOL | ZQM_DATA_INT;
    // A second character that is not a digit belongs to the area name: SD10 gives SD, D10 gives D.
    const QString letters = upper.size() > 1 && !upper[1].isDigit() ? upper.left(2) : upper.left(1);
    quint32 mask = instruction ? instruction->GetRegisterTypeMask(letters) : 0;
    constexpr quint32 k32Bit = ZQM_DATA_DWORD | ZQM_DATA_DINT | ZQM_DATA_REAL;
    const int offset = parser.GetRegOffset();
    // A 32-bit value takes the following word too, which the model must have.
    if (mask > k32Bit && offset >= 0 && hardware && !hardware->CheckSpecRegister(reg, offset + 1))
        mask &= ~k32Bit;
    return mask;
}

// The names come out in the fixed order BOOL, INT, DINT, REAL, whatever the mask. A mask with none
// of these bits, such as 0 for an unknown element, gives INT, so the list is never empty.
QString GetAllowedTypeList(quint32 mask) {
    QStringList types;
    for (const auto& [bit, name] : {std::pair{ZQM_DATA_BOOL, "BOOL"}, std::pair{ZQM_DATA_INT, "INT"},
                                    std::pair{ZQM_DATA_DINT, "DINT"}, std::pair{ZQM_DATA_REAL, "REAL"}}) {
        if (mask & quint32(bit))
            types << QLatin1String(name);
    }
    return types.isEmpty() ? QStringLiteral("INT") : types.join(u'|');
}

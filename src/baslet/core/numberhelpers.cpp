/*
 * Converts between number texts and values, between bit patterns and floats, and between byte
 * orders, and holds small lookups for data types and command codes. The IsNumber pair judges a
 * whole text and reports failure, while the g_StrTo readers take as much of the start as fits and
 * fall back to 0. The integer readers share one scanner that returns sign and magnitude apart, so
 * each applies its own overflow rule. Nothing but compiled patterns is kept between calls, and
 * only the display of a REAL consults a setting.
 */
#include "baslet/core/numberhelpers.h"

#include "baslet/core/resourcecenter.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace {

QString SkipLeadingBlanks(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    return text.mid(i);
}

QString Printf(const char* format, auto... args) {
    // The longest text made here is "%.2f" of a double near 1.8e308: a sign, 309 digits, the point
    // and two decimals, which 512 bytes hold. A longer one would be cut, not overrun.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return QString::fromLatin1(buffer);
}

} // namespace

bool IsNumberString(const QString& text, double& value) {
    static const QRegularExpression decimal(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_qs);
    const QString t = SkipLeadingBlanks(text);
    // Every exit before the assignment leaves `value` as the caller set it, so a default put there
    // survives a text that is no number.
    if (t.isEmpty() || !decimal.match(t).hasMatch())
        return false;
    value = t.toDouble();
    return true;
}

bool IsNumber16String(const QString& text, double& value) {
    static const QRegularExpression hex(u"^[0-9A-Fa-f]+$"_qs);
    const QString t = SkipLeadingBlanks(text);
    if (t.isEmpty() || !hex.match(t).hasMatch())
        return false;
    // Summed in a double, so a long text loses low digits instead of wrapping round. "1F" runs 0,
    // 1, then 1 * 16 + 15 = 31.
    double v = 0;
    for (QChar c : t)
        v = v * 16 + std::max(0, g_HexDigit(c)); // the line end the pattern lets through counts 0
    value = v;
    return true;
}

namespace {

// The value of a digit of any base up to 36; 36 for a character that is none.
int DigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    // 36 is no digit even in the largest base, so the test "digit < base" in ReadLeadingNumber
    // ends the scan without a check of its own.
    return 36;
}

} // namespace

int g_HexDigit(QChar c) {
    const int digit = DigitValue(c);
    return digit < 16 ? digit : -1;
}

float g_IntToFloat(std::int32_t bits) {
    return std::bit_cast<float>(bits);
}

std::int32_t g_FloatToInt(float value) {
    return std::bit_cast<std::int32_t>(value);
}

QString BinToHex(const QString& binary) {
    bool ok = false;
    const qulonglong v = binary.toULongLong(&ok, 2);
    // Leading zeros are lost, so "00011111" gives "1F"; more than 64 significant bits fail the
    // conversion and give the empty text.
    return ok ? QString::number(v, 16).toUpper() : QString();
}

QString HexToBin(const QString& hex) {
    if (hex.size() <= 3)
        return {};
    QString bits;
    // Skips the three characters of "16#" without checking them: "16#A5" gives "10100101".
    for (QChar c : QStringView(hex).mid(3)) {
        bool ok = false;
        const int digit = QString(c).toInt(&ok, 16);
        if (!ok)
            return {};
        // Without the padding a digit such as 5 would add "101" and shift the place of the bits
        // before it.
        bits += QString::number(digit, 2).rightJustified(4, u'0');
    }
    return bits;
}

void g_FormatDecToHex(QString& text, int dataType) {
    constexpr int kInt = 4;
    constexpr int kReal = 32;
    if (text.isEmpty() || text.compare(u"NULL", Qt::CaseInsensitive) == 0 || text.contains(u'#') ||
        dataType == kReal)
        return;
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    if (!ok) // a real-looking text or a named constant
        return;
    // The casts wrap negative values to two's complement: -1 becomes 16#FFFF as INT and
    // 16#FFFFFFFF as DINT. Higher bits are dropped, so 65536 as INT gives 16#0.
    const quint32 bits = dataType == kInt ? quint32(quint16(v)) : quint32(v);
    text = u"16#"_qs + QString::number(bits, 16).toUpper();
}

QString g_DataTypeToStr(int dataType) {
    switch (dataType) {
    case 1:
        return u"BOOL"_qs;
    case 2:
        return u"WORD"_qs;
    case 8:
        return u"DWORD"_qs;
    case 16:
        return u"DINT"_qs;
    case 32:
        return u"REAL"_qs;
    case 2048:
        return u"BYTE"_qs;
    default:
        return u"INT"_qs;
    }
}

int g_StrToDataType(const QString& text) {
    // Searching through g_DataTypeToStr keeps the names in one place; a new type needs its code in
    // this list too. The comparison respects case, so "bool" gives 4.
    for (int code : {1, 2, 8, 16, 32, 2048}) {
        if (text == g_DataTypeToStr(code))
            return code;
    }
    return 4;
}

QString g_fFormatFloat(const QString& text, int decimals) {
    double v = 0;
    if (!IsNumberString(text, v))
        v = 0;
    if (decimals == 0)
        return QString::number(qlonglong(std::trunc(v)));
    if (decimals == 2)
        return Printf("%.2f", v);
    return text;
}

QString TransFloatToString(float value, int decimals) {
    if (decimals == -1) {
        int setting = 0;
        // A missing setting, or one outside 1 to 6, ends in the seven-digit form at the bottom.
        decimals = CResourceCenter::GetData(u"FloatDotNum"_qs, setting) ? setting : 0;
    }
    const double v = value;
    const double magnitude = std::fabs(v);
    if (v != 0 && (magnitude >= 1e7 || magnitude <= 1e-7))
        return Printf("%e", v);
    if (decimals >= 1 && decimals <= 6)
        return Printf("%.*f", decimals, v);
    // About seven significant digits: "%f" cut to 7 minus the position of the decimal point.
    const QString plain = Printf("%f", v);
    const qsizetype point = plain.indexOf(u'.');
    // For 12.5 the text is "12.500000" with the point at 2, so 5 decimals stay: "12.50000". A
    // minus sign counts as a position and costs one decimal. Digits are cut, not rounded, and at
    // least one decimal stays.
    const qsizetype keep = (point >= 1 && point <= 6) ? 7 - point : 1;
    // NaN passes the magnitude test above and prints without a point, so it is returned uncut.
    return point < 0 ? plain : plain.left(point + 1 + keep);
}

bool g_fLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

void g_Delay(double seconds) {
    // The steady clock does not jump when the system time is set, so such a change cannot stretch
    // or shorten the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
    }
}

int g_IsLongDataCmd(std::uint8_t command) {
    switch (command) {
    case 137:
    case 158:
    case 160:
    case 161:
    case 162:
    case 163:
    case 164:
    case 165:
        return 1;
    default:
        return 0;
    }
}

void ReverseHeightLowByte(std::uint16_t value, std::uint16_t& out) {
    // The shift works on int, and the cast drops what moved beyond 16 bits: 0x1234 gives 0x3412.
    out = std::uint16_t((value >> 8) | (value << 8));
}

void ReverseHeightLowWord(std::uint32_t value, std::uint32_t& out) {
    // Each term moves one byte to its mirrored place: 0x11223344 gives 0x44332211.
    out = (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

void ReverseHeightLowWordF(float value, float& out) {
    std::uint32_t swapped = 0;
    // Swapped as an integer because a float has no shifts: 1.0, the pattern 0x3F800000, leaves as
    // 0x0000803F. Read as a float that is a different number, so `out` only carries bytes.
    ReverseHeightLowWord(std::bit_cast<std::uint32_t>(value), swapped);
    out = std::bit_cast<float>(swapped);
}

namespace {

// Sign and magnitude of the leading number; the magnitude stops growing just beyond 32 bits.
std::pair<bool, qint64> ReadLeadingNumber(QStringView text, int base = 10) {
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    qint64 magnitude = 0;
    // The cap of 2^32 keeps a text of any length from overflowing the 64-bit product, yet lies
    // above both 32-bit limits, so the callers still see that the number was too large.
    for (; i < text.size() && DigitValue(text[i]) < base; ++i)
        magnitude = std::min<qint64>(magnitude * base + DigitValue(text[i]), qint64(1) << 32);
    return {negative, magnitude};
}

} // namespace

quint32 g_StrToUInt32(QStringView text) {
    return g_StrToUInt32(text, 10);
}

quint32 g_StrToUInt32(QStringView text, int base) {
    // The base is forced into range and never guessed from a prefix: "0x1F" in base 16 stops at
    // the x and gives 0.
    const auto [negative, magnitude] = ReadLeadingNumber(text, std::clamp(base, 2, 36));
    // Tested before the sign, so a negative number that is too large also gives 0xFFFFFFFF.
    if (magnitude > 0xFFFFFFFFLL)
        return 0xFFFFFFFFu;
    const auto value = quint32(magnitude);
    return negative ? quint32(0u - value) : value;
}

double g_StrToDouble(QStringView text) {
    // Not anchored at the end, so "12.5mm" gives 12.5, and "3e" gives 3 because an exponent
    // without digits is left out of the match.
    static const QRegularExpression number(uR"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)"_qs);
    const QRegularExpressionMatch match = number.match(text);
    return match.hasMatch() ? QLocale::c().toDouble(match.capturedView(0).trimmed()) : 0.0;
}

qint32 g_TruncToInt32(double value) {
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // Both limits are exact in a double, and clamping comes before the cast: 3e9 gives 2147483647
    // and -2.9 gives -2.
    return qint32(std::clamp(std::trunc(value), double(std::numeric_limits<qint32>::min()),
                             double(std::numeric_limits<qint32>::max())));
}

qint32 g_StrToInt32(QStringView text) {
    const auto [negative, magnitude] = ReadLeadingNumber(text);
    // Negated in 64 bits, so -2147483648 is reached exactly and larger magnitudes are left for the
    // clamp.
    const qint64 value = negative ? -magnitude : magnitude;
    return qint32(
        std::clamp<qint64>(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()));
}

#pragma once
// Number texts, data type names and byte order helpers.

#include <QString>

#include <cstdint>

// TRUE when the whole text (leading blanks skipped) is a decimal number; the value then in `value`.
bool IsNumberString(const QString& text, double& value);
// TRUE when the whole text (leading blanks skipped) is an unsigned hexadecimal number.
bool IsNumber16String(const QString& text, double& value);
// The value of a hexadecimal digit, -1 for another character.
int g_HexDigit(QChar c);

// The same 32 bits read as the other type.
float g_IntToFloat(std::int32_t bits);
std::int32_t g_FloatToInt(float value);

// The number at the start of the text as the 32-bit C readers take it, whatever the width of long here:
// leading blanks, one sign, then decimal digits up to the first other character; no digits give 0.
// Unsigned: beyond 32 bits 0xFFFFFFFF, a minus sign the 32-bit two's complement of the number.
quint32 g_StrToUInt32(QStringView text);
// The same with the digits of base 2 to 36 (letters of either case above 9), as the C reader takes them.
quint32 g_StrToUInt32(QStringView text, int base);
// Signed: limited to the signed 32-bit range.
qint32 g_StrToInt32(QStringView text);
// The real number at the start of the text as the C reader takes it, in every locale: leading blanks, a
// sign, digits with one decimal point and an exponent; no number gives 0.
double g_StrToDouble(QStringView text);
// The real number toward zero, limited to the signed 32-bit range (NaN gives 0): a cast that cannot
// overflow.
qint32 g_TruncToInt32(double value);
inline qint32 g_ReadLeadingDecimal(QStringView text) {
    return g_StrToInt32(text);
}

// Binary digits -> upper-case hexadecimal ("" when the text is not binary).
QString BinToHex(const QString& binary);
// "16#..." -> four binary digits per hexadecimal digit from the fourth character on; "" for three
// characters or fewer or a digit that is not hexadecimal.
QString HexToBin(const QString& hex);

// Rewrites a decimal value text as "16#%X" for the data type (INT as 16 bits, other types as 32 bits);
// empty, "NULL", prefixed, REAL, real-looking and named-constant texts stay unchanged.
void g_FormatDecToHex(QString& text, int dataType);
// 1 "BOOL", 2 "WORD", 8 "DWORD", 16 "DINT", 32 "REAL", 2048 "BYTE", any other code "INT".
QString g_DataTypeToStr(int dataType);
// The reverse; any other text gives 4 (INT).
int g_StrToDataType(const QString& text);

// The text read as a number (0 when it is none): decimals 0 -> "%d" after truncation, 2 -> "%.2f"; any
// other count gives the text unchanged.
QString g_fFormatFloat(const QString& text, int decimals);
// Display text of a REAL: decimals -1 takes the setting "FloatDotNum" when it is 1 to 6, else the digits the
// value needs; 0 the digits the value needs; 1 to 6 that many decimals. Magnitudes of 1e7 and above or
// 1e-7 and below (zero excepted) are written in exponent form.
QString TransFloatToString(float value, int decimals);

bool g_fLeapYear(int year);
// Waits the given time without giving up the thread.
void g_Delay(double seconds);
// 1 for the command codes whose reply frames carry a 16-bit length before their data.
int g_IsLongDataCmd(std::uint8_t command);

// Stores the value with its bytes in reverse order (big-endian fields of the system block).
void ReverseHeightLowByte(std::uint16_t value, std::uint16_t& out);
void ReverseHeightLowWord(std::uint32_t value, std::uint32_t& out);
void ReverseHeightLowWordF(float value, float& out);

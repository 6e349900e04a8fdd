/*
 * Pins the number helpers with tables of inputs and results: reading text, reinterpreting and
 * reversing bytes, hexadecimal and binary text, type names and float formatting. Two kinds of
 * reader must be kept apart. IsNumberString and IsNumber16String judge the whole text and report
 * success, while the g_ readers take the number at the start and give 0 if there is none.
 * TransFloatToString can also depend on the shared FloatDotNum setting, which its test writes
 * first.
 */
#include "baslet/core/numberhelpers.h"
#include "baslet/core/resourcecenter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(NumberHelpers, NumberTexts) {
    struct Case {
        QString text;
        bool ok;
        double value;
    } decimals[] = {{u"12"_qs, true, 12},  {u"  -3.5"_qs, true, -3.5}, {u"1e3"_qs, true, 1000},
                    {u".5"_qs, true, 0.5}, {u"12a"_qs, false, 0},      {u""_qs, false, 0},
                    {u"12 "_qs, false, 0}, {u"0x1A"_qs, false, 0},     {u"inf"_qs, false, 0},
                    {u"-"_qs, false, 0}};
    for (const Case& c : decimals) {
        // A marker value: refused text must leave the caller's variable untouched. Leading blanks
        // are accepted, a trailing one is not.
        double v = -99;
        EXPECT_EQ(IsNumberString(c.text, v), c.ok) << c.text.toStdString();
        EXPECT_EQ(v, c.ok ? c.value : -99);
    }
    double v = 0;
    EXPECT_TRUE(IsNumber16String(u" ff"_qs, v));
    EXPECT_EQ(v, 255);
    EXPECT_TRUE(IsNumber16String(u"FFFFFFFF"_qs, v));
    // Read as unsigned, so eight F digits give 4294967295 and not -1.
    EXPECT_EQ(v, 4294967295.0);
    EXPECT_FALSE(IsNumber16String(u"-1"_qs, v));
    EXPECT_FALSE(IsNumber16String(u"12g"_qs, v));
    EXPECT_FALSE(IsNumber16String(u""_qs, v));
}

TEST(NumberHelpers, BitCastsAndByteOrder) {
    EXPECT_EQ(g_FloatToInt(1.0f), 0x3F800000);
    EXPECT_EQ(g_IntToFloat(0x40490FDB), 3.14159274101257324f);
    std::uint16_t w = 0;
    ReverseHeightLowByte(0x1234, w);
    EXPECT_EQ(w, 0x3412);
    std::uint32_t d = 0;
    // Reverses all four bytes, not just the two words: 12 34 56 78 becomes 78 56 34 12.
    ReverseHeightLowWord(0x12345678, d);
    EXPECT_EQ(d, 0x78563412u);
    float f = 0;
    ReverseHeightLowWordF(g_IntToFloat(0x3F800000), f);
    // Compared as bits, since the reversed bytes 00 00 80 3F form a tiny float that would be hard
    // to check by value.
    EXPECT_EQ(g_FloatToInt(f), 0x0000803F);
}

TEST(NumberHelpers, HexAndBinary) {
    EXPECT_EQ(BinToHex(u"11111010"_qs), u"FA"_qs);
    EXPECT_EQ(BinToHex(u"102"_qs), u""_qs);
    EXPECT_EQ(HexToBin(u"16#a5"_qs), u"10100101"_qs);
    EXPECT_EQ(HexToBin(u"16#"_qs), u""_qs);
    EXPECT_EQ(HexToBin(u"16#G"_qs), u""_qs);

    struct Case {
        QString in;
        int type;
        QString out;
    } cases[] = {
        {u"255"_qs, 4, u"16#FF"_qs}, {u"-1"_qs, 4, u"16#FFFF"_qs}, {u"-1"_qs, 16, u"16#FFFFFFFF"_qs},
        {u""_qs, 4, u""_qs},         {u"NULL"_qs, 4, u"NULL"_qs},  {u"16#10"_qs, 4, u"16#10"_qs},
        {u"1.5"_qs, 32, u"1.5"_qs},  {u"1.5"_qs, 4, u"1.5"_qs},    {u"MAX_SPEED"_qs, 4, u"MAX_SPEED"_qs}};
    for (Case& c : cases) {
        // The type sets the width of a negative number: -1 becomes four digits as type 4 (INT) and
        // eight as type 16 (DINT). Text that is not a plain whole number, including text already
        // in hexadecimal, stays as it is.
        g_FormatDecToHex(c.in, c.type);
        EXPECT_EQ(c.in, c.out);
    }
}

TEST(NumberHelpers, DataTypeNames) {
    struct Case {
        int code;
        QString name;
    } cases[] = {{1, u"BOOL"_qs},  {2, u"WORD"_qs},    {8, u"DWORD"_qs}, {16, u"DINT"_qs},
                 {32, u"REAL"_qs}, {2048, u"BYTE"_qs}, {4, u"INT"_qs}};
    for (const Case& c : cases) {
        EXPECT_EQ(g_DataTypeToStr(c.code), c.name);
        EXPECT_EQ(g_StrToDataType(c.name), c.code);
    }
    // Code 1024 is also shown as INT, but INT reads back as 4, so this code does not survive a
    // round trip.
    EXPECT_EQ(g_DataTypeToStr(1024), u"INT"_qs);
    // Names are matched with exact case, and an unmatched one falls back to 4, the code of INT.
    EXPECT_EQ(g_StrToDataType(u"bool"_qs), 4);
}

TEST(NumberHelpers, FormatFloat) {
    // With 0 decimals the fraction is cut off towards zero; rounding would give -4. With 2
    // decimals the value is rounded, and with 3 the text comes back unchanged.
    EXPECT_EQ(g_fFormatFloat(u"-3.9"_qs, 0), u"-3"_qs);
    EXPECT_EQ(g_fFormatFloat(u"2.345"_qs, 2), u"2.35"_qs);
    EXPECT_EQ(g_fFormatFloat(u"abc"_qs, 2), u"0.00"_qs);
    EXPECT_EQ(g_fFormatFloat(u"1.23456"_qs, 3), u"1.23456"_qs);
}

TEST(NumberHelpers, TransFloatToString) {
    // With 0 decimals the text is filled to eight characters, counting sign and point: 1.500000,
    // 123.4560, -2.25000. At least one decimal remains, so 1234567 takes nine. Very large and very
    // small values switch to exponent form, even when 3 decimals are asked for.
    struct Case {
        float value;
        int decimals;
        QString text;
    } cases[] = {{1.5f, 0, u"1.500000"_qs},        {123.456f, 0, u"123.4560"_qs}, {-2.25f, 0, u"-2.25000"_qs},
                 {1234567.0f, 0, u"1234567.0"_qs}, {0.0f, 0, u"0.000000"_qs},     {1.5f, 2, u"1.50"_qs},
                 {1e7f, 0, u"1.000000e+07"_qs},    {1e-8f, 3, u"1.000000e-08"_qs}};
    for (const Case& c : cases)
        EXPECT_EQ(TransFloatToString(c.value, c.decimals), c.text) << c.value;

    // Passing -1 makes the function look up this setting, which is held in a static member and so
    // outlives the test.
    CResourceCenter::m_pSimpleDatas->SetValue<int>(u"FloatDotNum"_qs, 3);
    EXPECT_EQ(TransFloatToString(2.5f, -1), u"2.500"_qs);
    CResourceCenter::m_pSimpleDatas->SetValue<int>(u"FloatDotNum"_qs, 9); // outside 1-6: from the value
    EXPECT_EQ(TransFloatToString(2.5f, -1), u"2.500000"_qs);
}

TEST(NumberHelpers, SmallRules) {
    EXPECT_TRUE(g_fLeapYear(2024));
    // 2000 is divisible by 400 and stays a leap year, while 1900 is divisible only by 100 and is
    // none.
    EXPECT_TRUE(g_fLeapYear(2000));
    EXPECT_FALSE(g_fLeapYear(1900));
    EXPECT_FALSE(g_fLeapYear(2023));
    for (int code = 0; code < 256; ++code) {
        const bool longData = code == 137 || code == 158 || (code >= 160 && code <= 165);
        EXPECT_EQ(g_IsLongDataCmd(std::uint8_t(code)), longData ? 1 : 0) << code;
    }
}

TEST(NumberHelpers, LeadingDecimal) {
    const std::pair<QString, qint32> cases[] = {
        {u"  42abc"_qs, 42},
        {u"-7 D"_qs, -7},
        {u"+3"_qs, 3},
        {u"D200"_qs, 0},
        {u""_qs, 0},
        {u"-"_qs, 0},
        {u"99999999999"_qs, std::numeric_limits<qint32>::max()},
        {u"-99999999999"_qs, std::numeric_limits<qint32>::min()},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(g_ReadLeadingDecimal(text), value) << text.toStdString();
}

TEST(NumberHelpers, LeadingReal) {
    const std::pair<QString, double> cases[] = {
        {u" 12.5ms"_qs, 12.5}, {u"-0.25"_qs, -0.25}, {u".5"_qs, 0.5}, {u"3e2,"_qs, 300.0},
        {u"7."_qs, 7.0},       {u"abc"_qs, 0.0},     {u""_qs, 0.0},   {u"1,5"_qs, 1.0},
    };
    // Reading stops at the first character that cannot continue the number, so "1,5" gives 1: the
    // comma is no decimal point here.
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(g_StrToDouble(text), value) << text.toStdString();
}

TEST(NumberHelpers, UnsignedAndSigned32BitReading) {
    // The signed reader stops at the limits of its range. The unsigned one wraps a negative
    // number, so -70000 gives 2^32 - 70000 = 0xFFFEEE90, but a magnitude beyond 32 bits gives
    // 0xFFFFFFFF with either sign. Leading zeros do not count towards overflow.
    const struct {
        const char16_t* text;
        quint32 unsignedValue;
        qint32 signedValue;
    } cases[] = {
        {u"70000", 70000u, 70000},
        {u"  +12x", 12u, 12},
        {u"abc", 0u, 0},
        {u"", 0u, 0},
        {u"- 5", 0u, 0}, // a blank after the sign ends the digits
        {u"-1", 0xFFFFFFFFu, -1},
        {u"-70000", 0xFFFEEE90u, -70000},
        {u"4294967295", 0xFFFFFFFFu, std::numeric_limits<qint32>::max()},
        {u"4294967296", 0xFFFFFFFFu, std::numeric_limits<qint32>::max()},
        {u"2147483648", 0x80000000u, std::numeric_limits<qint32>::max()},
        {u"-2147483648", 0x80000000u, std::numeric_limits<qint32>::min()},
        {u"-2147483649", 0x7FFFFFFFu, std::numeric_limits<qint32>::min()},
        {u"-99999999999", 0xFFFFFFFFu, std::numeric_limits<qint32>::min()},
        {u"000000000000000000012", 12u, 12},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(g_StrToUInt32(text), c.unsignedValue) << text.toStdString();
        EXPECT_EQ(g_StrToInt32(text), c.signedValue) << text.toStdString();
    }
    // 70000 - 65536 = 4464.
    EXPECT_EQ(quint16(g_StrToUInt32(u"70000")), 4464) << "the low 16 bits of a 16-bit parameter";
}

TEST(NumberHelpers, RealsTruncateIntoTheSigned32BitRange) {
    constexpr qint32 kMax = std::numeric_limits<qint32>::max(), kMin = std::numeric_limits<qint32>::min();
    const std::pair<double, qint32> cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {1e20, kMax},
        {-1e20, kMin},
        {2147483647.5, kMax},
        {-2147483648.9, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // A plain cast of an out-of-range value or NaN to an integer is undefined in C++, so those
    // inputs need fixed results: the nearer limit, and 0 for NaN.
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(g_TruncToInt32(value), expected) << value;
}

TEST(NumberHelpers, UnsignedReadingInOtherBases) {
    const struct {
        const char16_t* text;
        int base;
        quint32 value;
    } cases[] = {
        {u"  1fZ", 16, 0x1Fu},
        {u"FFFFFFFF", 16, 0xFFFFFFFFu},
        {u"100000000", 16, 0xFFFFFFFFu},
        {u"-1", 16, 0xFFFFFFFFu},
        {u"1012", 2, 5u},
        {u"2", 2, 0u},
        {u"g", 16, 0u},
        {u"zz", 36, 1295u},
    };
    // The base decides where the digits end: "1012" in base 2 stops at the 2 and gives binary 101
    // = 5. The largest digit is z = 35, so "zz" is 35 * 36 + 35 = 1295.
    for (const auto& c : cases)
        EXPECT_EQ(g_StrToUInt32(QString::fromUtf16(c.text), c.base), c.value)
            << QString::fromUtf16(c.text).toStdString() << " base " << c.base;
}

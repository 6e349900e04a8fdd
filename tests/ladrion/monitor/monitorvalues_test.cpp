// Value texts of the monitor table: the checks of a new value and its three display forms, and the types
// an element admits.
#include "ladrion/monitor/monitorvalues.h"

#include "fakedobrin.h"

#include "baslet/elements/elementtypes.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int kBool = ZQM_DATA_BOOL;
constexpr int kInt = ZQM_DATA_INT;
constexpr int kDint = ZQM_DATA_DINT;
constexpr int kReal = ZQM_DATA_REAL;
constexpr int kPointer = ZQM_DATA_POINTER;

// One new value of one type: whether it passes without and with a model range of [-100, 100] on the
// element, and how it shows in the three forms (empty: the value as it came).
struct ValueRow {
    const char* text;
    int type;
    bool passes;
    bool passesInRange;
    const char* decimal;
    const char* hex;
    const char* binary;
};

const ValueRow kRows[] = {
    // INT: five digits up to 32767 (32768 with a sign), four hexadecimal or sixteen binary digits.
    {"-1", kInt, true, true, "", "16#ffff", "2#1111111111111111"},
    {"255", kInt, true, false, "", "16#ff", "2#11111111"},
    {"32767", kInt, true, false, "", "16#7fff", "2#111111111111111"},
    {"-32768", kInt, true, false, "", "16#8000", "2#1000000000000000"},
    {"40000", kInt, false, false, "", "", ""},
    {"000012", kInt, true, true, "", "16#c", "2#1100"},
    {"-0", kInt, true, true, "", "16#0", "2#0"},
    {"12.5", kInt, false, false, "", "", ""},
    {"abc", kInt, false, false, "", "", ""},
    {"16#8000", kInt, true, false, "-32768", "", "2#1000000000000000"},
    {"16#0000ffff", kInt, true, true, "-1", "", "2#1111111111111111"},
    {"16#10000", kInt, false, false, "", "", ""},
    {"16#12G", kInt, false, false, "", "", ""},
    {"2#101", kInt, true, true, "5", "16#5", ""},
    {"2#11111111111111111", kInt, false, false, "", "", ""},
    {"2#102", kInt, false, false, "", "", ""},
    // DINT: ten decimal, eight hexadecimal, thirty-two binary digits.
    {"-1", kDint, true, true, "", "16#ffffffff", "2#11111111111111111111111111111111"},
    {"2147483647", kDint, true, false, "", "16#7fffffff", "2#1111111111111111111111111111111"},
    {"12345678901", kDint, false, false, "", "", ""},
    {"16#FFFFFFFF", kDint, true, true, "-1", "", "2#11111111111111111111111111111111"},
    {"16#100000000", kDint, false, false, "", "", ""},
    // REAL: a real the float holds; hexadecimal and binary forms are its bits.
    {"1.5", kReal, true, true, "1.500000", "16#3FC00000", "2#00111111110000000000000000000000"},
    {"1e39", kReal, false, false, "", "", ""},
    {"0", kReal, true, true, "0.000000", "16#00000000", "2#00000000000000000000000000000000"},
    {"16#3FC00000", kReal, true, true, "1.500000", "", "2#00111111110000000000000000000000"},
    {"16#7F800000", kReal, false, false, "", "", ""},
    {"16#123456789", kReal, false, false, "", "", ""},
    // POINTER: any number of digits; the hexadecimal form has eight upper-case digits.
    {"255", kPointer, true, false, "", "16#000000FF", "2#11111111"},
    {"16#FF", kPointer, true, false, "255", "", "2#11111111"},
    // BOOL: only the two words.
    {"ON", kBool, true, true, "", "", ""},
    {"OFF", kBool, true, true, "", "", ""},
    {"on", kBool, false, false, "", "", ""},
    {"1", kBool, false, false, "", "", ""},
    {"", kInt, true, true, "", "", ""},
};

TEST(MonitorValues, NewValuesAreCheckedAndShownInEachForm) {
    FakeHardwareDobrin model;
    model.valueLimits[QStringLiteral("D200")] = {-100, 100};
    for (const ValueRow& row : kRows) {
        const QString text = QString::fromLatin1(row.text);
        const auto expect = [&](const char* form) { return *form ? QString::fromLatin1(form) : text; };
        SCOPED_TRACE(text.toStdString() + " type " + std::to_string(row.type));
        EXPECT_EQ(CheckNewValue(text, row.type, QStringLiteral("D100"), &model), row.passes);
        EXPECT_EQ(CheckNewValue(text, row.type, QStringLiteral("D200"), &model), row.passesInRange);
        if (!row.passes || row.type == kBool)
            continue;
        EXPECT_EQ(FormatAsDecimal(text, row.type), expect(row.decimal));
        EXPECT_EQ(FormatAsHex(text, row.type), expect(row.hex));
        EXPECT_EQ(FormatAsBinary(text, row.type), expect(row.binary));
    }
}

TEST(MonitorValues, RangeAppliesToTheDecimalOfEveryForm) {
    FakeHardwareDobrin model;
    model.valueLimits[QStringLiteral("D5")] = {0, 40000};
    // The type's own limit comes first; the model range then takes the value as the type reads it.
    EXPECT_TRUE(CheckNewValue(QStringLiteral("16#7FFF"), kInt, QStringLiteral("D5"), &model));
    EXPECT_FALSE(CheckNewValue(QStringLiteral("16#FFFF"), kInt, QStringLiteral("D5"), &model));
    EXPECT_FALSE(CheckNewValue(QStringLiteral("2#1111111111111111"), kInt, QStringLiteral("D5"), &model));
    EXPECT_TRUE(CheckNewValue(QStringLiteral("40000"), kDint, QStringLiteral("D5"), &model));
    EXPECT_FALSE(CheckNewValue(QStringLiteral("40001"), kDint, QStringLiteral("D5"), &model));
    // REAL values are never held to the range.
    EXPECT_TRUE(CheckNewValue(QStringLiteral("-7.5"), kReal, QStringLiteral("D5"), &model));
    // Without a model nothing but the type limits.
    EXPECT_TRUE(CheckNewValue(QStringLiteral("-5"), kInt, QStringLiteral("D5"), nullptr));
}

TEST(MonitorValues, DisplayFormatLeavesWordsAndStringsAlone) {
    for (const char* word : {"ON", "OFF", "NULL", "", "1.#QNAN"})
        EXPECT_EQ(FormatValueAs(QString::fromLatin1(word), 2, kInt), QString::fromLatin1(word));
    EXPECT_EQ(FormatValueAs(QStringLiteral("12"), 2, ZQM_DATA_STRING), u"12"_qs);
    EXPECT_EQ(FormatValueAs(QStringLiteral("12"), 2, kInt), u"16#c"_qs);
    EXPECT_EQ(FormatValueAs(QStringLiteral("16#c"), 0, kInt), u"2#1100"_qs);
    EXPECT_EQ(FormatValueAs(QStringLiteral("2#1100"), 1, kInt), u"12"_qs);
    EXPECT_EQ(FormatValueAs(QStringLiteral("16#ffffffff"), 1, ZQM_DATA_ANY), u"-1"_qs);
}

TEST(MonitorValues, RealLimits) {
    EXPECT_TRUE(IsValidRealValue(0.0F));
    EXPECT_TRUE(IsValidRealValue(-3.4e38F));
    EXPECT_TRUE(IsValidRealValue(1.2e-38F));
    EXPECT_FALSE(IsValidRealValue(1.4e-45F));
    EXPECT_FALSE(IsValidRealValue(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(IsValidRealValue(std::numeric_limits<float>::quiet_NaN()));
}

TEST(MonitorValues, AdmissibleTypesOfAnElement) {
    FakeHardwareDobrin model;
    FakeInstructionDobrin instructions;
    instructions.registerTypeMasks[QStringLiteral("D")] = 1 + 2 + 4 + 8 + 16 + 32;
    instructions.registerTypeMasks[QStringLiteral("M")] = 1;
    instructions.registerTypeMasks[QStringLiteral("SD")] = 2 + 4;
    struct Case {
        const char* element;
        const char* list;
    };
    const Case cases[] = {
        {"X18", "INT"},             // not an address
        {"", "INT"},                //
        {"D100.3", "BOOL"},         // a bit of a word
        {"C10", "BOOL|INT"},        //
        {"C210", "BOOL|DINT|REAL"}, // 32-bit counters
        {"T5", "BOOL|INT"},         //
        {"K4M0", "INT"},            //
        {"K8M0", "DINT|REAL"},      //
        {"M0", "BOOL"},             // the model's register mask
        {"SD10", "INT"},            // two register letters
        {"D100", "BOOL|INT|DINT|REAL"},
        {"D7999", "BOOL|INT"}, // the following word lies outside the model
    };
    for (const Case& c : cases) {
        const QString element = QString::fromLatin1(c.element);
        EXPECT_EQ(GetAllowedTypeList(GetAllowedTypeMask(element, &model, &instructions)),
                  QString::fromLatin1(c.list))
            << c.element;
    }
}

} // namespace

// The element address rule of the user variable table and its consecutive assignment, on a small model
// (X and Y 0-377 octal, M 0-7999, D 0-7999, no R or W).
#include "fakedobrin.h"

#include "ladrion/tables/varaddressrule.h"

#include "baslet/elements/varitem.h"

#include <gtest/gtest.h>

namespace {

// A row with a null third field must be refused; otherwise that field is the exact text handed
// back. Accepted text is trimmed, put in upper case and rid of leading zeros, so " x7 " gives X7
// and "d0100" gives D100. Empty text is accepted with either no address or no error to report. A
// double word takes two registers, which makes D7998 its last start: D7999 is accepted as a word
// but refused as a double word.
TEST(VarAddressRule, BindsByWidthClassAndModelRange) {
    FakeHardwareDobrin model;
    struct Case {
        const char* text;
        int width;
        const char* normalised; // null: refused
    } cases[] = {
        {"", VAR_WIDTH_WORD, ""},
        {" x7 ", VAR_WIDTH_BIT, "X7"},
        {"X010", VAR_WIDTH_BIT, "X10"},
        {"Y377", VAR_WIDTH_BIT, "Y377"},
        {"X8", VAR_WIDTH_BIT, nullptr},
        {"M10", VAR_WIDTH_BIT, "M10"},
        {"S3", VAR_WIDTH_BIT, "S3"},
        {"M10", VAR_WIDTH_WORD, nullptr},
        {"D10", VAR_WIDTH_BIT, nullptr},
        {"d0100", VAR_WIDTH_WORD, "D100"},
        {"D100.5", VAR_WIDTH_BIT, "D100.5"},
        {"D100.15", VAR_WIDTH_BIT, "D100.15"},
        {"D100.16", VAR_WIDTH_BIT, nullptr},
        {"D100.5", VAR_WIDTH_WORD, nullptr},
        {"M10.1", VAR_WIDTH_BIT, nullptr},
        {"LM10", VAR_WIDTH_BIT, nullptr},
        {"V0", VAR_WIDTH_WORD, nullptr},
        {"D7999", VAR_WIDTH_WORD, "D7999"},
        {"D7999", VAR_WIDTH_DWORD, nullptr},
        {"D7998", VAR_WIDTH_DWORD, "D7998"},
        {"D8000", VAR_WIDTH_WORD, nullptr},
        {"R0", VAR_WIDTH_WORD, nullptr},
        {"D", VAR_WIDTH_WORD, nullptr},
        {"Motor", VAR_WIDTH_WORD, nullptr},
        {"K4M0", VAR_WIDTH_WORD, nullptr},
        {"D10Z2", VAR_WIDTH_WORD, nullptr},
    };
    for (const Case& c : cases) {
        // The marker shows that an accepted address really writes its output. With a default empty
        // string, the first case would pass even if nothing were written.
        QString normalised = u"untouched"_qs;
        const bool valid = CheckVarElemAddress(QString::fromLatin1(c.text), c.width, &model, &normalised);
        EXPECT_EQ(valid, c.normalised != nullptr) << c.text << ' ' << c.width;
        if (valid) {
            EXPECT_EQ(normalised, QString::fromLatin1(c.normalised)) << c.text;
        }
    }
}

TEST(VarAddressRule, WidthClassFollowsTheValueType) {
    struct Case {
        const char* type;
        int width;
    } cases[] = {{"BOOL", VAR_WIDTH_BIT},
                 {"INT", VAR_WIDTH_WORD},
                 {"DINT", VAR_WIDTH_DWORD},
                 {"REAL", VAR_WIDTH_DWORD},
                 {"STRING:8", VAR_WIDTH_WORD}};
    for (const Case& c : cases) {
        CVarItem var;
        ASSERT_TRUE(var.SetDataTypeByStr(QString::fromLatin1(c.type))) << c.type;
        EXPECT_EQ(GetVarWidthClass(var), c.width) << c.type;
    }
    // An array does not simply take the class of its element type: the BOOL array is a bit, but
    // the DINT array counts as a word while a single DINT is a double word.
    CVarItem bools, dints;
    ASSERT_TRUE(bools.SetDataTypeByStr(u"ARRAY"_qs, u"BOOL"_qs, 4));
    ASSERT_TRUE(dints.SetDataTypeByStr(u"ARRAY"_qs, u"DINT"_qs, 4));
    EXPECT_EQ(GetVarWidthClass(bools), VAR_WIDTH_BIT);
    EXPECT_EQ(GetVarWidthClass(dints), VAR_WIDTH_WORD);
}

// The widths are how many elements each variable takes, and the result leaves out the first
// address, which the caller already has. From D10 with 1, 2, 1 the second variable starts at D11
// and fills D11 and D12, so the third starts at D13. From D7997 the second fills D7998 and D7999,
// nothing is left for the third, and the list ends early.
TEST(VarAddressRule, ConsecutiveAddressesFollowWidthsAndStopAtTheRangeEnd) {
    FakeHardwareDobrin model;
    struct Case {
        const char* first;
        std::vector<int> widths;
        QStringList expected;
    } cases[] = {
        {"X7", {1, 1, 1}, {u"X10"_qs, u"X11"_qs}},
        {"D10", {1, 2, 1}, {u"D11"_qs, u"D13"_qs}},
        {"D7997", {1, 2, 1}, {u"D7998"_qs}},
        {"D7998", {2, 1}, {}},
        {"D100.14", {1, 1, 1, 1}, {u"D100.15"_qs, u"D101.0"_qs, u"D101.1"_qs}},
        {"D7999.15", {1, 1}, {}},
        {"Y376", {1, 1, 1}, {u"Y377"_qs}},
        {"LM0", {1, 1}, {}},
        {"V0", {1, 1}, {}},
        {"D8000", {1, 1}, {}},
        {"K4M0", {1, 1}, {}},
    };
    // A first address that cannot be used gives the same empty list as one with no room behind it,
    // so a caller must compare the length with the number of widths.
    for (const Case& c : cases)
        EXPECT_EQ(AssignConsecutiveAddresses(QString::fromLatin1(c.first), c.widths, &model), c.expected)
            << c.first;
}

} // namespace

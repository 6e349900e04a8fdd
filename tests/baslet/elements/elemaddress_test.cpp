#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

#include <gtest/gtest.h>

namespace {

TEST(ElemAddress, GetElemAddressResultCodes) {
    struct Case {
        const char* text;
        int dataType;
        int result;
        const char* letters;
        int number;
    } cases[] = {
        {" x17 ", ZQM_DATA_BOOL, ELEM_ADDR_VALID, "X", 15},  {"D100", ZQM_DATA_INT, ELEM_ADDR_VALID, "D", 100},
        {"w3", ZQM_DATA_DINT, ELEM_ADDR_VALID, "W", 3},       {"T5", 0, ELEM_ADDR_VALID, "T", 5},
        {"", ZQM_DATA_BOOL, ELEM_ADDR_EMPTY, "", 0},          {"  ", ZQM_DATA_INT, ELEM_ADDR_EMPTY, "", 0},
        {"Motor", ZQM_DATA_BOOL, ELEM_ADDR_NOT_ELEMENT, "", 0}, {"K4M0", ZQM_DATA_INT, ELEM_ADDR_NOT_ELEMENT, "", 0},
        {"D100", ZQM_DATA_BOOL, ELEM_ADDR_WRONG_KIND, "", 0},  {"M0", ZQM_DATA_INT, ELEM_ADDR_WRONG_KIND, "", 0},
        {"S0", ZQM_DATA_BOOL, ELEM_ADDR_WRONG_KIND, "", 0},    {"X18", ZQM_DATA_BOOL, ELEM_ADDR_BAD_NUMBER, "", 0},
        {"Y9", ZQM_DATA_BOOL, ELEM_ADDR_BAD_NUMBER, "", 0},
    };
    for (const Case& c : cases) {
        QString letters = "keep";
        int number = -7;
        EXPECT_EQ(g_GetElemAddress(c.text, letters, number, c.dataType), c.result) << c.text;
        if (c.result == ELEM_ADDR_VALID) {
            EXPECT_EQ(letters, QString::fromLatin1(c.letters)) << c.text;
            EXPECT_EQ(number, c.number) << c.text;
        } else {
            EXPECT_EQ(letters, "keep") << c.text;
            EXPECT_EQ(number, -7) << c.text;
        }
    }
}

TEST(ElemAddress, RegisterNumbersAreOctalOnlyForXAndY) {
    EXPECT_EQ(g_RegisterAddrLetterCheck("X", "17"), 15);
    EXPECT_EQ(g_RegisterAddrLetterCheck("y", "10"), 8);
    EXPECT_EQ(g_RegisterAddrLetterCheck("X", "18"), -1);
    EXPECT_EQ(g_RegisterAddrLetterCheck("Y", "9"), -1);
    EXPECT_EQ(g_RegisterAddrLetterCheck("D", "19"), 19);
    EXPECT_EQ(g_RegisterAddrLetterCheck("D", ""), -1);
    EXPECT_LT(g_RegisterAddrLetterCheck("D", "1a"), 0);
}

TEST(ElemAddress, ChangeAddrBaseRewritesOnlyXAndYNumbers) {
    struct Case {
        const char* in;
        int from, to;
        const char* out;
    } cases[] = {
        {"X17", 8, 10, "X15"},     {"Y10", 8, 10, "Y8"},         {"X15", 10, 8, "X17"},
        {"K4X10", 8, 10, "K4X8"},  {"X10Z1", 8, 10, "X8Z1"},     {"Y20D5", 8, 10, "Y16D5"},
        {"D100", 8, 10, "D100"},   {"SD354", 8, 10, "SD354"},    {"Motor", 8, 10, "Motor"},
        {"X7", 8, 8, "X7"},
    };
    for (const Case& c : cases) {
        QString text = c.in;
        EXPECT_TRUE(g_fChangeAddrBase(text, c.from, c.to)) << c.in;
        EXPECT_EQ(text, QString::fromLatin1(c.out)) << c.in;
    }
    QString bad = "X18";
    EXPECT_FALSE(g_fChangeAddrBase(bad, 8, 10));
    EXPECT_EQ(bad, "X18");
    QString parsed = "X9";
    EXPECT_TRUE(g_fChangeAddrBase(CSymbolNameParser(parsed, 1), parsed, 10, 8));
    EXPECT_EQ(parsed, "X11");
}

TEST(ElemAddress, IsElemAddressChecksNumbersAndForms) {
    EXPECT_EQ(g_IsElemAddress("D100", 0), 2);
    EXPECT_EQ(g_IsElemAddress("K8M0", 0), 14);
    EXPECT_EQ(g_IsElemAddress("D100.15", 0), 40);
    EXPECT_EQ(g_IsElemAddress("X18", 1), 2);
    EXPECT_EQ(g_IsElemAddress("X18", 0), 0);
    EXPECT_EQ(g_IsElemAddress("K9M0", 0), 0);
    EXPECT_EQ(g_IsElemAddress("K0M0", 0), 0);
    EXPECT_EQ(g_IsElemAddress("D100.16", 0), 0);
    EXPECT_EQ(g_IsElemAddress("LM10", 0), 2); // an element, though not one to read or write online
    EXPECT_EQ(g_IsElemAddress("V0", 0), 2);
    EXPECT_EQ(g_IsElemAddress("K10", 0), 0);
    EXPECT_EQ(g_IsElemAddress("", 0), 0);
}

TEST(ElemAddress, ForceOnlyWholeElementsWriteAnyElement) {
    EXPECT_TRUE(CanForceOrWrite("X8", 1)); // decimal numbering
    EXPECT_TRUE(CanForceOrWrite("D100", 1));
    EXPECT_FALSE(CanForceOrWrite("D100.3", 1));
    EXPECT_TRUE(CanForceOrWrite("D100.3", 0));
    EXPECT_TRUE(CanForceOrWrite("K4M0", 0));
    EXPECT_FALSE(CanForceOrWrite("K4M0", 1));
    EXPECT_FALSE(CanForceOrWrite("LM0", 0));
    EXPECT_FALSE(CanForceOrWrite("K10", 0));
    EXPECT_FALSE(CanForceOrWrite("Motor", 0));
}

TEST(ElemAddress, ConstantValues) {
    struct Case {
        const char* text;
        int result;
        int intValue;
        double realValue;
    } cases[] = {
        {"123", 1, 123, 0},      {"  -45", 1, -45, 0},   {"+7", 1, 7, 0},          {"16#FF", 1, 255, 0},
        {"2#101", 1, 5, 0},      {"8#17", 1, 15, 0},     {"16#FFFFFFFF", 1, -1, 0}, {"1.5", 2, 0, 1.5},
        {"-0.25", 2, 0, -0.25},  {".5", 0, 0, 0},        {"5.", 0, 0, 0},          {"1.2.3", 0, 0, 0},
        {"", 0, 0, 0},           {"D100", 0, 0, 0},      {"-", 0, 0, 0},           {"16#FG", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int i = 0;
        double r = 0;
        EXPECT_EQ(g_GetElemConstValue(c.text, i, r), c.result) << c.text;
        EXPECT_EQ(i, c.intValue) << c.text;
        EXPECT_DOUBLE_EQ(r, c.realValue) << c.text;
    }
}

} // namespace

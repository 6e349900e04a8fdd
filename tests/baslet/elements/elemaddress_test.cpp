/*
 * Checks the functions that read element text such as X17, K4M0 or D100.5: splitting and
 * validating it, converting X and Y numbers between octal and decimal, and deciding whether it may
 * be written or forced. Constants and default data types are read from the same kind of text.
 * Results are small codes compared in tables. Most tests run without a hardware model, where the
 * form of the address decides; one installs a model for a limited scope and shows how its ranges
 * and read-only elements narrow the answers.
 */
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/symbolnameparser.h"

#include "modeldescriptionbuilder.h"

#include <gtest/gtest.h>

namespace {

// Outputs are written only on success, so both start with values no case produces and must still
// hold them after a failure. Surrounding blanks and lower case are accepted. X17 is octal and
// gives 15, whereas X18 has the right kind but an impossible digit, which earns a different code
// from an element of the wrong kind.
TEST(ElemAddress, GetElemAddressResultCodes) {
    struct Case {
        const char* text;
        int dataType;
        int result;
        const char* letters;
        int number;
    } cases[] = {
        {" x17 ", ZQM_DATA_BOOL, ELEM_ADDR_VALID, "X", 15},
        {"D100", ZQM_DATA_INT, ELEM_ADDR_VALID, "D", 100},
        {"w3", ZQM_DATA_DINT, ELEM_ADDR_VALID, "W", 3},
        {"T5", 0, ELEM_ADDR_VALID, "T", 5},
        {"", ZQM_DATA_BOOL, ELEM_ADDR_EMPTY, "", 0},
        {"  ", ZQM_DATA_INT, ELEM_ADDR_EMPTY, "", 0},
        {"Motor", ZQM_DATA_BOOL, ELEM_ADDR_NOT_ELEMENT, "", 0},
        {"K4M0", ZQM_DATA_INT, ELEM_ADDR_NOT_ELEMENT, "", 0},
        {"D100", ZQM_DATA_BOOL, ELEM_ADDR_WRONG_KIND, "", 0},
        {"M0", ZQM_DATA_INT, ELEM_ADDR_WRONG_KIND, "", 0},
        {"S0", ZQM_DATA_BOOL, ELEM_ADDR_WRONG_KIND, "", 0},
        {"X18", ZQM_DATA_BOOL, ELEM_ADDR_BAD_NUMBER, "", 0},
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
    // Only the sign is pinned here, while the other failures must return exactly -1.
    EXPECT_LT(g_RegisterAddrLetterCheck("D", "1a"), 0);
}

// True means the text could be handled, not that it changed: Motor and D100 come back as they
// were. The digit count in K4X10 and the index in X10Z1 are left alone, so only the 10 becomes 8.
// An invalid octal number returns false and keeps the text.
TEST(ElemAddress, ChangeAddrBaseRewritesOnlyXAndYNumbers) {
    struct Case {
        const char* in;
        int from, to;
        const char* out;
    } cases[] = {
        {"X17", 8, 10, "X15"},    {"Y10", 8, 10, "Y8"},      {"X15", 10, 8, "X17"},
        {"K4X10", 8, 10, "K4X8"}, {"X10Z1", 8, 10, "X8Z1"},  {"Y20D5", 8, 10, "Y16D5"},
        {"D100", 8, 10, "D100"},  {"SD354", 8, 10, "SD354"}, {"Motor", 8, 10, "Motor"},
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
    // The parser is told to accept decimal X and Y numbers, since X9 does not exist in octal.
    // Decimal 9 becomes octal 11.
    EXPECT_TRUE(g_fChangeAddrBase(CSymbolNameParser(parsed, 1), parsed, 10, 8));
    EXPECT_EQ(parsed, "X11");
}

// The code tells the form: 2 for a plain element, 14 for a digit group, 40 for a bit of a word, 0
// for no valid element. A second argument of 1 reads X and Y as decimal, which makes X18 valid.
// Digit counts run from 1 to 8, and K10 alone is a constant.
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

// The model of the data hub: ranges of the small model (no R, no W, T0-T255, Z0-Z15), SD0 and SM3
// read-only.
TEST(ElemAddress, ModelRangesAndReadOnlyElementsCount) {
    IHardwareDobrin* hardware =
        ModelDescriptionBuilder().AddReadOnly("SD0").AddReadOnly("SM3").AddReadOnly("X17").CreateHardware();
    ASSERT_NE(hardware, nullptr);
    {
        // The model is in force only while this hub lives, so the inner scope is what ends it. The
        // hardware is released after the scope, so the hub never outlives it.
        CDataManageCenter hub;
        hub.SetDobrin(hardware, nullptr, nullptr);
        // A group is judged by all the points it covers. K4M7984 ends at M7999 and fits, while
        // K4M7985 would reach M8000. K4SM0 includes the read-only SM3 and can be read but not
        // written, but K1SM4 starts just past it. X377 is octal for 255, the last input, and X400
        // is one too many. The long Z number does not fit in 32 bits and must be refused, not
        // wrapped.
        struct Case {
            const char* text;
            int kind; // g_IsElemAddress
            bool write, force;
        } cases[] = {
            {"D7999", 2, true, true},     {"D8000", 0, false, false},   {"D99999", 0, false, false},
            {"R0", 0, false, false},      {"W3", 0, false, false},      {"T5", 2, true, true},
            {"T256", 0, false, false},    {"SD0", 2, false, false},     {"SD1", 2, true, true},
            {"D100.5", 40, true, false},  {"D8000.1", 0, false, false}, {"K4M7984", 14, true, false},
            {"K4M7985", 0, false, false}, {"K4SM0", 14, false, false},  {"K1SM4", 14, true, false},
            {"D0Z15", 16, true, false},   {"D0Z16", 0, false, false},   {"K2M0Z99999999999", 0, false, false},
            {"D0D7999", 43, true, false}, {"D0D8000", 0, false, false}, {"X377", 2, true, true},
            {"X400", 0, false, false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(g_IsElemAddress(c.text, 0), c.kind) << c.text;
            // CanForceOrWrite numbers X and Y decimally.
            QString name = c.text;
            ASSERT_TRUE(g_fChangeAddrBase(name, 8, 10)) << c.text;
            EXPECT_EQ(CanForceOrWrite(name, 0), c.write) << c.text;
            EXPECT_EQ(CanForceOrWrite(name, 1), c.force) << c.text;
        }
        // X17 is read-only: X15 in decimal numbering.
        EXPECT_FALSE(CanForceOrWrite("X15", 0));
        // Decimal X14 to X17 includes the read-only X15.
        EXPECT_FALSE(CanForceOrWrite("K1X14", 0));
        // A name that reads as an element stays no variable name, whatever the model.
        EXPECT_EQ(g_IsElemAddressForm("D99999", 0), 2);
        EXPECT_EQ(g_fIsValidSBRName("D99999"), 0);
    }
    // Without a model every number of the address forms counts.
    EXPECT_EQ(g_GetElemModel(), nullptr);
    EXPECT_EQ(g_IsElemAddress("D99999", 0), 2);
    EXPECT_TRUE(CanForceOrWrite("SD0", 1));
    hardware->Release();
}

// Returns 1 for an integer, 2 for a real and 0 for no constant, and the output that does not apply
// stays 0. 16#FFFFFFFF fills all 32 bits and reads as -1. A real needs digits on both sides of the
// point, so .5 and 5. are refused.
TEST(ElemAddress, ConstantValues) {
    struct Case {
        const char* text;
        int result;
        int intValue;
        double realValue;
    } cases[] = {
        {"123", 1, 123, 0},
        {"  -45", 1, -45, 0},
        {"+7", 1, 7, 0},
        {"16#FF", 1, 255, 0},
        {"2#101", 1, 5, 0},
        {"8#17", 1, 15, 0},
        {"16#FFFFFFFF", 1, -1, 0},
        {"1.5", 2, 0, 1.5},
        {"-0.25", 2, 0, -0.25},
        {".5", 0, 0, 0},
        {"5.", 0, 0, 0},
        {"1.2.3", 0, 0, 0},
        {"", 0, 0, 0},
        {"D100", 0, 0, 0},
        {"-", 0, 0, 0},
        {"16#FG", 0, 0, 0},
    };
    for (const Case& c : cases) {
        int i = 0;
        double r = 0;
        EXPECT_EQ(g_GetElemConstValue(c.text, i, r), c.result) << c.text;
        EXPECT_EQ(i, c.intValue) << c.text;
        EXPECT_DOUBLE_EQ(r, c.realValue) << c.text;
    }
}

// Width decides the type: K4M0 covers 16 points and gives 4, K5M0 covers 20 and gives 16, and
// counters change over at C200. An index such as Z2 does not alter the type. 0 means no default,
// which also applies to LM3 and V0 although they count as elements.
TEST(ElemAddress, DefaultDataTypeByRegisterOffsetAndDigitCount) {
    const std::pair<const char*, int> cases[] = {
        {"C199", 4},   {"C200", 16}, {"K4M0", 4},    {"K5M0", 16}, {"X0", 1},    {"M5", 1},
        {"D100.5", 1}, {"LM3", 0},   {"X17", 1},     {"X18", 0},   {"V0", 0},    {"D100", 4},
        {"SM8", 1},    {"D10Z2", 4}, {"K8M0Z1", 16}, {"K100", 0},  {"speed", 0}, {"", 0},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(GetElemDefaultDataType(QString::fromLatin1(text)), type) << text;
}

} // namespace

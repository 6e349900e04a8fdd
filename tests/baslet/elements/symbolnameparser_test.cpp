/*
 * Tests the parser that splits the text of an operand into register, number, K prefix, index and
 * constant, and gives a code for its form. The constructor takes the text and a flag for how X and
 * Y are numbered; the getters then report the parts. A table covers the accepted forms and the
 * near misses, and the later tests cover the numeric getters, where -1 means there is no value.
 */
#include "baslet/elements/symbolnameparser.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One text with the parts expected from it; an empty string means the part is absent. The flag
// goes to the constructor as its second argument.
struct ParseCase {
    const char* text;
    int decimalXY;
    int symType;
    const char* reg;
    const char* offset;
    const char* kn;
    const char* index;
    const char* constant;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ParseCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SymbolNameParserForms : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SymbolNameParserForms, SplitsIntoParts) {
    const ParseCase& c = GetParam();
    CSymbolNameParser parser(QString::fromLatin1(c.text), c.decimalXY);
    // No case expects -1, so a GetResult that failed to set the type would show up.
    int symType = -1;
    QString reg, offset, kn, index, constant;
    parser.GetResult(symType, reg, offset, kn, index, constant);
    EXPECT_EQ(symType, c.symType);
    EXPECT_EQ(reg, QString::fromLatin1(c.reg));
    EXPECT_EQ(offset, QString::fromLatin1(c.offset));
    EXPECT_EQ(kn, QString::fromLatin1(c.kn));
    EXPECT_EQ(index, QString::fromLatin1(c.index));
    EXPECT_EQ(constant, QString::fromLatin1(c.constant));
}

// Blanks around the text are dropped and letters raised to upper case, but numbers stay as typed:
// "d0100" keeps "0100". Both a Z index and a second D register land in the index part and differ
// by the type code, 16 against 43. The bit of "D100.5" is in none of the parts; GetDDotValue gives
// it. Blank text gives type 0, unlike the 1 of a symbol.
INSTANTIATE_TEST_SUITE_P(
    AllForms, SymbolNameParserForms,
    ::testing::Values(
        ParseCase{"D100", 0, 2, "D", "100", "", "", ""}, ParseCase{"X17", 0, 2, "X", "17", "", "", ""},
        ParseCase{"d0100", 0, 2, "D", "0100", "", "", ""},
        ParseCase{" sd354 ", 0, 2, "SD", "354", "", "", ""}, ParseCase{"SM10", 0, 2, "SM", "10", "", "", ""},
        ParseCase{"LM3", 0, 2, "LM", "3", "", "", ""}, ParseCase{"K4M0", 0, 14, "M", "0", "4", "", ""},
        ParseCase{"K2SM16", 0, 14, "SM", "16", "2", "", ""},
        ParseCase{"D100Z2", 0, 16, "D", "100", "", "2", ""},
        ParseCase{"K2M10Z1", 0, 18, "M", "10", "2", "1", ""},
        ParseCase{"D100.5", 0, 40, "D", "100", "", "", ""},
        ParseCase{"D100D5", 0, 43, "D", "100", "", "5", ""}, ParseCase{"S5D3", 0, 43, "S", "5", "", "3", ""},
        ParseCase{"K10", 0, 4, "", "", "", "", "10"}, ParseCase{"K-5", 0, 4, "", "", "", "", "-5"},
        ParseCase{"H1F", 0, 6, "", "", "", "", "1F"}, ParseCase{"1.5E3", 0, 8, "", "", "", "", "1.5E3"},
        ParseCase{"16#ff", 0, 10, "", "", "", "", "16#FF"},
        ParseCase{"2#101", 0, 10, "", "", "", "", "2#101"}, ParseCase{"-100", 0, 32, "", "", "", "", "-100"},
        ParseCase{"1.25", 0, 34, "", "", "", "", "1.25"},
        // Names that only look close to an address or a constant stay symbols.
        ParseCase{"HEAD", 0, 1, "", "", "", "", ""}, ParseCase{"2#102", 0, 1, "", "", "", "", ""},
        ParseCase{"M10.3", 0, 1, "", "", "", "", ""}, ParseCase{"K4D0", 0, 1, "", "", "", "", ""},
        ParseCase{"D100Z", 0, 1, "", "", "", "", ""}, ParseCase{"Motor1", 0, 1, "", "", "", "", ""},
        ParseCase{"#local", 0, 1, "", "", "", "", ""}, ParseCase{"1.", 0, 1, "", "", "", "", ""},
        ParseCase{"", 0, 0, "", "", "", "", ""}, ParseCase{"   ", 0, 0, "", "", "", "", ""}));

// With flag 0 the digits of X and Y are octal, so 17 is 1*8+7 = 15; with flag 1 they are decimal.
// D ignores the flag.
TEST(SymbolNameParser, XYNumberingFollowsTheFlag) {
    EXPECT_EQ(CSymbolNameParser("X17", 0).GetRegOffset(), 15);
    EXPECT_EQ(CSymbolNameParser("X17", 1).GetRegOffset(), 17);
    EXPECT_EQ(CSymbolNameParser("Y10", 0).GetRegOffset(), 8);
    EXPECT_EQ(CSymbolNameParser("D17", 0).GetRegOffset(), 17);
    // The shape is an element address, but 8 and 9 are no octal digits.
    CSymbolNameParser bad("X18", 0);
    // The type alone does not prove the number usable: it still says element address while the
    // offset is -1. Callers have to check both.
    EXPECT_EQ(bad.GetSymType(), 2);
    EXPECT_EQ(bad.GetRegOffset(), -1);
    EXPECT_EQ(CSymbolNameParser("X18", 1).GetRegOffset(), 18);
    EXPECT_EQ(CSymbolNameParser("K4X19", 0).GetRegOffset(), -1);
}

TEST(SymbolNameParser, WordBitGivesTheBitAfterTheDot) {
    EXPECT_EQ(CSymbolNameParser("D100.5").GetDDotValue(), 5);
    EXPECT_EQ(CSymbolNameParser("w7.15").GetDDotValue(), 15);
    // The bit is not limited to 0..15 here; a caller that needs a bit of a 16-bit word must check
    // the range itself.
    EXPECT_EQ(CSymbolNameParser("D100.16").GetDDotValue(), 16);
    EXPECT_EQ(CSymbolNameParser("D100").GetDDotValue(), -1);
}

} // namespace

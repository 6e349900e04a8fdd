// String processing on strings kept two characters a word ("AB" is 4241 hex, then a NUL) and on text
// constants; radix constants among the operands.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// The words of a string from D0 on, NUL included.
std::vector<Cell> Text(const char* element0, const char* element1, const char* element2, const char* text) {
    const std::string s(text);
    // Packs characters i and i + 1 into one word, the first in the low byte: for "AB", word(0) is
    // 0x41 | 0x42 << 8 = 0x4241. Positions past the end count as 0, so word(2) of "AB" is 0 and
    // supplies the NUL.
    const auto word = [&](std::size_t i) {
        // The cast to an unsigned byte comes before the shift and the OR; otherwise a negative
        // char would spread its sign bits over the rest of the word.
        return double((i < s.size() ? std::uint8_t(s[i]) : 0) |
                      (i + 1 < s.size() ? std::uint8_t(s[i + 1]) : 0) << 8);
    };
    // Three words hold five characters and their NUL. A text of six, such as " -12.5", fills all
    // three, so its NUL has to stand in the word after them, which this list neither sets nor
    // checks.
    return {{element0, 'u', word(0)}, {element1, 'u', word(2)}, {element2, 'u', word(4)}};
}
// Takes a by value, so appending leaves the caller's list alone and temporaries can be passed
// straight in; the cells of a come first.
std::vector<Cell> Join(std::vector<Cell> a, const std::vector<Cell>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(StringProcessing, WorksOnRegistersAndConstants) {
    // Positions in a string count from 1, and STRINSTR answers 0 for no match: in "ABCB" the
    // search for "B" from 1 gives 2, from 3 gives 4. STRMIDR and STRMIDW read position and length
    // from D20 and D21. For STR and RSTR the same pair holds the total width and the decimal
    // places: -5 with 6 and 2 becomes " -0.05", padded on the left, while -1234 needs five
    // characters and fails in a width of 3. VAL hands the pair back and drops the point, so "
    // -12.5" gives -125, 6 and 1.
    RunCases({
        {"stradd of a constant", "LD SM0\nSTRADD D0 \"CD\" D10\nEND", Text("D0", "D1", "D2", "AB"),
         Text("D10", "D11", "D12", "ABCD")},
        {"strlen and strclear",
         "LD SM0\nSTRLEN D0 D10\nSTRCLEAR D0\nSTRLEN D0 D11\nEND",
         Text("D0", "D1", "D2", "HELLO"),
         {{"D10", 'w', 5}, {"D11", 'w', 0}, {"D0", 'u', 0}}},
        {"strmov", "LD SM0\nSTRMOV \"XYZ\" D10\nEND", {}, Text("D10", "D11", "D12", "XYZ")},
        {"strcmp",
         "LD SM0\nSTRCMP D0 \"ABD\" D10\nSTRCMP D0 \"ABC\" D11\nSTRCMP D0 \"AB\" D12\nEND",
         Text("D0", "D1", "D2", "ABC"),
         {{"D10", 'w', -1}, {"D11", 'w', 0}, {"D12", 'w', 1}}},
        {"strleft and strright", "LD SM0\nSTRLEFT D0 D10 K2\nSTRRIGHT D0 D20 K3\nEND",
         Text("D0", "D1", "D2", "ABCDE"),
         Join(Text("D10", "D11", "D12", "AB"), Text("D20", "D21", "D22", "CDE"))},
        {"strleft beyond the length",
         "LD SM0\nSTRLEFT D0 D10 K6\nEND",
         Text("D0", "D1", "D2", "ABCDE"),
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        // The NUL ends the string; the words after it keep what they held.
        {"strdelet to the end",
         "LD SM0\nSTRDELET D0 K4 K9\nEND",
         Text("D0", "D1", "D2", "ABCDE"),
         {{"D0", 'u', 0x4241}, {"D1", 'u', 0x0043}, {"D2", 'u', 0x0045}}},
        {"strinsert at the end", "LD SM0\nSTRINSERT \"XY\" D0 K4\nEND", Text("D0", "D1", "D2", "ABC"),
         Text("D0", "D1", "D2", "ABCXY")},
        {"strinstr",
         "LD SM0\nSTRINSTR D0 \"B\" D10 K1\nSTRINSTR D0 \"B\" D11 K3\nSTRINSTR D0 \"Q\" D12 K1\nEND",
         Text("D0", "D1", "D2", "ABCB"),
         {{"D10", 'w', 2}, {"D11", 'w', 4}, {"D12", 'w', 0}}},
        {"strmidr", "LD SM0\nSTRMIDR D0 D10 D20\nEND",
         Join(Text("D0", "D1", "D2", "ABCDE"), {{"D20", 'w', 2}, {"D21", 'w', 3}}),
         Text("D10", "D11", "D12", "BCD")},
        {"strmidw grows the string", "LD SM0\nSTRMIDW \"XYZ\" D0 D20\nEND",
         Join(Text("D0", "D1", "D2", "ABC"), {{"D20", 'w', 3}, {"D21", 'w', 3}}),
         Text("D0", "D1", "D2", "ABXYZ")},
        {"str with places",
         "LD SM0\nSTR D20 D0 D10\nEND",
         {{"D20", 'w', 6}, {"D21", 'w', 2}, {"D0", 'w', -5}},
         Text("D10", "D11", "D12", " -0.05")},
        {"str that does not fit",
         "LD SM0\nSTR D20 D0 D10\nEND",
         {{"D20", 'w', 3}, {"D21", 'w', 0}, {"D0", 'w', -1234}},
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"rstr rounds",
         "LD SM0\nRSTR D20 D0 D10\nEND",
         {{"D20", 'w', 5}, {"D21", 'w', 1}, {"D0", 'r', 2.26}},
         Text("D10", "D11", "D12", "  2.3")},
        {"val",
         "LD SM0\nVAL D0 D20 D10\nEND",
         Text("D0", "D1", "D2", " -12.5"),
         {{"D10", 'w', -125}, {"D20", 'w', 6}, {"D21", 'w', 1}}},
        {"dval",
         "LD SM0\nDVAL D0 D20 D10\nEND",
         Text("D0", "D1", "D2", "70000"),
         {{"D10", 'd', 70000}, {"D21", 'w', 0}}},
        {"val outside the word",
         "LD SM0\nVAL D0 D20 D10\nEND",
         Text("D0", "D1", "D2", "40000"),
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"rval", "LD SM0\nRVAL D0 D10\nEND", Text("D0", "D1", "D2", "-1.5"), {{"D10", 'r', -1.5}}},
        {"val of no number",
         "LD SM0\nVAL D0 D20 D10\nEND",
         Text("D0", "D1", "D2", "1A"),
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
    });
}

TEST(RadixConstants, ReadInEveryBase) {
    // The base before the # is itself decimal: 2#101 is 4 + 1, 8#17 is 8 + 7 and 16#FF is 15 * 16
    // + 15.
    RunCases({
        {"2#, 8# and 16#",
         "LD SM0\nMOV 2#101 D0\nMOV 8#17 D1\nMOV 16#FF D2\nEND",
         {},
         {{"D0", 'w', 5}, {"D1", 'w', 15}, {"D2", 'w', 255}}},
    });
}

} // namespace

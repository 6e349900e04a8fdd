// Data converting: widths, Gray code, seven segments and hex text.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

using Sim::OPERROR_VALUE;

// Each row names a case and gives a program, the cells set beforehand and the cells expected
// afterwards. A row may add a scan count, which the pr rows use to look at the same program after
// one, two and three scans, and the error to expect. Some cells start with junk, so that a byte
// left alone can be told from one that was written.
TEST(DataConverting, ConvertsOnWorkedValues) {
    // Text goes low byte first: "ABC" gives 4241 and 0043, the NUL replacing the FF set in D1.
    // Gray code is n xor n/2, so 5 (101) becomes 7 (111). SEG looks at the low digit alone, so 28
    // hex shows an 8. ITA K3 takes the lowest three digits of 1A2F, "A2F", and leaves the high
    // byte of D11 at 42. ATI also accepts the lower-case a (61 hex), while 47 hex is G and fails.
    RunCases({
        {"asc",
         "LD SM0\nASC \"ABC\" D0\nEND",
         {{"D1", 'u', 0xFFFF}},
         {{"D0", 'u', 0x4241}, {"D1", 'u', 0x0043}}},
        // "AB": A (41 hex) in the first scan, B (42 hex) in the second, then nothing.
        {"pr prints the first",
         "LD X0\nPR D0 M0\nEND",
         {{"X0", 'b', 1}, {"D0", 'u', 0x4241}},
         {{"M0", 'b', 1}, {"M1", 'b', 0}, {"M6", 'b', 1}, {"M8", 'b', 1}, {"M9", 'b', 1}}},
        {"pr prints the second",
         "LD X0\nPR D0 M0\nEND",
         {{"X0", 'b', 1}, {"D0", 'u', 0x4241}},
         {{"M0", 'b', 0}, {"M1", 'b', 1}, {"M6", 'b', 1}, {"M8", 'b', 1}},
         2},
        {"pr ends at the NUL",
         "LD X0\nPR D0 M0\nEND",
         {{"X0", 'b', 1}, {"D0", 'u', 0x4241}},
         {{"M1", 'b', 0}, {"M6", 'b', 0}, {"M8", 'b', 0}, {"M9", 'b', 0}},
         3},
        {"itd keeps the sign", "LD SM0\nITD D0 D2\nEND", {{"D0", 'w', -2}}, {{"D2", 'd', -2}}},
        {"dti", "LD SM0\nDTI D0 D2\nEND", {{"D0", 'd', -32768}}, {{"D2", 'w', -32768}}},
        {"dti out of range", "LD SM0\nDTI D0 D2\nEND", {{"D0", 'd', 32768}}, {}, 1, OPERROR_VALUE, 1},
        {"gray code both ways",
         "LD SM0\nGRY D0 D1\nGBIN D2 D3\nDGRY D4 D6\nDGBIN D6 D8\nEND",
         {{"D0", 'u', 5}, {"D2", 'u', 0x8000}, {"D4", 'd', 0x40000000}},
         {{"D1", 'u', 7}, {"D3", 'u', 0xFFFF}, {"D6", 'd', 0x60000000}, {"D8", 'd', 0x40000000}}},
        {"seven segments",
         "LD SM0\nSEG D0 D1\nSEG D2 D3\nEND",
         {{"D0", 'u', 0x28}, {"D2", 'u', 0xF}},
         {{"D1", 'u', 0x7F}, {"D3", 'u', 0x71}}},
        {"ita writes hex characters",
         "LD SM0\nITA D0 D10 K3\nEND",
         {{"D0", 'u', 0x1A2F}, {"D11", 'u', 0x4242}},
         {{"D10", 'u', 0x3241}, {"D11", 'u', 0x4246}}},
        {"ati reads them",
         "LD SM0\nATI D10 D0 K4\nEND",
         {{"D10", 'u', 0x6131}, {"D11", 'u', 0x3046}},
         {{"D0", 'u', 0x1AF0}}},
        {"ati of a character that is no digit",
         "LD SM0\nATI D10 D0 K1\nEND",
         {{"D10", 'u', 0x0047}},
         {},
         1,
         OPERROR_VALUE,
         1},
        {"ita of 5 digits", "LD SM0\nITA D0 D10 K5\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"bcd and bin of the largest",
         "LD SM0\nDBCD D0 D2\nDBIN D2 D4\nEND",
         {{"D0", 'd', 99999999}},
         {{"D2", 'u', 0x9999}, {"D3", 'u', 0x9999}, {"D4", 'd', 99999999}}},
    });
}

} // namespace

// Logic operation and the comparison contacts of every form, the word-bit contacts among them.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// WAND reads the D1 that WINV wrote earlier in the same scan: 0x0FF0 and 0xFF00 share 0x0F00.
// Inverting a double word of 0 sets all 32 bits, read back as -1.
TEST(LogicOperation, InvertsEveryBit) {
    RunCases({
        {"winv and dwinv",
         "LD SM0\nWINV D0 D1\nDWINV D2 D4\nWAND H0FF0 D1 D6\nEND",
         {{"D0", 'u', 0x00FF}, {"D2", 'd', 0}},
         {{"D1", 'u', 0xFF00}, {"D4", 'd', -1}, {"D6", 'u', 0x0F00}}},
    });
}

// X0 is left off, so after LD X0 the OR contact alone decides the output. Without sign, -5 is
// 4294967291, so 5 is less than it. NaN differs even from itself, so form 0 stays off and form 12
// turns on.
TEST(ComparisonInstructions, CompareInEachWidthWithAndWithoutSign) {
    RunCases({
        // 0xFFFF is -1 with sign and 65535 without.
        {"word with and without sign",
         "LD2 D0 K1\nOUT Y0\nLDZ2 D0 K1\nOUT Y1\nEND",
         {{"D0", 'u', 0xFFFF}},
         {{"Y0", 'b', 0}, {"Y1", 'b', 1}}},
        {"double word without sign",
         "LDDZ1 D0 D2\nOUT Y0\nANDDZ12 D0 D2\nOUT Y1\nEND",
         {{"D0", 'd', 5}, {"D2", 'd', -5}},
         {{"Y0", 'b', 1}, {"Y1", 'b', 1}}},
        {"and and or forms",
         "LD X0\nANDZ0 D0 K7\nORZ20 D1 K9\nOUT Y0\nLD X0\nORDZ10 D2 K0\nOUT Y1\nEND",
         {{"D0", 'w', 7}, {"D1", 'w', 3}},
         {{"Y0", 'b', 0}, {"Y1", 'b', 1}}},
        {"NaN compares unequal",
         "LDR0 D0 D0\nOUT Y0\nLDR12 D0 D0\nOUT Y1\nEND",
         {{"D0", 'r', std::nan("")}},
         {{"Y0", 'b', 0}, {"Y1", 'b', 1}}},
        {"word bits",
         "BLD D0 K15\nOUT Y0\nBLDI D0 K0\nBAND D0 K1\nOUT Y1\nLD X0\nBORI D0 K2\nOUT Y2\nEND",
         {{"D0", 'u', 0x8002}},
         {{"Y0", 'b', 1}, {"Y1", 'b', 1}, {"Y2", 'b', 1}}},
        {"word bit beyond 15", "BLD D0 K16\nOUT Y0\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 0},
    });
}

// D0 goes from 0x8001 to 0x8011, then 0x8010, and BOUT on the off rung clears bit 15, leaving
// 0x0010.
TEST(WordContact, SetsClearsAndWritesOneBit) {
    RunCases({
        {"bset brst bout",
         "LD SM0\nBSET D0 K4\nBRST D0 K0\nLD X0\nBOUT D0 K15\nEND",
         {{"D0", 'u', 0x8001}},
         {{"D0", 'u', 0x0010}}},
    });
}

} // namespace

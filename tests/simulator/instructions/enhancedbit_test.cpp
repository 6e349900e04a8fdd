// Enhanced bit processing: decode, encode, bit counts, ranges.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// The count n of DECO and ENCO is in bits of the code, so it spans 2 to the n places: K5 covers 32
// bits, or two words, and K3 only 8.
TEST(EnhancedBitProcessing, CodesCountsAndSetsBits) {
    // DECO keeps the low five bits of FF13, 13 hex or 19, and turns on bit 19, which is bit 3 of
    // D11; D10 is cleared. ENCO K3 does not see bit 8 of 0100 and fails as if no bit were on.
    RunCases({
        {"deco into two words",
         "LD SM0\nDECO D0 D10 K5\nEND",
         {{"D0", 'u', 0xFF13}, {"D10", 'u', 0xFFFF}},
         {{"D10", 'u', 0}, {"D11", 'u', 0x0008}}},
        {"enco takes the highest bit on",
         "LD SM0\nENCO D0 D10 K4\nEND",
         {{"D0", 'u', 0x0102}},
         {{"D10", 'w', 8}}},
        {"enco with no bit on",
         "LD SM0\nENCO D0 D10 K3\nEND",
         {{"D0", 'u', 0x0100}},
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"deco of 9 bits", "LD SM0\nDECO D0 D10 K9\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
        {"bits and dbits",
         "LD SM0\nBITS D0 D1\nDBITS D2 D4\nEND",
         {{"D0", 'u', 0xF0F1}, {"D2", 'd', -1}},
         {{"D1", 'w', 9}, {"D4", 'd', 32}}},
        {"zset of bits and words",
         "LD SM0\nZSET M1 M3\nZSET D0 D1\nEND",
         {},
         {{"M0", 'b', 0}, {"M1", 'b', 1}, {"M3", 'b', 1}, {"M4", 'b', 0}, {"D1", 'w', -1}, {"D2", 'w', 0}}},
        {"bon",
         "LD SM0\nBON D0 M0 K15\nBON D0 M1 K0\nEND",
         {{"D0", 'u', 0x8000}, {"M1", 'b', 1}},
         {{"M0", 'b', 1}, {"M1", 'b', 0}}},
    });
}

} // namespace

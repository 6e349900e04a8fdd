// Rotating shift: the carry forms and the shifts with their carry flag.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

TEST(RotatingShift, RotatesThroughTheCarryAndShiftsIntoIt) {
    // The word and SM182 form a ring of 17 bits, so turning by 17 puts each bit back; with a
    // double word the ring has 33. DRCR turns 0x10 by 4: bit 4 lands in bit 0 and the carry ends
    // with the old bit 3, a 0. The plain shifts leave the last bit pushed out in SM182: 0x000C
    // shifted right by 3 drops 0, 0, 1. A count equal to the width still runs; one above it is an
    // operand error.
    RunCases({
        // 17 bits: carry 1 and 0x0001 rotated right by 1 give carry 1 and 0x8000.
        {"rcr",
         "LD SM0\nRCR D0 K1\nEND",
         {{"D0", 'u', 0x0001}, {"SM182", 'b', 1}},
         {{"D0", 'u', 0x8000}, {"SM182", 'b', 1}}},
        {"rcl by 17 is no change",
         "LD SM0\nRCL D0 K17\nEND",
         {{"D0", 'u', 0x1234}, {"SM182", 'b', 1}},
         {{"D0", 'u', 0x1234}, {"SM182", 'b', 1}}},
        {"rcl moves the top bit into the carry",
         "LD SM0\nRCL D0 K1\nEND",
         {{"D0", 'u', 0x8000}},
         {{"D0", 'u', 0x0000}, {"SM182", 'b', 1}}},
        {"drcr", "LD SM0\nDRCR D0 K4\nEND", {{"D0", 'd', 0x10}}, {{"D0", 'd', 1}, {"SM182", 'b', 0}}},
        {"shr", "LD SM0\nSHR D0 K3\nEND", {{"D0", 'u', 0x000C}}, {{"D0", 'u', 0x0001}, {"SM182", 'b', 1}}},
        {"shl", "LD SM0\nSHL D0 K1\nEND", {{"D0", 'u', 0x4001}}, {{"D0", 'u', 0x8002}, {"SM182", 'b', 0}}},
        {"dshl out of the top",
         "LD SM0\nDSHL D0 K32\nEND",
         {{"D0", 'd', 1}},
         {{"D0", 'd', 0}, {"SM182", 'b', 1}}},
        {"dshr",
         "LD SM0\nDSHR D0 K16\nEND",
         {{"D0", 'd', 0x12348000}},
         {{"D0", 'd', 0x1234}, {"SM182", 'b', 1}}},
        {"shift beyond the width", "LD SM0\nSHR D0 K17\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
    });
}

} // namespace

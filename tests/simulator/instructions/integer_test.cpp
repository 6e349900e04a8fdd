// Integer calculation: wrap at 16 and 32 bits, negative operands, division toward zero.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

using Sim::OPERROR_DIVIDE_BY_ZERO;
using Sim::OPERROR_VALUE;

// Each row lists a program, the cells set beforehand and the cells expected afterwards. Double
// words take two registers, low word first, so the 64-bit product fills D4 to D7. DDIV puts its
// quotient in D4 and its remainder in D6: 100000 / -7 gives -14285, and 100000 - 99995 leaves 5.
// DIV2 writes no remainder, which the 99 preset in D3 shows by surviving.
TEST(IntegerCalculation, RunsEachFormOnWorkedValues) {
    // Results that don't fit wrap: -32768 - 1 becomes 32767, and the absolute value of -32768
    // stays -32768. The smallest double word divided by -1 needs its own row because plain C++
    // signed division overflows there, which is undefined. Roots are cut, not rounded: 181 * 181 =
    // 32761 is the last square within 32767. The 9 preset in D6 shows that a root of 0 is really
    // written.
    RunCases({
        {"sub wraps", "LD SM0\nSUB D0 K1 D1\nEND", {{"D0", 'w', -32768}}, {{"D1", 'w', 32767}}},
        {"dsub",
         "LD SM0\nDSUB D0 D2 D4\nEND",
         {{"D0", 'd', -2147483648.0}, {"D2", 'd', 1}},
         {{"D4", 'd', 2147483647}}},
        {"inc and dec wrap",
         "LD SM0\nINC D0\nDEC D1\nDINC D2\nEND",
         {{"D0", 'w', 32767}, {"D1", 'w', -32768}, {"D2", 'd', 65535}},
         {{"D0", 'w', -32768}, {"D1", 'w', 32767}, {"D2", 'd', 65536}}},
        {"dmul into 64 bits",
         "LD SM0\nDMUL D0 D2 D4\nEND",
         {{"D0", 'd', 100000}, {"D2", 'd', -100000}},
         // -10^10 = 0xFFFFFFFD_ABF41C00
         {{"D4", 'u', 0x1C00}, {"D5", 'u', 0xABF4}, {"D6", 'u', 0xFFFD}, {"D7", 'u', 0xFFFF}}},
        {"ddiv of negatives",
         "LD SM0\nDDIV D0 K-7 D4\nEND",
         {{"D0", 'd', 100000}},
         {{"D4", 'd', -14285}, {"D6", 'd', 5}}},
        {"div2 keeps the quotient only",
         "LD SM0\nDIV2 D0 K-4 D2\nEND",
         {{"D0", 'w', 7}, {"D3", 'w', 99}},
         {{"D2", 'w', -1}, {"D3", 'w', 99}}},
        {"ddiv2", "LD SM0\nDDIV2 D0 K1000 D2\nEND", {{"D0", 'd', -1234567}}, {{"D2", 'd', -1234}}},
        {"mod takes the sign of the dividend",
         "LD SM0\nMOD D0 K4 D2\nDMOD D4 K-3 D6\nEND",
         {{"D0", 'w', -7}, {"D4", 'd', 100000}},
         {{"D2", 'w', -3}, {"D6", 'd', 1}}},
        {"mod by zero", "LD SM0\nMOD D0 K0 D2\nEND", {}, {}, 1, OPERROR_DIVIDE_BY_ZERO, 1},
        {"smallest double word by -1 wraps",
         "LD SM0\nDDIV D0 K-1 D4\nEND",
         {{"D0", 'd', -2147483648.0}},
         {{"D4", 'd', -2147483648.0}, {"D6", 'd', 0}}},
        {"vabs",
         "LD SM0\nVABS D0 D1\nVABS D2 D3\nDVABS D4 D6\nEND",
         {{"D0", 'w', -5}, {"D2", 'w', -32768}, {"D4", 'd', -70000}},
         {{"D1", 'w', 5}, {"D3", 'w', -32768}, {"D6", 'd', 70000}}},
        {"square roots cut to their integer",
         "LD SM0\nSQT D0 D1\nDSQT D2 D4\nSQT K0 D6\nEND",
         {{"D0", 'w', 32767}, {"D2", 'd', 2147395600}, {"D6", 'w', 9}},
         {{"D1", 'w', 181}, {"D4", 'd', 46340}, {"D6", 'w', 0}}},
        {"square root of a negative", "LD SM0\nSQT D0 D1\nEND", {{"D0", 'w', -1}}, {}, 1, OPERROR_VALUE, 1},
        {"not run while the rung is off", "LDI SM0\nADD K1 K1 D0\nEND", {{"D0", 'w', 7}}, {{"D0", 'w', 7}}},
    });
}

} // namespace

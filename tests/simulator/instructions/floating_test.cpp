// Floating point calculation: functions, their domains, NaN and infinity.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using Sim::OPERROR_DIVIDE_BY_ZERO;
using Sim::OPERROR_VALUE;

// Serves as an input and as the result of an overflow: e to the 100th is about 2.7e43, beyond the
// 3.4e38 that a single precision real can hold.
constexpr double kInf = std::numeric_limits<double>::infinity();

// An argument outside a function's domain is an error, but NaN passes through RSQT and an
// overflowing EXP gives infinity without one. NaN is unequal even to itself, so an expected NaN
// cannot be matched with a plain ==.
TEST(FloatingPointCalculation, RunsEachFunctionOnWorkedValues) {
    // RMOD cuts the quotient -3.75 to -3, leaving -7.5 + 6 = -1.5, with the sign of the dividend.
    // Infinity is refused by SIN but accepted by ATAN, whose limit there is half of pi. LN sets no
    // cell, as D0 and D1 start at 0. POWER takes a negative base with a whole exponent, (-2) to
    // the -2 being 0.25, but refuses -8 to the 0.5, which has no real result.
    RunCases({
        {"rmod toward zero",
         "LD SM0\nRMOD D0 D2 D4\nEND",
         {{"D0", 'r', -7.5}, {"D2", 'r', 2}},
         {{"D4", 'r', -1.5}}},
        {"rmod by zero", "LD SM0\nRMOD D0 D2 D4\nEND", {{"D0", 'r', 1}}, {}, 1, OPERROR_DIVIDE_BY_ZERO, 1},
        {"rvabs and rneg",
         "LD SM0\nRVABS D0 D2\nRNEG D4\nEND",
         {{"D0", 'r', -2.25}, {"D4", 'r', 3}},
         {{"D2", 'r', 2.25}, {"D4", 'r', -3}}},
        {"rsqt", "LD SM0\nRSQT D0 D2\nEND", {{"D0", 'r', 6.25}}, {{"D2", 'r', 2.5}}},
        {"rsqt of a negative", "LD SM0\nRSQT D0 D2\nEND", {{"D0", 'r', -1}}, {}, 1, OPERROR_VALUE, 1},
        {"rsqt of NaN gives NaN",
         "LD SM0\nRSQT D0 D2\nEND",
         {{"D0", 'r', std::nan("")}},
         {{"D2", 'r', std::nan("")}}},
        {"degrees and radians",
         "LD SM0\nRAD D0 D2\nDEG D4 D6\nEND",
         {{"D0", 'r', 180}, {"D4", 'r', 1.5707963}},
         {{"D2", 'r', 3.14159265}, {"D6", 'r', 90}}},
        {"trigonometry",
         "LD SM0\nSIN D0 D2\nCOS D0 D4\nTAN D6 D8\nEND",
         {{"D0", 'r', 0}, {"D6", 'r', 0.7853982}},
         {{"D2", 'r', 0}, {"D4", 'r', 1}, {"D8", 'r', 1}}},
        {"arc functions",
         "LD SM0\nASIN D0 D2\nACOS D0 D4\nATAN D6 D8\nEND",
         {{"D0", 'r', 1}, {"D6", 'r', kInf}},
         {{"D2", 'r', 1.5707963}, {"D4", 'r', 0}, {"D8", 'r', 1.5707963}}},
        {"asin outside -1 to 1", "LD SM0\nASIN D0 D2\nEND", {{"D0", 'r', 1.5}}, {}, 1, OPERROR_VALUE, 1},
        {"sin of infinity", "LD SM0\nSIN D0 D2\nEND", {{"D0", 'r', kInf}}, {}, 1, OPERROR_VALUE, 1},
        {"logarithms",
         "LD SM0\nLOG D0 D2\nLN D4 D6\nEXP D8 D10\nEND",
         {{"D0", 'r', 1000}, {"D4", 'r', 1}, {"D8", 'r', 100}},
         {{"D2", 'r', 3}, {"D6", 'r', 0}, {"D10", 'r', kInf}}},
        {"logarithm of 0", "LD SM0\nLN D0 D2\nEND", {}, {}, 1, OPERROR_VALUE, 1},
        {"power",
         "LD SM0\nPOWER D0 D2 D4\nPOWER D6 D2 D8\nEND",
         {{"D0", 'r', 2}, {"D2", 'r', -2}, {"D6", 'r', -2}},
         {{"D4", 'r', 0.25}, {"D8", 'r', 0.25}}},
        {"negative to a fraction",
         "LD SM0\nPOWER D0 D2 D4\nEND",
         {{"D0", 'r', -8}, {"D2", 'r', 0.5}},
         {},
         1,
         OPERROR_VALUE,
         1},
    });
}

} // namespace

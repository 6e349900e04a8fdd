// Data comparison: the three-bit comparisons in each width and the on/off tables of ABSD.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each comparison sets three bits in a row, for above, equal or inside, and below. NaN is none of
// these, so all three end off, and M1 starts on to show that it is cleared.
TEST(DataComparison, ComparesValuesZonesAndTables) {
    // The upper bound belongs to the range: 2 lies in 1 to 2, and 200000 in 100000 to 200000. An
    // ABSD row whose start exceeds its end wraps, so 3 lies in 30 to 5.
    RunCases({
        {"lcmp",
         "LD SM0\nLCMP D0 D2 M0\nEND",
         {{"D0", 'd', 70000}, {"D2", 'd', -70000}},
         {{"M0", 'b', 1}, {"M1", 'b', 0}, {"M2", 'b', 0}}},
        {"rcmp of NaN",
         "LD SM0\nRCMP D0 D2 M0\nEND",
         {{"D0", 'r', std::nan("")}, {"M1", 'b', 1}},
         {{"M0", 'b', 0}, {"M1", 'b', 0}, {"M2", 'b', 0}}},
        {"rzcp",
         "LD SM0\nRZCP D0 D2 D4 M0\nEND",
         {{"D0", 'r', 1}, {"D2", 'r', 2}, {"D4", 'r', 2}},
         {{"M0", 'b', 0}, {"M1", 'b', 1}, {"M2", 'b', 0}}},
        {"absd inside, wrapped and outside",
         "LD SM0\nABSD D10 D20 M0 K3\nEND",
         {{"D10", 'w', 10},
          {"D11", 'w', 20},
          {"D12", 'w', 30},
          {"D13", 'w', 5},
          {"D14", 'w', 40},
          {"D15", 'w', 50},
          {"D20", 'w', 3}},
         {{"M0", 'b', 0}, {"M1", 'b', 1}, {"M2", 'b', 0}}},
        {"dabsd",
         "LD SM0\nDABSD D10 D20 M0 K1\nEND",
         {{"D10", 'd', 100000}, {"D12", 'd', 200000}, {"D20", 'd', 200000}},
         {{"M0", 'b', 1}}},
    });
}

} // namespace

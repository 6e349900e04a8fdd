// Data table processing: limits, bands, zones, scaling tables, searches.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// Malformed tables fail with different errors: too few points is an operand error, points out of
// order a value error. Several destinations start at 9 so that a result of 0 has to be written to
// pass.
TEST(DataTableProcessing, RunsOnWorkedValues) {
    // Points (0, 0), (100, 1000), (200, 1500) after their count at D10.
    const std::vector<Cell> points = {{"D10", 'w', 3},   {"D11", 'w', 0},    {"D12", 'w', 0},
                                      {"D13", 'w', 100}, {"D14", 'w', 1000}, {"D15", 'w', 200},
                                      {"D16", 'w', 1500}};
    // Takes its cells by value and appends the shared points, so each case gets its own list and
    // the points stay unchanged.
    const auto with = [&](std::vector<Cell> cells) {
        cells.insert(cells.end(), points.begin(), points.end());
        return cells;
    };
    // SCL interpolates, 150 giving 1000 + 50 * 500 / 100 = 1250, and beyond the table holds the
    // end values 1500 and 0. DBAND takes the band off (25 - 10 = 15) and gives 0 inside it; ZONE
    // adds the bias by sign (-3 - 5 = -8) and leaves 0 at 0. SER writes the number of matches, the
    // first and last match, then the places of the smallest and largest value, counted from 0.
    // Without a match the two places are -1. Among equal values the smallest is the first one and
    // the largest the last.
    RunCases({
        {"limit",
         "LD SM0\nLIMIT K-10 K10 D0 D1\nLIMIT K-10 K10 D2 D3\nEND",
         {{"D0", 'w', -20}, {"D2", 'w', 5}},
         {{"D1", 'w', -10}, {"D3", 'w', 5}}},
        {"limits the wrong way round", "LD SM0\nLIMIT K10 K-10 D0 D1\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"dband",
         "LD SM0\nDBAND K-10 K10 D0 D1\nDBAND K-10 K10 D2 D3\nDBAND K-10 K10 D4 D5\nEND",
         {{"D0", 'w', 25}, {"D2", 'w', -25}, {"D4", 'w', 3}, {"D5", 'w', 9}},
         {{"D1", 'w', 15}, {"D3", 'w', -15}, {"D5", 'w', 0}}},
        {"zone",
         "LD SM0\nZONE K-5 K5 D0 D1\nZONE K-5 K5 D2 D3\nZONE K-5 K5 D4 D5\nEND",
         {{"D0", 'w', -3}, {"D2", 'w', 3}, {"D5", 'w', 9}},
         {{"D1", 'w', -8}, {"D3", 'w', 8}, {"D5", 'w', 0}}},
        {"scl between and beyond the points",
         "LD SM0\nSCL D0 D10 D20\nSCL D1 D10 D21\nSCL D2 D10 D22\nEND",
         with({{"D0", 'w', 150}, {"D1", 'w', 250}, {"D2", 'w', -5}}),
         {{"D20", 'w', 1250}, {"D21", 'w', 1500}, {"D22", 'w', 0}}},
        {"scl of one point",
         "LD SM0\nSCL D0 D10 D20\nEND",
         {{"D10", 'w', 1}},
         {},
         1,
         Sim::OPERROR_OPERAND,
         1},
        {"scl of points not ascending",
         "LD SM0\nSCL D0 D10 D20\nEND",
         {{"D10", 'w', 2}, {"D13", 'w', -1}},
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"dscl",
         "LD SM0\nDSCL D0 D10 D20\nEND",
         {{"D0", 'd', 50000},
          {"D10", 'd', 2},
          {"D12", 'd', 0},
          {"D14", 'd', 0},
          {"D16", 'd', 100000},
          {"D18", 'd', 50}},
         {{"D20", 'd', 25}}},
        {"ser",
         "LD SM0\nSER D10 K3 D20 K5\nEND",
         {{"D10", 'w', 3}, {"D11", 'w', -1}, {"D12", 'w', 3}, {"D13", 'w', 7}, {"D14", 'w', -1}},
         {{"D20", 'w', 2}, {"D21", 'w', 0}, {"D22", 'w', 2}, {"D23", 'w', 1}, {"D24", 'w', 3}}},
        {"ser without a match",
         "LD SM0\nSER D10 K9 D20 K2\nEND",
         {{"D10", 'w', 4}, {"D11", 'w', 4}},
         {{"D20", 'w', 0}, {"D21", 'w', -1}, {"D22", 'w', -1}, {"D23", 'w', 0}, {"D24", 'w', 1}}},
        {"max and min",
         "LD SM0\nMAX K-3 K2 D0\nMIN K-3 K2 D1\nDMIN D2 D4 D6\nRMAX D8 D10 D12\nEND",
         {{"D2", 'd', 70000}, {"D4", 'd', -70000}, {"D8", 'r', 1.5}, {"D10", 'r', -2}},
         {{"D0", 'w', 2}, {"D1", 'w', -3}, {"D6", 'd', -70000}, {"D12", 'r', 1.5}}},
        {"lcnv and rlcnv",
         "LD SM0\nLCNV D0 D10 D20 K2\nRLCNV D2 D30 D22 K2\nEND",
         {{"D0", 'w', 5},
          {"D10", 'w', 0},
          {"D11", 'w', 100},
          {"D12", 'w', 10},
          {"D13", 'w', 200},
          {"D2", 'r', 0.25},
          {"D30", 'r', 0},
          {"D32", 'r', 0},
          {"D34", 'r', 1},
          {"D36", 'r', 10}},
         {{"D20", 'w', 150}, {"D22", 'r', 2.5}}},
    });
}

} // namespace

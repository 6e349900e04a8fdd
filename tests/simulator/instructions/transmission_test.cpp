// Data transmission: fills, word shifts and the tables of PUSH, FIFO and LIFO.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

TEST(DataTransmission, FillsShiftsAndKeepsTables) {
    // Word shifts work on a row of the first count and move by the second: 1 2 3 4 shifted up by 2
    // with 8 and 9 coming in gives 8 9 1 2. A table's size includes its count word, so K3 leaves
    // two places. SM0 keeps PUSH running each scan: two scans fill the table, the third stores
    // nothing and sets SM182. FIFO moves the remaining entries down, LIFO only lowers the count.
    // In a table of K4 a count of 3 is full and 4 is an operand error, while an empty table leaves
    // the destination alone and sets SM182.
    RunCases({
        {"dfmov",
         "LD SM0\nDFMOV K100000 D0 K2\nEND",
         {{"D4", 'w', 9}},
         {{"D0", 'd', 100000}, {"D2", 'd', 100000}, {"D4", 'w', 9}}},
        {"wsfl shifts away and fills the bottom",
         "LD SM0\nWSFL D10 D0 K4 K2\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', 3}, {"D3", 'w', 4}, {"D10", 'w', 8}, {"D11", 'w', 9}},
         {{"D0", 'w', 8}, {"D1", 'w', 9}, {"D2", 'w', 1}, {"D3", 'w', 2}}},
        {"wsfr shifts toward D and fills the top",
         "LD SM0\nWSFR D10 D0 K3 K1\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', 3}, {"D10", 'w', 7}},
         {{"D0", 'w', 2}, {"D1", 'w', 3}, {"D2", 'w', 7}}},
        {"wsfl shift beyond the row", "LD SM0\nWSFL D10 D0 K2 K3\nEND", {}, {}, 1, Sim::OPERROR_OPERAND},
        {"push twice into a table of 3 and once more",
         "LD SM0\nPUSH D10 D0 K3\nEND",
         {{"D10", 'w', 5}},
         {{"D0", 'w', 2}, {"D1", 'w', 5}, {"D2", 'w', 5}, {"SM182", 'b', 1}},
         3},
        {"fifo takes the oldest",
         "LD SM0\nFIFO D0 D10 K4\nEND",
         {{"D0", 'w', 3}, {"D1", 'w', 11}, {"D2", 'w', 22}, {"D3", 'w', 33}},
         {{"D10", 'w', 11}, {"D0", 'w', 2}, {"D1", 'w', 22}, {"D2", 'w', 33}, {"SM182", 'b', 0}}},
        {"lifo takes the newest",
         "LD SM0\nLIFO D0 D10 K4\nEND",
         {{"D0", 'w', 3}, {"D1", 'w', 11}, {"D2", 'w', 22}, {"D3", 'w', 33}},
         {{"D10", 'w', 33}, {"D0", 'w', 2}, {"D1", 'w', 11}}},
        {"fifo of an empty table",
         "LD SM0\nFIFO D0 D10 K4\nEND",
         {{"D10", 'w', 7}},
         {{"D10", 'w', 7}, {"D0", 'w', 0}, {"SM182", 'b', 1}}},
        {"a count beyond the table",
         "LD SM0\nFIFO D0 D10 K4\nEND",
         {{"D0", 'w', 4}},
         {},
         1,
         Sim::OPERROR_OPERAND},
    });
}

} // namespace

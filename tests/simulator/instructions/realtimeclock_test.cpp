// The real-time clock and the date and time comparisons; scans 10 ms apart after the first.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

// Fills D0 to D5 in the order TWR takes them, from year down to second.
std::vector<Cell> Clock(int year, int month, int day, int hour, int minute, int second) {
    return {{"D0", 'w', double(year)}, {"D1", 'w', double(month)},  {"D2", 'w', double(day)},
            {"D3", 'w', double(hour)}, {"D4", 'w', double(minute)}, {"D5", 'w', double(second)}};
}

TEST(RealTimeClock, SetsReadsAndCountsTime) {
    // TADD and TSUB take hour, minute and second from three words each, and a cell that is not
    // listed counts as 0. SM182 tells that the result crossed midnight: 23:59:50 + 0:00:15 gives
    // 0:00:05 with it on, while 10:20:30 + 1:50:40 = 12:11:10 must clear the bit set beforehand.
    // HTOS makes 1:02:03 into 3600 + 120 + 3 = 3723; STOH does not wrap at a day, so 90061 s is
    // 25:01:01. The hour meter keeps hours in D0 and seconds in D1; scan 100 is only 990 ms after
    // the first, so the second is not yet full.
    RunCases({
        // A leap day set by TWR reads back with its weekday, a Thursday.
        {"twr then trd",
         "LD SM2\nTWR D0\nLD SM0\nTRD D10\nEND",
         Clock(2024, 2, 29, 23, 59, 0),
         {{"D10", 'w', 2024},
          {"D11", 'w', 2},
          {"D12", 'w', 29},
          {"D13", 'w', 23},
          {"D14", 'w', 59},
          {"D16", 'w', 4}}},
        {"no leap day in 2023",
         "LD SM0\nTWR D0\nEND",
         Clock(2023, 2, 29, 0, 0, 0),
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"no 31 April", "LD SM0\nTWR D0\nEND", Clock(2024, 4, 31, 0, 0, 0), {}, 1, Sim::OPERROR_VALUE, 1},
        {"tadd past midnight",
         "LD SM0\nTADD D0 D3 D10\nEND",
         {{"D0", 'w', 23}, {"D1", 'w', 59}, {"D2", 'w', 50}, {"D5", 'w', 15}},
         {{"D10", 'w', 0}, {"D11", 'w', 0}, {"D12", 'w', 5}, {"SM182", 'b', 1}}},
        {"tadd within the day",
         "LD SM0\nTADD D0 D3 D10\nEND",
         {{"D0", 'w', 10},
          {"D1", 'w', 20},
          {"D2", 'w', 30},
          {"D3", 'w', 1},
          {"D4", 'w', 50},
          {"D5", 'w', 40},
          {"SM182", 'b', 1}},
         {{"D10", 'w', 12}, {"D11", 'w', 11}, {"D12", 'w', 10}, {"SM182", 'b', 0}}},
        {"tsub below midnight",
         "LD SM0\nTSUB D0 D3 D10\nEND",
         {{"D2", 'w', 5}, {"D5", 'w', 10}},
         {{"D10", 'w', 23}, {"D11", 'w', 59}, {"D12", 'w', 55}, {"SM182", 'b', 1}}},
        {"a minute of 60", "LD SM0\nTADD D0 D3 D10\nEND", {{"D1", 'w', 60}}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"htos and stoh",
         "LD SM0\nHTOS D0 D10\nSTOH D12 D20\nEND",
         {{"D0", 'w', 1}, {"D1", 'w', 2}, {"D2", 'w', 3}, {"D12", 'd', 90061}},
         {{"D10", 'd', 3723}, {"D20", 'w', 25}, {"D21", 'w', 1}, {"D22", 'w', 1}}},
        // One second more after 3599: 100 scans of 10 ms after the first.
        {"hour meter",
         "LD SM0\nHOUR K1 D0 M0\nEND",
         {{"D1", 'w', 3599}},
         {{"D0", 'w', 1}, {"D1", 'w', 0}, {"M0", 'b', 1}},
         101},
        {"hour meter short of its hour",
         "LD SM0\nHOUR K1 D0 M0\nEND",
         {{"D1", 'w', 3599}},
         {{"D0", 'w', 0}, {"D1", 'w', 3599}, {"M0", 'b', 0}},
         100},
    });
}

TEST(DateAndTimeComparison, ComparesFieldByField) {
    // The larger field decides first: 29 February is before 1 March although 29 is more than 1. M2
    // starts on, so DCMP0 has to turn it off. Both times are 12:00:00, where TCMP20 accepts
    // equality and TCMP2 does not.
    RunCases({
        {"dates",
         "LD SM0\nDCMP1 D0 D3 M0\nDCMP12 D0 D3 M1\nDCMP0 D0 D3 M2\nEND",
         {{"D0", 'w', 2024},
          {"D1", 'w', 2},
          {"D2", 'w', 29},
          {"D3", 'w', 2024},
          {"D4", 'w', 3},
          {"D5", 'w', 1},
          {"M2", 'b', 1}},
         {{"M0", 'b', 1}, {"M1", 'b', 1}, {"M2", 'b', 0}}},
        {"times",
         "LD SM0\nTCMP20 D0 D3 M0\nTCMP2 D0 D3 M1\nEND",
         {{"D0", 'w', 12}, {"D3", 'w', 12}},
         {{"M0", 'b', 1}, {"M1", 'b', 0}}},
    });
}

} // namespace

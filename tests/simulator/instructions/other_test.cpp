// "Other" and the control instructions ALT, HACKLE and TRIANGLE; scans 10 ms apart after the first.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// K2 and K1 give two scans on and one off, so scan 3 finds M0 off and scan 4 begins the next
// round.
TEST(OtherInstructions, DutyClocksScans) {
    RunCases({
        {"duty off in its third scan", "LD SM0\nDUTY K2 K1 M0\nEND", {}, {{"M0", 'b', 0}}, 3},
        {"duty on again in its fourth", "LD SM0\nDUTY K2 K1 M0\nEND", {}, {{"M0", 'b', 1}}, 4},
        {"duty of no scans", "LD SM0\nDUTY K0 K1 M0\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
    });
}

TEST(OtherInstructions, RandomNumbersStayInTheirRangeAndVary) {
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nRND D0\nEND"), QString());
    std::set<double> seen;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
        const double value = run.Get({"D0", 'w', 0});
        // The word is read signed, so a number above 32767 would show as negative and fail here.
        EXPECT_GE(value, 0);
        seen.insert(value);
    }
    // Up to nine repeats in the 50 draws still pass.
    EXPECT_GT(seen.size(), 40u);
}

TEST(ControlCalculation, AlternatesAndMakesWaves) {
    // Scan n stands at 10 * (n - 1) ms of a wave. HACKLE in scan 4 is at 30 of 50 ms: 100 * 30 /
    // 50 = 60, with the elapsed 30 in D1; at 50 ms it restarts. TRIANGLE peaks at half of its 40
    // ms.
    RunCases({
        // M1 turns on in scans 1, 3, 5 ...
        {"alt once", "LDI M1\nOUT M1\nLD M1\nALT M0\nEND", {}, {{"M0", 'b', 1}}, 1},
        {"alt twice", "LDI M1\nOUT M1\nLD M1\nALT M0\nEND", {}, {{"M0", 'b', 0}}, 3},
        {"hackle rises", "LD SM0\nHACKLE K0 K100 D0 K50\nEND", {}, {{"D0", 'w', 60}, {"D1", 'w', 30}}, 4},
        {"hackle starts again",
         "LD SM0\nHACKLE K0 K100 D0 K50\nEND",
         {},
         {{"D0", 'w', 0}, {"D1", 'w', 0}},
         6},
        {"triangle up", "LD SM0\nTRIANGLE K0 K100 D0 K40\nEND", {}, {{"D0", 'w', 50}}, 2},
        {"triangle top", "LD SM0\nTRIANGLE K0 K100 D0 K40\nEND", {}, {{"D0", 'w', 100}}, 3},
        {"triangle down", "LD SM0\nTRIANGLE K0 K100 D0 K40\nEND", {}, {{"D0", 'w', 50}}, 4},
        {"a wave of no period", "LD SM0\nHACKLE K0 K100 D0 K0\nEND", {}, {}, 1, Sim::OPERROR_OPERAND, 1},
    });
}

} // namespace

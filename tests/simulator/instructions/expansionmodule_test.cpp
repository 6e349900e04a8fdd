// The expansion module group: the program's elements against the registers of the simulated modules.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// One scan runs all four instructions in order, so the second read already finds in module 3 what
// the write before it put there.
TEST(ExpansionModule, ReadsTheModuleValuesAndKeepsWhatIsWritten) {
    InstructionRun run;
    ASSERT_EQ(run.Load("LD SM0\nEXP_READ K2 K10 D0 K3\nEXP_WRITE_D K3 K100 D10 K1\nEXP_READ K3 K100 D20 K2\n"
                       "EXP_READ_R K2 K20 D30 K1\nEND"),
              QString());
    const std::array<std::uint16_t, 3> inputs{1234, 0xFF38 /* -200: a temperature of -20.0 */, 0};
    run.Engine().Modules().Set(2, 10, inputs);
    // The low word comes first: 0000 and 4049 join to 40490000 hex.
    const std::array<std::uint16_t, 2> real{0x0000, 0x4049}; // 3.140625
    run.Engine().Modules().Set(2, 20, real);
    run.Set({"D10", 'd', 70000});
    ASSERT_EQ(run.Scan().code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D0", 'w', 0}), 1234);
    EXPECT_EQ(run.Get({"D1", 'w', 0}), -200);
    // A quantity of 2 is needed to bring back both halves of the double word.
    EXPECT_EQ(run.Get({"D20", 'd', 0}), 70000);
    EXPECT_DOUBLE_EQ(run.Get({"D30", 'r', 0}), 3.140625);
    // 70000 is 1 * 65536 + 4464, so register 100 holds 4464 and register 101 holds 1.
    EXPECT_EQ(run.Engine().Modules().Get(3, 100), 70000 & 0xFFFF);
    EXPECT_EQ(run.Engine().Modules().Get(3, 101), 70000 >> 16);
}

// The slot is checked when the instruction runs, so a bad one taken from a register is refused
// just like a constant.
TEST(ExpansionModule, RefusesWhatNoModuleHolds) {
    // The quantity of EXP_READ_D counts double words: two from 4094 would reach register 4097. The
    // row with the rung off expects no error and D0 still at 7.
    RunCases({
        {"off rung moves nothing", "LDI SM0\nEXP_READ K1 K0 D0 K1\nEND", {{"D0", 'w', 7}}, {{"D0", 'w', 7}}},
        {"slot 0", "LD SM0\nEXP_READ K0 K0 D0 K1\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"slot 17", "LD SM0\nEXP_WRITE K17 K0 D0 K1\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"past the last register",
         "LD SM0\nEXP_READ_D K1 K4094 D0 K2\nEND",
         {},
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
        {"no quantity", "LD SM0\nEXP_READ K1 K0 D0 K0\nEND", {}, {}, 1, Sim::OPERROR_VALUE, 1},
        {"slot from a register",
         "LD SM0\nEXP_READ D5 K0 D0 K1\nEND",
         {{"D5", 'w', 20}},
         {},
         1,
         Sim::OPERROR_VALUE,
         1},
    });
}

} // namespace

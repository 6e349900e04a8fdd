// The control loops on a simulated plant and on worked values: PID and PID2 step responses, the held
// integral, the sampling time, TPID's time-proportional output, RAMP and the parameter errors.
#include "instructionrun.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Sim::OPERROR_VALUE;

Sim::PlantSpec PlantOf(const char* text) {
    Sim::PlantSpec spec;
    std::string error;
    EXPECT_TRUE(Sim::ParsePlant(text, spec, error)) << text << ": " << error;
    return spec;
}

// D0-D19 the parameters of a PI loop with the output limits 0 and 1000 (bit 5) in reverse action (bit 0):
// sampling 100 ms, gain 200 %, integral time 1 s; D20 the target, D21 the measured value, D22 the output.
constexpr const char* kPid = "LD SM0\nPID D20 D21 D0 D22\nEND";
constexpr const char* kPid2 = "LD SM0\nPID2 D20 D21 D0 D22\nEND";
const std::vector<Cell> kPiLoop = {{"D0", 'w', 100}, {"D1", 'w', 33},    {"D3", 'w', 200},
                                   {"D4", 'w', 10},  {"D17", 'w', 1000}, {"D18", 'w', 0}};

TEST(ControlLoops, StepResponseOnAPlantSettlesWithinItsLimits) {
    for (const char* il : {kPid, kPid2}) {
        SCOPED_TRACE(il);
        InstructionRun run;
        ASSERT_TRUE(run.Load(il).isEmpty());
        run.Engine().SetPlants({PlantOf("D22:D21,gain=1,tau=2")});
        for (const Cell& cell : kPiLoop)
            run.Set(cell);
        run.Set({"D20", 'w', 500});
        double lowest = 0, highest = 0, worstLate = 0;
        for (int scan = 0; scan < 3000; ++scan) { // 30 s of 10 ms scans
            ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
            const double out = run.Get({"D22", 'w', 0});
            lowest = std::min(lowest, out);
            highest = std::max(highest, out);
            if (scan >= 1500)
                worstLate = std::max(worstLate, std::abs(run.Get({"D21", 'w', 0}) - 500));
        }
        EXPECT_LE(worstLate, 10) << "within 2 % from 15 s on";
        EXPECT_LE(highest, 1000);
        EXPECT_GE(lowest, 0);
        if (il == kPid) {
            EXPECT_EQ(highest, 1000) << "the first samples saturate the output";
        }
    }
}

// A measured value that the output cannot move: the output saturates, the integral term stays at the
// limit, and once the error turns the output leaves the limit at the next sample.
TEST(ControlLoops, IntegralHoldsAtTheLimitWhileSaturated) {
    InstructionRun run;
    ASSERT_TRUE(run.Load(kPid).isEmpty());
    for (const Cell& cell : kPiLoop)
        run.Set(cell);
    run.Set({"D3", 'w', 100});
    run.Set({"D20", 'w', 500});
    ASSERT_EQ(run.Scan(500).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D22", 'w', 0}), 1000);
    EXPECT_EQ(run.Get({"D7", 'w', 0}), 1000) << "the integral term";
    run.Set({"D21", 'w', 600});
    ASSERT_EQ(run.Scan(10).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D22", 'w', 0}), 890) << "P -100 on an integral of 1000 less its step of 10";

    InstructionRun incremental;
    ASSERT_TRUE(incremental.Load(kPid2).isEmpty());
    for (const Cell& cell : kPiLoop)
        incremental.Set(cell);
    incremental.Set({"D20", 'w', 500});
    ASSERT_EQ(incremental.Scan(500).code, Sim::OPERROR_NONE);
    EXPECT_EQ(incremental.Get({"D22", 'w', 0}), 1000);
    incremental.Set({"D21", 'w', 600});
    ASSERT_EQ(incremental.Scan(2).code, Sim::OPERROR_NONE);
    EXPECT_LT(incremental.Get({"D22", 'w', 0}), 1000) << "PID2 leaves the limit at once too";
}

TEST(ControlLoops, SamplesByTheClockAndTakesTheControlWordAtTheNextSample) {
    InstructionRun run;
    ASSERT_TRUE(run.Load(kPid).isEmpty());
    // Gain 100 %, no integral, sampling 1 s, no limits: the output is the error.
    for (const Cell& cell : {Cell{"D0", 'w', 1000}, Cell{"D1", 'w', 1}, Cell{"D3", 'w', 100},
                             Cell{"D20", 'w', 0}, Cell{"D21", 'w', 50}})
        run.Set(cell);
    ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D22", 'w', 0}), -50) << "the first sample when the rung turns on";
    run.Set({"D21", 'w', 80});
    run.Set({"D1", 'w', 0}); // direct action
    ASSERT_EQ(run.Scan(9, 100000).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D22", 'w', 0}), -50) << "0.9 s: no sample yet";
    ASSERT_EQ(run.Scan(1, 100000).code, Sim::OPERROR_NONE);
    EXPECT_EQ(run.Get({"D22", 'w', 0}), 80) << "1 s: the new value in the new direction";
}

TEST(ControlLoops, TpidDutyDrivesItsOutput) {
    InstructionRun run;
    // Sampling 1 s, reverse action with the time-proportional output on Y0, proportional only (integral
    // and derivative off), band 100 %: 1 tenth of a percent per unit of error.
    ASSERT_TRUE(run.Load("LD SM0\nTPID D44 D45 D0 D46\nEND").isEmpty());
    for (const Cell& cell : {Cell{"D0", 'w', 1}, Cell{"D1", 'u', 0x3201}, Cell{"D2", 'w', 100},
                             Cell{"D44", 'w', 400}, Cell{"D45", 'w', 0}})
        run.Set(cell);
    int onScans = 0;
    for (int scan = 0; scan < 200; ++scan) { // two sampling periods of 10 ms scans
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        onScans += scan >= 100 && run.Get({"Y0", 'b', 0}) ? 1 : 0;
    }
    EXPECT_EQ(run.Get({"D46", 'w', 0}), 400);
    EXPECT_EQ(run.Get({"D47", 'w', 0}), 400) << "the duty";
    EXPECT_NEAR(onScans, 40, 1) << "Y0 on for 40 % of the second period";
    // The target met: the duty and the output fall to nothing at the next sample.
    run.Set({"D45", 'w', 400});
    onScans = 0;
    for (int scan = 0; scan < 200; ++scan) {
        ASSERT_EQ(run.Scan(1).code, Sim::OPERROR_NONE);
        onScans += scan >= 100 && run.Get({"Y0", 'b', 0}) ? 1 : 0;
    }
    EXPECT_EQ(onScans, 0);
    EXPECT_EQ(run.Get({"D47", 'w', 0}), 0);
}

TEST(ControlLoops, TpidOfTheWizardsDefaultsReachesItsTargetOnAPlant) {
    InstructionRun run;
    ASSERT_TRUE(run.Load("LD SM0\nTPID D44 D45 D0 D46\nEND").isEmpty());
    run.Engine().SetPlants({PlantOf("D46:D45,gain=1,tau=60")});
    // What the wizard's parameter subroutine writes for its defaults, with the target 500.
    for (const Cell& cell : {Cell{"D0", 'w', 3}, Cell{"D1", 'w', 1}, Cell{"D2", 'w', 30},
                             Cell{"D3", 'w', 240}, Cell{"D4", 'w', 60}, Cell{"D44", 'w', 500}})
        run.Set(cell);
    ASSERT_EQ(run.Scan(3000, 100000).code, Sim::OPERROR_NONE); // 300 s
    EXPECT_NEAR(run.Get({"D45", 'w', 0}), 500, 25);
}

// Auto-tuning on a plant with a dead time: the relay's cycles give the constants, the bit clears itself,
// and the loop goes on to settle with them.
TEST(ControlLoops, TpidTunesItselfAndSettlesWithWhatItFound) {
    InstructionRun run;
    ASSERT_TRUE(run.Load("LD SM0\nTPID D44 D45 D0 D46\nEND").isEmpty());
    run.Engine().SetPlants({PlantOf("D46:D45,gain=1,tau=60,dead=3")});
    for (const Cell& cell :
         {Cell{"D0", 'w', 1}, Cell{"D1", 'w', 5}, Cell{"D2", 'w', 30}, Cell{"D3", 'w', 240},
          Cell{"D4", 'w', 60}, Cell{"D10", 'w', 0}, Cell{"D44", 'w', 500}})
        run.Set(cell);
    int tuned = -1;
    for (int scan = 0; scan < 6000 && tuned < 0; ++scan) { // 100 ms scans
        ASSERT_EQ(run.Scan(1, 100000).code, Sim::OPERROR_NONE);
        if (!(int(run.Get({"D1", 'u', 0})) & 4))
            tuned = scan;
    }
    ASSERT_GE(tuned, 0) << "bit 2 cleared";
    EXPECT_EQ(run.Get({"D49", 'w', 0}), 2);
    const double band = run.Get({"D2", 'w', 0}), integral = run.Get({"D3", 'w', 0});
    EXPECT_LT(band, 30) << "a narrower band than the wizard's default";
    EXPECT_GT(integral, 0);
    EXPECT_LT(integral, 240);
    ASSERT_EQ(run.Scan(3000, 100000).code, Sim::OPERROR_NONE);
    EXPECT_NEAR(run.Get({"D45", 'w', 0}), 500, 25);
}

TEST(ControlLoops, RampAndParameterErrors) {
    RunCases({
        {"ramp half way",
         "LD SM0\nRAMP D0 D1 D10 K500\nEND",
         {{"D0", 'w', 0}, {"D1", 'w', 1000}},
         {{"D10", 'w', 500}, {"D11", 'w', 250}},
         26},
        {"ramp at its end",
         "LD SM0\nRAMP D0 D1 D10 K500\nEND",
         {{"D0", 'w', 100}, {"D1", 'w', -100}},
         {{"D10", 'w', -100}, {"D11", 'w', 500}},
         80},
        {"ramp time 0", "LD SM0\nRAMP D0 D1 D10 D20\nEND", {}, {}, 1, OPERROR_VALUE, 1},
        {"pid gain 0", kPid, {{"D0", 'w', 100}}, {}, 1, OPERROR_VALUE, 1},
        {"pid sampling 0", kPid, {{"D3", 'w', 100}}, {}, 1, OPERROR_VALUE, 1},
        {"pid filter 100",
         kPid,
         {{"D0", 'w', 100}, {"D3", 'w', 100}, {"D2", 'w', 100}},
         {},
         1,
         OPERROR_VALUE,
         1},
        {"pid limits crossed",
         kPid,
         {{"D0", 'w', 100}, {"D1", 'w', 32}, {"D3", 'w', 100}, {"D17", 'w', 10}, {"D18", 'w', 20}},
         {},
         1,
         OPERROR_VALUE,
         1},
        {"tpid band 0", "LD SM0\nTPID D44 D45 D0 D46\nEND", {{"D0", 'w', 3}}, {}, 1, OPERROR_VALUE, 1},
        {"rung off keeps the output", "LD M0\nPID D20 D21 D0 D22\nEND", {{"D22", 'w', 7}}, {{"D22", 'w', 7}}},
    });
    // The error names the register that holds the value.
    InstructionRun run;
    ASSERT_TRUE(run.Load(kPid).isEmpty());
    for (const auto& [setting, named] : {std::pair{Cell{"D2", 'w', 100}, 2}, std::pair{Cell{"D3", 'w', 0}, 3},
                                         std::pair{Cell{"D1", 'w', 36}, 1}}) {
        for (const Cell& cell : kPiLoop)
            run.Set(cell);
        run.Set(setting);
        const Sim::ScanFault fault = run.Scan(1);
        EXPECT_EQ(fault.code, OPERROR_VALUE) << setting.element;
        EXPECT_EQ(fault.element, named) << setting.element;
        run.Set({"D2", 'w', 0});
    }
}

} // namespace

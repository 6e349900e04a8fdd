// The single-axis blocks on a simulated axis, scanned every master cycle (1 ms): worked values of the
// planner's profile, aborting and buffering, the software limit and reset, homing and the refusals.
#include "instructionrun.h"

#include "motion/moveprofile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr std::uint32_t kAxisCycleUs = 1000;

// Axis 0: 100 units/s, 1000 units/s², 10000 units/s³; M0 powers it, M10/M11 start two absolute moves,
// M12 resets, M13 homes, M14 runs at a speed, M15 stops. D100 holds the position, D102 the speed, D104
// the axis error; M40.. the state flags.
constexpr const char* kAxisProgram = "LD M0\n"
                                     "MC_POWER K0 M1 M2 M3 D0\n"
                                     "LD M10\n"
                                     "MC_MOVEABSOLUTE K0 D200 100.0 0 0 0 0 0 M20 M21 M22 M23 D10\n"
                                     "LD M11\n"
                                     "MC_MOVEABSOLUTE K0 D202 100.0 0 0 0 0 D204 M24 M25 M26 M27 D11\n"
                                     "LD M12\n"
                                     "MC_RESET K0 M28 M29 M30 D12\n"
                                     "LD M13\n"
                                     "MC_HOME K0 200.0 0 M31 M32 M33 M34 D13\n"
                                     "LD M14\n"
                                     "MC_MOVEVELOCITY K0 50.0 0 0 0 0 0 M35 M36 M37 M38 D14\n"
                                     "LD M15\n"
                                     "MC_STOP K0 0 0 M50 M51 M52 M53 D15\n"
                                     "LD SM0\n"
                                     "MC_READPOSITION K0 D100 - - - -\n"
                                     "MC_READVELOCITY K0 D102 - - - -\n"
                                     "MC_READAXISERROR K0 D104 - - - -\n"
                                     "MC_READSTATUS K0 M40 M41 M42 M43 M44 M45 M46 M47 - - - -\n"
                                     "END";

constexpr motion::Ramps kAxisRamps{100.0f, 1000.0f, 1000.0f, 10000.0f};

class McAxisTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run.Load(kAxisProgram).toStdString(), "");
        Sim::AxisConfig axis;
        axis.maxSpeed = kAxisRamps.velocity;
        axis.maxAcc = kAxisRamps.acceleration;
        axis.maxJerk = kAxisRamps.jerk;
        axis.cycleUs = kAxisCycleUs;
        Configure(axis);
        Set("M0", true);
        Cycles(2);
        ASSERT_TRUE(Bit("M1"));
    }
    void Configure(Sim::AxisConfig axis) { run.Engine().Axes().Configure({axis}); }
    void Cycles(int n) { ASSERT_EQ(run.ScanOn(n, kAxisCycleUs).code, Sim::OPERROR_NONE); }
    void Set(const char* bit, bool on) { run.Set({bit, 'b', on ? 1.0 : 0.0}); }
    void SetReal(const char* d, double v) { run.Set({d, 'r', v}); }
    bool Bit(const char* bit) { return run.Get({bit, 'b', 0}) != 0; }
    double Real(const char* d) { return run.Get({d, 'r', 0}); }
    int Word(const char* d) { return int(run.Get({d, 'w', 0})); }
    const Sim::Axis& Axis() { return *run.Engine().Axes().Find(0); }

    InstructionRun run;
};

TEST_F(McAxisTest, MoveAbsoluteFollowsThePlannerAndEndsOnTime) {
    motion::MoveProfile planned;
    ASSERT_TRUE(planned.PlanPosition(0, 0, 1000, kAxisRamps));
    SetReal("D200", 1000);
    Set("M10", true);
    // The scan that starts the move is the profile's time 0; each scan after is one cycle later.
    Cycles(1);
    EXPECT_TRUE(Bit("M21"));
    EXPECT_TRUE(Bit("M45")); // discrete motion
    int cycle = 0;
    const int doneCycle = int(std::ceil(planned.Duration() * 1e6 / kAxisCycleUs));
    for (const int at : {100, 150, 200, 5000, doneCycle - 150, doneCycle - 1}) {
        Cycles(at - cycle);
        cycle = at;
        const motion::Sample want = planned.At(at * kAxisCycleUs / 1e6);
        EXPECT_NEAR(Real("D100"), want.position, 1e-3) << at;
        EXPECT_NEAR(Real("D102"), want.velocity, 1e-3) << at;
        EXPECT_FALSE(Bit("M20")) << at;
    }
    Cycles(1);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_FALSE(Bit("M21"));
    EXPECT_FLOAT_EQ(float(Real("D100")), 1000.0f);
    EXPECT_TRUE(Bit("M44")); // standstill
    // Done stays while Execute does, and for one scan after.
    Set("M10", false);
    Cycles(1);
    EXPECT_TRUE(Bit("M20"));
    Cycles(1);
    EXPECT_FALSE(Bit("M20"));
}

TEST_F(McAxisTest, AbortingMoveTakesOverTheSpeed) {
    SetReal("D200", 1000);
    SetReal("D202", 0);
    Set("M10", true);
    Cycles(2000);
    Set("M11", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M25"));
    // The second move starts where the first one is, at its speed: it brakes and comes back.
    const double position = Real("D100"), speed = Real("D102");
    ASSERT_NEAR(speed, 100.0, 1e-3);
    motion::MoveProfile planned;
    ASSERT_TRUE(planned.PlanPosition(position, speed, 0, kAxisRamps));
    int cycle = 0;
    for (const int at : {1, 50, 100, 300, 2000}) {
        Cycles(at - cycle);
        cycle = at;
        const motion::Sample want = planned.At(at * kAxisCycleUs / 1e6);
        EXPECT_NEAR(Real("D100"), want.position, 1e-3) << at;
        EXPECT_NEAR(Real("D102"), want.velocity, 1e-3) << at;
    }
    EXPECT_TRUE(Bit("M22")); // the first move shows it was aborted
    Cycles(int(std::ceil(planned.Duration() * 1000)) - cycle);
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(Real("D100"), 0.0, 1e-6);
}

TEST_F(McAxisTest, BufferedMoveStartsWhereTheFirstEnds) {
    SetReal("D200", 10);
    SetReal("D202", 30);
    run.Set({"D204", 'w', 1});
    Set("M10", true);
    Cycles(1);
    Set("M11", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M25")); // waiting: busy
    EXPECT_FALSE(Bit("M22"));
    motion::MoveProfile first, second;
    ASSERT_TRUE(first.PlanPosition(0, 0, 10, kAxisRamps));
    ASSERT_TRUE(second.PlanPosition(10, 0, 30, kAxisRamps));
    Cycles(int(std::ceil((first.Duration() + second.Duration()) * 1000)) + 1);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(Real("D100"), 30.0, 1e-6);
}

TEST_F(McAxisTest, SoftwareLimitStopsInErrorUntilReset) {
    Sim::AxisConfig axis = Axis().Config();
    axis.softLimits = true;
    axis.posLimit = 500;
    Configure(axis);
    Cycles(1); // powered again on the new configuration
    Set("M0", false);
    Cycles(1);
    Set("M0", true);
    SetReal("D200", 1000);
    Set("M10", true);
    // At 500 after 5.1 s, braked 0.2 s later.
    Cycles(5400);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_EQ(Word("D10"), Sim::AXERR_POS_LIMIT);
    EXPECT_TRUE(Bit("M40")); // error stop
    EXPECT_EQ(Word("D104"), Sim::AXERR_POS_LIMIT);
    EXPECT_TRUE(Bit("M3")); // MC_Power's error
    EXPECT_GT(Real("D100"), 500.0);
    EXPECT_LT(Real("D100"), 511.0); // 10 units of braking
    // A move is refused in error stop.
    SetReal("D202", 0);
    Set("M11", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M27"));
    EXPECT_EQ(Word("D11"), Sim::AXERR_ERROR_STOP);
    Set("M12", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M28"));
    EXPECT_TRUE(Bit("M44"));
    EXPECT_EQ(Word("D104"), 0);
    // Back inside the limits.
    Set("M11", false);
    Cycles(1);
    Set("M11", true);
    Cycles(20000);
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(Real("D100"), 0.0, 1e-6);
}

TEST_F(McAxisTest, HomingSetsTheHomePositionAtTheSwitch) {
    Sim::AxisConfig axis = Axis().Config();
    axis.homeSwitch = 50;
    axis.homeSpeed = 10;
    axis.homeAcc = 100;
    Configure(axis);
    Set("M0", false);
    Cycles(1);
    Set("M0", true);
    Set("M13", true);
    Cycles(2);
    EXPECT_TRUE(Bit("M43")); // homing
    EXPECT_TRUE(Bit("M32"));
    Cycles(6000);
    EXPECT_TRUE(Bit("M31"));
    EXPECT_FLOAT_EQ(float(Real("D100")), 200.0f);
    // The drive's own count stands at the switch: 50 units of one turn each, 10000 pulses a turn.
    EXPECT_EQ(Axis().Pulses(), 500000);
}

TEST_F(McAxisTest, StopHoldsTheAxisUntilExecuteGoesOff) {
    Set("M14", true);
    Cycles(300);
    EXPECT_TRUE(Bit("M35")); // in velocity
    EXPECT_TRUE(Bit("M46"));
    Set("M15", true);
    Cycles(2);
    EXPECT_TRUE(Bit("M37")); // the velocity move aborted
    Cycles(500);
    EXPECT_TRUE(Bit("M50"));
    EXPECT_TRUE(Bit("M42")); // still stopping
    SetReal("D200", 0);
    Set("M10", true);
    Cycles(1);
    EXPECT_EQ(Word("D10"), Sim::AXERR_STOPPING);
    Set("M15", false);
    Set("M10", false);
    Cycles(1);
    EXPECT_TRUE(Bit("M44"));
}

TEST_F(McAxisTest, RefusalsCarryTheirErrorIds) {
    // Not powered.
    Set("M0", false);
    Cycles(1);
    EXPECT_TRUE(Bit("M41"));
    Set("M10", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_EQ(Word("D10"), Sim::AXERR_DISABLED);
    // No such axis, on a program of its own.
    InstructionRun other;
    ASSERT_EQ(other.Load("LD SM0\nMC_POWER K7 M1 M2 M3 D0\nEND"), QString());
    other.Engine().Axes().Configure({Sim::AxisConfig{}});
    ASSERT_EQ(other.Scan(1).code, Sim::OPERROR_NONE);
    EXPECT_EQ(other.Get({"M3", 'b', 0}), 1);
    EXPECT_EQ(other.Get({"D0", 'w', 0}), Sim::AXERR_NO_AXIS);
}

} // namespace

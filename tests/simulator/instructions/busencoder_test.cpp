// The bus encoder blocks on the encoder of axis 0 (10000 counts a unit) as the axis moves 2 units: the
// count follows its travel up or down, holds while it does not count, takes a preset and a reset.
#include "instructionrun.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kAxisCycleUs = 1000;

// M0 powers axis 0 and M10 moves it to D200; M1 lets encoder 0 count (mode in D20) into D0, M2 presets
// it to D22, M3 resets it; D30 shows its state.
constexpr const char* kProgram = "LD SM0\n"
                                 "MC_POWER K0 M100 M101 M102 D100\n"
                                 "LD M10\n"
                                 "MC_MOVEABSOLUTE K0 D200 100.0 0 0 0 0 0 M110 M111 M112 M113 D110\n"
                                 "LD M1\n"
                                 "ENC_COUNTER K0 D20 D0 M20 M21 M22 D2\n"
                                 "LD M2\n"
                                 "ENC_PRESET K0 D22 M30 M31 M32 D4\n"
                                 "LD M3\n"
                                 "ENC_RESET K0 M40 M41 M42 D6\n"
                                 "LD SM0\n"
                                 "ENC_READSTATUS K0 D30 M50 M51 M52 D8\n"
                                 "ENC_COUNTER K64 K0 D10 M60 M61 M62 D12\n"
                                 "END";

class BusEncoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(run.Load(kProgram).toStdString(), "");
        Sim::AxisConfig axis;
        axis.cycleUs = kAxisCycleUs;
        run.Engine().Axes().Configure({axis});
        Cycles(2);
    }
    // Moves the axis to a position and waits for it there.
    void MoveTo(double position) {
        run.Set({"D200", 'r', position});
        run.Set({"M10", 'b', 1});
        Cycles(3000);
        ASSERT_EQ(run.Get({"M110", 'b', 0}), 1);
        run.Set({"M10", 'b', 0});
        Cycles(2);
    }
    void Cycles(int n) { ASSERT_EQ(run.ScanOn(n, kAxisCycleUs).code, Sim::OPERROR_NONE); }
    void Set(const char* element, char type, double v) { run.Set({element, type, v}); }
    double Get(const char* element, char type = 'b') { return run.Get({element, type, 0}); }
    InstructionRun run{QStringLiteral("PX9")}; // the model with bus encoders
};

TEST_F(BusEncoderTest, CountFollowsTheAxisTravel) {
    struct Step {
        int mode;
        bool counting;
        double position;
        double count;
        double state;
    };
    Set("M1", 'b', 1);
    for (const Step& s : {Step{0, true, 2.0, 20000, 1}, Step{1, true, 1.5, 25000, 3},
                          Step{0, false, 3.0, 25000, 0}, Step{0, true, 2.0, 15000, 1}}) {
        Set("D20", 'w', s.mode);
        Set("M1", 'b', s.counting);
        Cycles(1);
        MoveTo(s.position);
        EXPECT_EQ(Get("D0", 'd'), s.count) << s.position;
        EXPECT_EQ(Get("D30", 'w'), s.state) << s.position;
        EXPECT_EQ(Get("M20"), s.counting);
    }
}

TEST_F(BusEncoderTest, PresetAndResetSetTheCount) {
    Set("M1", 'b', 1);
    Set("D22", 'd', -70000);
    Set("M2", 'b', 1);
    Cycles(1);
    EXPECT_EQ(Get("M30"), 1);
    MoveTo(1.0);
    EXPECT_EQ(Get("D0", 'd'), -60000);
    Set("M3", 'b', 1);
    Cycles(2); // the counter block runs before the reset: its Value shows it a scan later
    EXPECT_EQ(Get("M40"), 1);
    EXPECT_EQ(Get("D0", 'd'), 0);
}

TEST_F(BusEncoderTest, RefusesAnEncoderWithoutAxisAndAnUnknownMode) {
    EXPECT_EQ(Get("M62"), 1);
    EXPECT_EQ(Get("D12", 'w'), 1);
    Set("D20", 'w', 2);
    Set("M1", 'b', 1);
    Cycles(1);
    EXPECT_EQ(Get("M20"), 0);
    EXPECT_EQ(Get("M22"), 1);
    EXPECT_EQ(Get("D2", 'w'), 5);
}

} // namespace

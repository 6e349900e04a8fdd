// What a program sets on an axis besides its moves: the override, the parameters, the drive's outputs,
// and what it reads back: the torque of the simulated load and a position latched by a touch probe.
#include "poweredaxistest.h"

#include <gtest/gtest.h>

namespace {

// Axis 0 of the panes' defaults, powered by M0. M10 sets the override, M11 runs it at 100 units/s, M12
// arms the probe on X5, M13 writes parameter D300 as D302, M14 writes the drive's output 3 as M38.
constexpr const char* kSettingsProgram = "LD M0\n"
                                         "MC_POWER K0 M1 M2 M3 D0\n"
                                         "LD M10\n"
                                         "MC_SETOVERRIDE K0 0.5 1.0 1.0 M20 M21 M22 D10\n"
                                         "LD M11\n"
                                         "MC_MOVEVELOCITY K0 100.0 0 0 0 0 0 M23 M24 M25 M26 D11\n"
                                         "LD M12\n"
                                         "MC_TOUCHPROBE K0 K5 M30 0 0 D200 M31 M32 M33 M34 D12\n"
                                         "LD M13\n"
                                         "MC_SETAXISCONFIGPARA K0 D300 D302 M35 M36 M37 D13\n"
                                         "LD M14\n"
                                         "MC_WRITEDIGITALOUTPUT K0 K3 M38 M39 M40 M41 D14\n"
                                         "LD SM0\n"
                                         "MC_READVELOCITY K0 D100 - - - -\n"
                                         "MC_READACTUALTORQUE K0 D102 - - - -\n"
                                         "MC_READDIGITALOUTPUT K0 K3 M42 - - - -\n"
                                         "MC_GETOVERRIDE K0 D104 D106 D108 - - - -\n"
                                         "MC_READPOSITION K0 D110 - - - -\n"
                                         "END";

class AxisSettingsTest : public PoweredAxisTest {
protected:
    AxisSettingsTest() : PoweredAxisTest(kSettingsProgram) {}
};

TEST_F(AxisSettingsTest, OverrideScalesTheNextMoveAndTheLoadTakesTorque) {
    Set("M10", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_FLOAT_EQ(float(Real("D104")), 0.5f);
    Set("M11", true);
    // The ramp to 50 units/s with the jerk of 500 units/s³: 0.1 s in, 50 units/s² of 10000.
    Cycles(101);
    EXPECT_NEAR(Real("D102"), 5.0, 1e-2);
    Cycles(1000);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_NEAR(Real("D100"), 50.0, 1e-3);
    EXPECT_NEAR(Real("D102"), 0.0, 1e-9);
}

TEST_F(AxisSettingsTest, ParametersAndOutputs) {
    // Top speed 20 units/s: the move at 100 is held to it.
    run.Set({"D300", 'w', 1});
    run.Set({"D302", 'r', 20});
    Set("M13", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M35"));
    Set("M11", true);
    Cycles(1500);
    EXPECT_NEAR(Real("D100"), 20.0, 1e-3);
    // No parameter 9.
    Set("M13", false);
    run.Set({"D300", 'w', 9});
    Cycles(1);
    Set("M13", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M37"));
    EXPECT_EQ(run.Get({"D13", 'w', 0}), Sim::AXERR_PARAMETER);
    Set("M38", true);
    Set("M14", true);
    Cycles(2);
    EXPECT_TRUE(Bit("M39"));
    EXPECT_TRUE(Bit("M42"));
}

TEST_F(AxisSettingsTest, TouchProbeLatchesAtTheInputEdge) {
    Set("M11", true);
    Cycles(100);
    Set("M12", true);
    Cycles(100);
    EXPECT_TRUE(Bit("M32")); // armed: busy
    run.Set({"X5", 'b', 1});
    Cycles(1);
    const double at = Real("D110");
    EXPECT_TRUE(Bit("M31"));
    EXPECT_DOUBLE_EQ(Real("D200"), at);
    Cycles(100);
    EXPECT_DOUBLE_EQ(Real("D200"), at); // latched once
}

TEST_F(AxisSettingsTest, TorqueSpeedsTheLoadUpToTheLimit) {
    ASSERT_EQ(run.Load("LD M0\n"
                       "MC_POWER K0 M1 M2 M3 D0\n"
                       "LD M10\n"
                       "MC_TORQUECONTROL K0 D300 0 100.0 0 0 0 0 0 M20 M21 M22 M23 D10\n"
                       "LD SM0\n"
                       "MC_READVELOCITY K0 D100 - - - -\n"
                       "MC_READACTUALTORQUE K0 D102 - - - -\n"
                       "END")
                  .toStdString(),
              "");
    Sim::AxisConfig axis;
    axis.maxJerk = 1e6f;
    run.Engine().Axes().Configure({axis});
    Set("M0", true);
    Cycles(1);
    // Half the rated torque: 5000 units/s² of 10000, for 0.025 s up to 100 units/s.
    run.Set({"D300", 'r', 500});
    Set("M10", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M20")); // in torque
    Cycles(12);
    EXPECT_NEAR(Real("D102"), 500.0, 1e-3);
    Cycles(100);
    EXPECT_NEAR(Real("D100"), 100.0, 1e-3);
    EXPECT_NEAR(Real("D102"), 0.0, 1e-9);
    // No torque, no command.
    Set("M10", false);
    run.Set({"D300", 'r', 0});
    Cycles(1);
    Set("M10", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M23"));
    EXPECT_EQ(run.Get({"D10", 'w', 0}), Sim::AXERR_PARAMETER);
}

} // namespace

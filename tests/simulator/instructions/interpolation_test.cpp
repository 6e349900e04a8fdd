// Two axes of the panes' defaults interpolated together: every point of a line on the line, every point of
// a circle on the circle, each cycle, and the end reached on the path profile's time.
#include "poweredaxistest.h"

#include "motion/pathprofile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Axes 0 and 1 powered by M0; M10 runs the line to D200, D202; M11 the counter-clockwise circle to D204,
// D206 about D208, D210.
constexpr const char* kPathProgram =
    "LD M0\n"
    "MC_POWER K0 M1 M2 M3 D0\n"
    "MC_POWER K1 M4 M5 M6 D1\n"
    "LD M10\n"
    "MC_LINEAR K0 K1 D200 D202 50.0 0 0 0 M20 M21 M22 M23 D10\n"
    "LD M11\n"
    "MC_CIRCLE_CCW K0 K1 D204 D206 D208 D210 50.0 0 0 0 M24 M25 M26 M27 D11\n"
    "LD SM0\n"
    "MC_READPOSITION K0 D100 - - - -\n"
    "MC_READPOSITION K1 D102 - - - -\n"
    "END";

// The defaults' ramps at the blocks' 50 units/s.
constexpr motion::Ramps kPathSpeedRamps{50.0f, 10000.0f, 10000.0f, 500.0f};

class InterpolationTest : public PoweredAxisTest {
protected:
    InterpolationTest() : PoweredAxisTest(kPathProgram) {}
    void SetUp() override {
        PoweredAxisTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Bit("M1") && Bit("M4"));
    }
    double X() { return run.Get({"D100", 'r', 0}); }
    double Y() { return run.Get({"D102", 'r', 0}); }
};

TEST_F(InterpolationTest, LinePointsLieOnTheLine) {
    run.Set({"D200", 'r', 30});
    run.Set({"D202", 'r', 40});
    Set("M10", true);
    Cycles(1);
    motion::PathProfile planned;
    ASSERT_TRUE(planned.PlanLine({0, 0, 0}, {30, 40, 0}, 0, kPathSpeedRamps));
    const int cycles = int(std::ceil(planned.Duration() * 1000));
    for (int c = 1; c < cycles; ++c) {
        Cycles(1);
        ASSERT_NEAR(4 * X() - 3 * Y(), 0.0, 1e-4) << c;
        ASSERT_NEAR(X(), planned.At(c / 1000.0)[0], 1e-4) << c;
        ASSERT_FALSE(Bit("M20")) << c;
    }
    Cycles(1);
    EXPECT_TRUE(Bit("M20"));
    EXPECT_DOUBLE_EQ(X(), 30.0);
    EXPECT_DOUBLE_EQ(Y(), 40.0);
}

TEST_F(InterpolationTest, CirclePointsLieOnTheCircle) {
    // A whole turn about (10, 0) from (0, 0), which is its end.
    run.Set({"D208", 'r', 10});
    Set("M11", true);
    Cycles(1);
    motion::PathProfile planned;
    ASSERT_TRUE(planned.PlanArc({0, 0, 0}, {0, 0, 0}, {10, 0, 0}, false, 0, kPathSpeedRamps, 1e-3));
    EXPECT_NEAR(planned.Length(), 20 * M_PI, 1e-9);
    const int cycles = int(std::ceil(planned.Duration() * 1000));
    double lowest = 0;
    for (int c = 1; c < cycles; ++c) {
        Cycles(1);
        // Within the single-precision registers' resolution.
        ASSERT_NEAR(std::hypot(X() - 10, Y()), 10.0, 1e-5) << c;
        lowest = std::min(lowest, Y());
    }
    EXPECT_NEAR(lowest, -10.0, 1e-3); // counter-clockwise from the left: down first
    Cycles(1);
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(X(), 0.0, 1e-9);
    EXPECT_NEAR(Y(), 0.0, 1e-9);
}

TEST_F(InterpolationTest, AnEndOffTheCircleIsRefused) {
    run.Set({"D204", 'r', 5});
    run.Set({"D208", 'r', 10});
    Set("M11", true);
    Cycles(1);
    EXPECT_TRUE(Bit("M27"));
    EXPECT_EQ(run.Get({"D11", 'w', 0}), Sim::AXERR_PARAMETER);
}

TEST_F(InterpolationTest, CircleInSpacePassesItsPoints) {
    // From (0, 0, 0) through (0, 10, 10) to (0, 0, 20): about (0, 0, 10) in the plane x = 0.
    ASSERT_EQ(run.Load("LD SM0\n"
                       "MC_POWER K0 M1 M2 M3 D0\n"
                       "MC_POWER K1 M4 M5 M6 D1\n"
                       "MC_POWER K2 M7 M8 M9 D2\n"
                       "LD M11\n"
                       "MC_MOVETHREEDIMENSIONALCIRCULAR K0 K1 K2 0 10.0 10.0 0 0 20.0 50.0 0 0 0 M24 M25 M26 "
                       "M27 D11\n"
                       "LD SM0\n"
                       "MC_READPOSITION K0 D100 - - - -\n"
                       "MC_READPOSITION K1 D102 - - - -\n"
                       "MC_READPOSITION K2 D104 - - - -\n"
                       "END")
                  .toStdString(),
              "");
    Cycles(1);
    Set("M11", true);
    double highest = 0;
    for (int c = 0; c < 2000 && !Bit("M24"); ++c) {
        Cycles(1);
        const double z = run.Get({"D104", 'r', 0});
        ASSERT_NEAR(X(), 0.0, 1e-9) << c;
        ASSERT_NEAR(std::hypot(Y(), z - 10), 10.0, 1e-4) << c;
        highest = std::max(highest, Y());
    }
    EXPECT_TRUE(Bit("M24"));
    EXPECT_NEAR(highest, 10.0, 1e-3);
    EXPECT_NEAR(run.Get({"D104", 'r', 0}), 20.0, 1e-9);
}

} // namespace

// Axis moves built from the planner's ramps: worked values, the speed taken over from a move before, and the
// continuity of the samples.

#include "motion/moveprofile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using motion::MoveProfile;
using motion::Ramps;

constexpr Ramps kRamps{100.0f, 1000.0f, 1000.0f, 10000.0f};

TEST(PlannerIntegralTest, AreaUnderBothDirections) {
    profileplanner::Channel rising, falling;
    ASSERT_EQ(profileplanner::Plan(rising, 0, 4, 20, 4, 20, 1000), 0);
    ASSERT_EQ(profileplanner::Plan(falling, 1000, 4, 20, 4, 20, 0), 0);
    const struct {
        double t, rising, falling;
    } cases[] = {{0, 0, 0}, {5, 4.0 * 125 / 6, 5000 - 4.0 * 125 / 6}, {55, 27500, 27500}, {80, 52500, 27500}};
    for (const auto& c : cases) {
        EXPECT_NEAR(profileplanner::Integral(rising, c.t), c.rising, 1e-3) << c.t;
        EXPECT_NEAR(profileplanner::Integral(falling, c.t), c.falling, 1e-3) << c.t;
    }
}

// Every sample lies within the speed reached of the one a millisecond before, and the speed within the
// acceleration's change: no jumps anywhere along the move.
void ExpectContinuous(const MoveProfile& move, double until) {
    motion::Sample before = move.At(0);
    for (double t = 0.001; t < until; t += 0.001) {
        const motion::Sample now = move.At(t);
        ASSERT_LE(std::abs(now.position - before.position), 100.0 * 0.001 + 1e-3) << t;
        ASSERT_LE(std::abs(now.velocity - before.velocity), 1000.0 * 0.001 + 1e-2) << t;
        before = now;
    }
}

TEST(MoveProfileTest, LongMoveRampsHoldsAndStopsAtTarget) {
    MoveProfile move;
    ASSERT_TRUE(move.PlanPosition(0, 0, 1000, kRamps));
    // Each ramp: V/A + A/J = 0.2 s over 10 units; the rest at 100 units/s.
    EXPECT_NEAR(move.Duration(), 0.2 + 9.8 + 0.2, 1e-4);
    EXPECT_NEAR(move.At(0.2).position, 10.0, 1e-3);
    EXPECT_NEAR(move.At(5.0).velocity, 100.0, 1e-3);
    EXPECT_NEAR(move.At(0.1).acceleration, 1000.0, 1.0);
    EXPECT_DOUBLE_EQ(move.At(move.Duration()).position, 1000.0);
    EXPECT_NEAR(move.At(move.Duration() - 1e-6).position, 1000.0, 1e-3);
    EXPECT_DOUBLE_EQ(move.At(20).velocity, 0.0);
    ExpectContinuous(move, move.Duration() + 0.01);
}

TEST(MoveProfileTest, ShortMoveNeverReachesItsSpeed) {
    MoveProfile move;
    ASSERT_TRUE(move.PlanPosition(5, 0, 4, kRamps));
    double fastest = 0;
    for (double t = 0; t < move.Duration(); t += 0.001)
        fastest = std::max(fastest, std::abs(move.At(t).velocity));
    EXPECT_GT(fastest, 0.0);
    EXPECT_LT(fastest, 100.0);
    EXPECT_NEAR(move.At(move.Duration() - 1e-6).position, 4.0, 1e-4);
    ExpectContinuous(move, move.Duration() + 0.01);
}

TEST(MoveProfileTest, MoveTakesOverTheSpeedItFinds) {
    // Moving away from the new target: it stops first and comes back.
    MoveProfile back;
    ASSERT_TRUE(back.PlanPosition(500, 100, 0, kRamps));
    EXPECT_NEAR(back.At(0).velocity, 100.0, 1e-9);
    EXPECT_NEAR(back.At(0.2).position, 510.0, 1e-3);
    EXPECT_NEAR(back.At(back.Duration() - 1e-6).position, 0.0, 1e-3);
    ExpectContinuous(back, back.Duration());
    // Going on in the same direction at full speed: no ramp up.
    MoveProfile on;
    ASSERT_TRUE(on.PlanPosition(0, 100, 100, kRamps));
    EXPECT_NEAR(on.Duration(), 0.9 + 0.2, 1e-4);
    ExpectContinuous(on, on.Duration());
}

TEST(MoveProfileTest, VelocityAndStopPlans) {
    MoveProfile turn;
    ASSERT_TRUE(turn.PlanVelocity(0, 50, -50, kRamps));
    EXPECT_TRUE(turn.Holds());
    EXPECT_NEAR(turn.At(0).velocity, 50.0, 1e-9);
    EXPECT_NEAR(turn.At(10).velocity, -50.0, 1e-9);
    ExpectContinuous(turn, 1.0);
    MoveProfile stop;
    ASSERT_TRUE(stop.PlanStop(0, 100, kRamps));
    EXPECT_NEAR(stop.Duration(), 0.2, 1e-4);
    EXPECT_NEAR(stop.At(1).position, 10.0, 1e-3);
    MoveProfile refused;
    EXPECT_FALSE(refused.PlanPosition(0, 0, 10, Ramps{100.0f, 0.0f, 1000.0f, 1000.0f}));
    EXPECT_DOUBLE_EQ(refused.At(1).position, 0.0);
}

} // namespace

// Interpolated paths: the way round an arc takes, a helix's rise, and the refusals.

#include "motion/pathprofile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using motion::PathProfile;

// A ramp to full speed takes 10/100 + 100/1000 = 0.2 s and covers 1 unit, so a path from rest to
// rest reaches speed 10 only if it is longer than 2 units.
constexpr motion::Ramps kPathRamps{10.0f, 100.0f, 100.0f, 1000.0f};

// From (10, 0) to (0, -10) about the origin, clockwise is a quarter turn, 10 · π/2 = 5π, with its
// middle at -45 degrees. The other way is three quarters, 15π, with its middle at 135 degrees.
TEST(PathProfileTest, ArcsGoTheirWayRound) {
    const struct {
        bool clockwise;
        double length;
        double midX, midY;
    } cases[] = {{true, 5 * std::numbers::pi, std::sqrt(50.0), -std::sqrt(50.0)},
                 {false, 15 * std::numbers::pi, -std::sqrt(50.0), std::sqrt(50.0)}};
    for (const auto& c : cases) {
        PathProfile arc;
        ASSERT_TRUE(arc.PlanArc({10, 0, 0}, {0, -10, 0}, {0, 0, 0}, c.clockwise, 0, kPathRamps, 1e-3));
        EXPECT_NEAR(arc.Length(), c.length, 1e-9) << c.clockwise;
        // The profile is symmetric: half its time is half its way.
        const motion::Point mid = arc.At(arc.Duration() / 2);
        EXPECT_NEAR(mid[0], c.midX, 1e-6) << c.clockwise;
        EXPECT_NEAR(mid[1], c.midY, 1e-6) << c.clockwise;
        const motion::Point end = arc.At(arc.Duration());
        // The end is compared far more tightly than the middle: the path has to finish on the
        // given point, not on one rounded through the angle.
        EXPECT_DOUBLE_EQ(end[0], 0.0);
        EXPECT_DOUBLE_EQ(end[1], -10.0);
    }
}

TEST(PathProfileTest, HelixRisesAndLineKeepsItsDirection) {
    PathProfile helix;
    // Start and end share x and y, which counts as one full turn and not as no turn. The length is
    // the hypotenuse of the circumference 2π and the rise 5, about 8.03.
    ASSERT_TRUE(helix.PlanArc({1, 0, 0}, {1, 0, 5}, {0, 0, 0}, false, 0, kPathRamps, 1e-3));
    EXPECT_NEAR(helix.Length(), std::hypot(2 * std::numbers::pi, 5.0), 1e-9);
    motion::Point v{};
    const motion::Point mid = helix.At(helix.Duration() / 2, &v);
    EXPECT_NEAR(mid[0], -1.0, 1e-6);
    EXPECT_NEAR(mid[2], 2.5, 1e-6);
    EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 10.0, 1e-3); // the path speed at the top
    PathProfile line;
    ASSERT_TRUE(line.PlanLine({0, 0, 0}, {3, 4, 0}, 0, kPathRamps));
    const motion::Point d = line.StartDirection();
    EXPECT_DOUBLE_EQ(d[0], 0.6);
    EXPECT_DOUBLE_EQ(d[1], 0.8);
}

TEST(PathProfileTest, CircleThroughThreePointsInSpaceAndExtraTurns) {
    // The circle through the three unit points lies in x + y + z = 1 about (1/3, 1/3, 1/3).
    PathProfile circle;
    ASSERT_TRUE(circle.PlanCircleThrough({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0, kPathRamps));
    // The distance from the centre to (1, 0, 0) is √(4/9 + 1/9 + 1/9) = √(2/3). The three points
    // lie 120 degrees apart, so going through the second to the third makes 240 degrees, or 4π/3.
    const double r = std::sqrt(2.0 / 3.0);
    EXPECT_NEAR(circle.Length(), r * 4 * std::numbers::pi / 3, 1e-9); // two thirds of the way round
    bool passedAux = false;
    // The path is about 3.42 long and takes about 0.54 s, so one step covers at most 0.027 units.
    // Some sample must then come within 0.05 of the middle point.
    for (double t = 0; t < circle.Duration(); t += circle.Duration() / 200) {
        const motion::Point p = circle.At(t);
        ASSERT_NEAR(p[0] + p[1] + p[2], 1.0, 1e-9) << t;
        ASSERT_NEAR(std::hypot(p[0] - 1.0 / 3, p[1] - 1.0 / 3, p[2] - 1.0 / 3), r, 1e-9) << t;
        passedAux = passedAux || std::hypot(p[0], p[1] - 1, p[2]) < 0.05;
    }
    EXPECT_TRUE(passedAux);
    PathProfile spiral;
    // The last argument adds a whole turn to the quarter: 450 degrees at radius 10, with the rise
    // of 4 spread over all of it.
    ASSERT_TRUE(spiral.PlanArc({10, 0, 0}, {0, -10, 4}, {0, 0, 0}, true, 0, kPathRamps, 1e-3, 1));
    EXPECT_NEAR(spiral.Length(), std::hypot(10 * (std::numbers::pi / 2 + 2 * std::numbers::pi), 4.0), 1e-9);
    // Three points on one straight line determine no circle.
    EXPECT_FALSE(spiral.PlanCircleThrough({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, 0, kPathRamps));
}

TEST(PathProfileTest, RefusesPathsItCannotTravel) {
    PathProfile path;
    // Start and end coincide, so the line has no direction to travel in.
    EXPECT_FALSE(path.PlanLine({1, 1, 0}, {1, 1, 0}, 0, kPathRamps));
    EXPECT_FALSE(path.PlanArc({10, 0, 0}, {0, 9, 0}, {0, 0, 0}, true, 0, kPathRamps, 1e-3)); // off the circle
    EXPECT_FALSE(path.PlanArc({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, 0, kPathRamps, 1e-3));  // no radius
}

} // namespace

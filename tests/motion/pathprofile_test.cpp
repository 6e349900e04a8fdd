// Interpolated paths: the way round an arc takes, a helix's rise, and the refusals.

#include "motion/pathprofile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using motion::PathProfile;

constexpr motion::Ramps kPathRamps{10.0f, 100.0f, 100.0f, 1000.0f};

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
        EXPECT_DOUBLE_EQ(end[0], 0.0);
        EXPECT_DOUBLE_EQ(end[1], -10.0);
    }
}

TEST(PathProfileTest, HelixRisesAndLineKeepsItsDirection) {
    PathProfile helix;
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

TEST(PathProfileTest, RefusesPathsItCannotTravel) {
    PathProfile path;
    EXPECT_FALSE(path.PlanLine({1, 1, 0}, {1, 1, 0}, 0, kPathRamps));
    EXPECT_FALSE(path.PlanArc({10, 0, 0}, {0, 9, 0}, {0, 0, 0}, true, 0, kPathRamps, 1e-3)); // off the circle
    EXPECT_FALSE(path.PlanArc({0, 0, 0}, {0, 0, 0}, {0, 0, 0}, true, 0, kPathRamps, 1e-3));  // no radius
}

} // namespace

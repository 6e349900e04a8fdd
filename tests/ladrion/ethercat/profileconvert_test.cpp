// The S-curve conversion both ways and the preview's points, against values computed by hand.

#include "ladrion/ethercat/profileconvert.h"
#include "ladrion/ethercat/profilepoints.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the arithmetic between a profile given by times and smoothing (mode 0) and one given
// directly by acceleration, deceleration and jerk (mode 1), then the motor speed conversion and
// the points of the preview curve. The profile tests change a few fields of a fresh
// tagAccDecConvert, run RecalculateProfile, which rewrites the struct in place, and compare the
// other fields. With speed V, time T and smoothing s as a fraction, the expected acceleration and
// jerk follow A = (1 + s) V / T and J = A x A / (s V).
TEST(ProfileConvertTest, DefaultsByTimesAndTheSameDirectly) {
    tagAccDecConvert p;
    RecalculateProfile(p, true);
    EXPECT_DOUBLE_EQ(p.dAcc, 2000.0);
    EXPECT_DOUBLE_EQ(p.dJerk, 4000.0);
    EXPECT_DOUBLE_EQ(p.dDec, 2000.0);
    EXPECT_DOUBLE_EQ(p.dDecTime, 1.0);
    EXPECT_DOUBLE_EQ(p.dDecSmooth, 100.0);

    tagAccDecConvert direct;
    direct.nMode = 1;
    // In mode 1 these four are results, so the odd 3.0 and 20.0 must be overwritten. A 2000 and J
    // 4000 give blends of 2000 / 4000 = 0.5 each, which fill the whole time of 1.0, hence 100 %.
    direct.dAccTime = direct.dDecTime = 3.0;
    direct.dAccSmooth = direct.dDecSmooth = 20.0;
    RecalculateProfile(direct, true);
    EXPECT_DOUBLE_EQ(direct.dAccTime, 1.0);
    EXPECT_DOUBLE_EQ(direct.dAccSmooth, 100.0);
    EXPECT_DOUBLE_EQ(direct.dDecTime, 1.0);
    EXPECT_DOUBLE_EQ(direct.dDecSmooth, 100.0);
    EXPECT_DOUBLE_EQ(direct.dJerk, 4000.0);
}

TEST(ProfileConvertTest, DirectValuesBeyondTheSpeedFallBackToTimes) {
    tagAccDecConvert p;
    p.nMode = 1;
    p.dAcc = 3000.0; // 3000^2 / 4000 = 2250 > 1000
    RecalculateProfile(p, true);
    // The times still hold 1.0 and 100 %, so they decide instead: (1 + 1) x 1000 / 1.0 = 2000.
    EXPECT_DOUBLE_EQ(p.dAcc, 2000.0);
    EXPECT_DOUBLE_EQ(p.dJerk, 4000.0);

    // A direct deceleration whose smoothing would pass 100 % is held there.
    tagAccDecConvert steep;
    steep.nMode = 1;
    steep.dDec = 4000.0;
    RecalculateProfile(steep, true);
    // Unlimited, the formula used for the acceleration would give a time of 1.25 and 400 %. Held
    // at 100 %, the time becomes 2 x 1000 / 4000 = 0.5.
    EXPECT_DOUBLE_EQ(steep.dDecSmooth, 100.0);
    EXPECT_DOUBLE_EQ(steep.dDecTime, 0.5);

    tagAccDecConvert same;
    same.nMode = 1;
    same.bDecEqualAcc = 1;
    same.dAcc = 1000.0; // Ta = (1000 - 250) / 1000 + 0.5 = 1.25, sa = (1000 / 800 - 1) x 100 = 25
    RecalculateProfile(same, true);
    EXPECT_DOUBLE_EQ(same.dAccTime, 1.25);
    EXPECT_DOUBLE_EQ(same.dAccSmooth, 25.0);
    // With bDecEqualAcc set, the deceleration takes over the acceleration's three results instead
    // of its own default of 2000.
    EXPECT_DOUBLE_EQ(same.dDec, 1000.0);
    EXPECT_DOUBLE_EQ(same.dDecTime, 1.25);
    EXPECT_DOUBLE_EQ(same.dDecSmooth, 25.0);
}

TEST(ProfileConvertTest, NoSmoothingIsTheLeastAndAStiffJerk) {
    tagAccDecConvert p;
    p.dAccSmooth = 0;
    p.dDecSmooth = 0;
    RecalculateProfile(p, false);
    // The jerk divides by the smoothing, so 0 is raised to the least value. That is 0.0001 as a
    // fraction: A = 1.0001 x 1000 / 1.0 = 1000.1, and the jerk's divisor is 0.0001 x 1000 = 0.1.
    EXPECT_DOUBLE_EQ(p.dAccSmooth, kLeastSmoothing);
    EXPECT_DOUBLE_EQ(p.dAcc, 1000.1);
    EXPECT_NEAR(p.dJerk, 1000.1 * 1000.1 / 0.1, 1e-3);
}

TEST(ProfileConvertTest, ADecelerationBeyondTheJerkIsLimited) {
    // J 4000 and V 1000 allow D = 2000; Td 0.8 at 100 % asks for 2500.
    tagAccDecConvert slid;
    slid.dDecTime = 0.8;
    // The second argument decides which value gives way at the limit sqrt(4000 x 1000) = 2000.
    // False keeps the smoothing at 100 %, so the time becomes 2 x 1000 / 2000 = 1.0.
    RecalculateProfile(slid, false);
    EXPECT_DOUBLE_EQ(slid.dDec, 2000.0);
    EXPECT_DOUBLE_EQ(slid.dDecTime, 1.0) << "after a slider move the time grows";
    EXPECT_DOUBLE_EQ(slid.dDecSmooth, 100.0);

    tagAccDecConvert edited;
    edited.dDecTime = 0.8;
    // True keeps the entered time, so the smoothing follows from it: 2000 x 0.8 / 1000 - 1 = 0.6.
    RecalculateProfile(edited, true);
    EXPECT_DOUBLE_EQ(edited.dDec, 2000.0);
    EXPECT_DOUBLE_EQ(edited.dDecTime, 0.8);
    EXPECT_NEAR(edited.dDecSmooth, 60.0, 1e-9) << "after an edit the smoothing shrinks";

    // Td 0.5 would leave no smoothing at all: the least, and the time to reach V at D.
    tagAccDecConvert none;
    none.dDecTime = 0.5;
    RecalculateProfile(none, true);
    EXPECT_DOUBLE_EQ(none.dDecSmooth, kLeastSmoothing);
    EXPECT_DOUBLE_EQ(none.dDecTime, 1.0001 * 1000.0 / 2000.0);
}

TEST(ProfileConvertTest, AStoredZeroLeavesEveryValueFiniteAndNamesIt) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int mode;
        // The field to spoil, as a pointer to member. UnusableProfileValue answers in the same
        // type, so one value serves both to set the field and to check the answer.
        double tagAccDecConvert::*zeroed;
        double zero;
    } cases[] = {
        {0, &tagAccDecConvert::dTargetSpeed, 0}, {1, &tagAccDecConvert::dTargetSpeed, 0},
        {0, &tagAccDecConvert::dAccTime, 0},     {0, &tagAccDecConvert::dDecTime, -1},
        {1, &tagAccDecConvert::dAcc, 0},         {1, &tagAccDecConvert::dJerk, 0},
        {1, &tagAccDecConvert::dDec, nan},
    };
    for (const auto& c : cases) {
        tagAccDecConvert p;
        p.nMode = c.mode;
        p.*c.zeroed = c.zero;
        // Every case gets a usable jerk, so that the spoiled field is the one to be named. This
        // line runs after the field is spoiled and must therefore put the bad value back when the
        // jerk itself is the case.
        p.dJerk = c.zeroed == &tagAccDecConvert::dJerk ? c.zero : 4000.0;
        // Asked before the recalculation, which replaces the values it is to judge.
        EXPECT_EQ(UnusableProfileValue(p), c.zeroed);
        RecalculateProfile(p, true);
        for (double value : {p.dTargetSpeed, p.dMotorSpeed, p.dAccTime, p.dDecTime, p.dAccSmooth,
                             p.dDecSmooth, p.dAcc, p.dDec, p.dJerk})
            EXPECT_TRUE(std::isfinite(value)) << c.mode << " " << c.zero;
    }
    // A deceleration the profile does not use is not looked at.
    tagAccDecConvert same;
    same.bDecEqualAcc = 1;
    same.dDecTime = 0;
    EXPECT_EQ(UnusableProfileValue(same), nullptr);
}

TEST(ProfileConvertTest, MotorSpeedBothWays) {
    EXPECT_DOUBLE_EQ(MotorSpeedOf(1000.0, 1.0f, 1.0f, 1.0f), 60000.0);
    // Motor speed is speed x 60 x third argument / (second x fourth): 1000 x 60 x 2 / 10 = 12000.
    // The last line runs it backwards: 3000 x 5 x 4 / 60 = 1000.
    EXPECT_DOUBLE_EQ(MotorSpeedOf(1000.0, 10.0f, 2.0f, 1.0f), 12000.0);
    EXPECT_DOUBLE_EQ(UnitSpeedOf(12000.0, 10.0f, 2.0f, 1.0f), 1000.0);
    EXPECT_DOUBLE_EQ(UnitSpeedOf(3000.0, 5.0f, 1.0f, 4.0f), 1000.0);
}

TEST(ProfilePointsTest, EachPhaseHasItsKnotsAndTwoBlends) {
    tagAccDecConvert p;
    p.dAccSmooth = 50.0;
    RecalculateProfile(p, true);
    const std::vector<tagCamLine> up = AccelerationPoints(p);
    const std::vector<tagCamLine> down = DecelerationPoints(p);
    // One start knot, 51 blend points, one middle knot and 51 more blend points make 104, which
    // puts the middle knot at index 52.
    ASSERT_EQ(up.size(), 104u);
    ASSERT_EQ(down.size(), 104u);
    EXPECT_DOUBLE_EQ(up.front().dSlave, 0.0);
    EXPECT_DOUBLE_EQ(up.front().dRatio, 1.0);
    EXPECT_DOUBLE_EQ(up.back().dMaster, p.dAccTime);
    EXPECT_DOUBLE_EQ(up.back().dSlave, p.dTargetSpeed);
    // dRatio carries the sign of the jerk: 1 while the slope rises, 0 at the constant peak, -1
    // while it falls. A deceleration runs through the signs the other way and so ends at 1.
    EXPECT_DOUBLE_EQ(up.back().dRatio, -1.0);
    // The point between the blends holds the peak without jerk.
    EXPECT_DOUBLE_EQ(up[52].dSlope, p.dAcc);
    EXPECT_DOUBLE_EQ(up[52].dRatio, 0.0);
    EXPECT_DOUBLE_EQ(down.front().dSlave, p.dTargetSpeed);
    EXPECT_DOUBLE_EQ(down[52].dSlope, -p.dDec);
    EXPECT_DOUBLE_EQ(down.back().dSlave, 0.0);
    EXPECT_DOUBLE_EQ(down.back().dRatio, 1.0);
}

struct BlendCase {
    double x1, y1, m1;
    double half; // y at u = 0.5
};

TEST(ProfilePointsTest, BlendFormulaAtItsEndsAndMiddle) {
    // 100 %: the knot (0.5, 500, 2000); 50 %: (0.25, 125, 1500); both from standstill.
    for (const BlendCase& c :
         {BlendCase{0.5, 500.0, 2000.0, 93.75}, BlendCase{0.25, 125.0, 1500.0, 3.90625}}) {
        std::vector<tagCamLine> points(1);
        // The middle values follow from y1 / 2 - 5/32 x m1 x x1: 250 - 156.25 = 93.75 and 62.5 -
        // 58.59375 = 3.90625.
        AppendBlend(points, c.x1, c.y1, c.m1, 1.0);
        ASSERT_EQ(points.size(), 52u);
        EXPECT_DOUBLE_EQ(points[1].dMaster, 0.0) << "u = 0 repeats the start";
        EXPECT_DOUBLE_EQ(points[1].dSlave, 0.0);
        // Index 0 is the start already in the list and u advances by 1/50 per point, so u = 0.5
        // lies at 26 and u = 1 at 51.
        EXPECT_DOUBLE_EQ(points[26].dMaster, c.x1 / 2);
        EXPECT_NEAR(points[26].dSlave, c.half, 1e-9);
        EXPECT_DOUBLE_EQ(points[26].dSlope, c.m1 / 2);
        EXPECT_NEAR(points[51].dSlave, c.y1, 1e-9);
        EXPECT_DOUBLE_EQ(points[51].dSlope, c.m1);
        EXPECT_DOUBLE_EQ(points[51].dRatio, 1.0);
    }
    std::vector<tagCamLine> points(1);
    points[0].dMaster = 1.0;
    // The first knot lies exactly at the last point, the second before it. Both must be refused,
    // as neither leaves a span to blend over.
    AppendBlend(points, 1.0, 5.0, 0.0, 1.0);
    AppendBlend(points, 0.5, 5.0, 0.0, 1.0);
    EXPECT_EQ(points.size(), 1u) << "a knot not after the last point adds nothing";
}

} // namespace

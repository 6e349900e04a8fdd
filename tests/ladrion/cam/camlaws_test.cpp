// The segment laws against their closed forms: end points and end speeds, the rest-to-rest peaks over a
// unit segment, scaling, the samplers' counts and tie rule, and the editor's density.

#include "ladrion/cam/camlaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Feeds pairs of hand-built points to the law functions and compares the results with numbers
// worked out from formulas, with no dialog or project involved. A segment is two points made by P,
// and its law comes from the shape code on the second one. Direct calls check slave, speed and
// acceleration at chosen masters, while the samplers are judged by what they append to a vector
// and leave in a CamExtremes. The LawCase rows share one loop, which scales measured peaks back to
// a unit segment before ExpectRelative compares them.
constexpr double kPi = 3.141592653589793;

// The shape and ratio belong to the segment that ends at this point, so they have no effect on a
// point used as a segment's start. The speed counts on both sides, for the laws that read it.
tagCamLine P(double master, double slave, double speed = 0, quint8 shape = 0, double ratio = 0) {
    tagCamLine p;
    p.dMaster = master;
    p.dSlave = slave;
    p.dSlope = speed;
    p.byShape = shape;
    p.dRatio = ratio;
    return p;
}

using Sampler =
    std::function<void(const tagCamLine&, tagCamLine&, std::vector<CamEvalPoint>&, CamExtremes&, int)>;

// Peaks are stated for a slave rise of 1 over a master length of 1, starting at rest. The
// tolerance goes to ExpectRelative.
struct LawCase {
    const char* name;
    quint8 shape;
    double ratio;
    double peakSpeed;
    double maxAccel;
    double minAccel;
    double tolerance;
};

// The tolerance is relative for expected values above 1 and absolute below, so an expected 0 still
// leaves some room. For example, 9.375 with 1e-6 allows 9.375e-6, while 0 with 1e-9 allows 1e-9.
void ExpectRelative(double actual, double expected, double tolerance, const char* what, const char* law) {
    const double scale = std::max(1.0, std::abs(expected));
    EXPECT_NEAR(actual, expected, tolerance * scale) << law << " " << what;
}

TEST(CamLawsTest, EveryLawPassesItsEndPointsWithItsEndSpeeds) {
    const tagCamLine p0 = P(10, 5, 0.3);
    for (quint8 shape : {1, 2, 6, 7, 8, 9, 10, 11}) {
        // Every shape gets the same stored speeds, 0.3 and 0.7, so a law that ignores them must
        // show its own end speeds instead.
        const tagCamLine p1 = P(30, 25, 0.7, shape);
        const CamEvalPoint start = CamEvaluate(p0, p1, p0.dMaster);
        const CamEvalPoint end = CamEvaluate(p0, p1, p1.dMaster);
        EXPECT_NEAR(start.dSlave, 5, 1e-9) << int(shape);
        EXPECT_NEAR(end.dSlave, 25, 1e-9) << int(shape);
        const bool given = shape == 1 || shape == 2;
        EXPECT_NEAR(start.dSpeed, given || shape == 11 ? 0.3 : 0, 1e-9) << int(shape);
        // The constant-jerk law makes its own end speed: 2·dY/D − vs.
        const double endSpeed = given ? 0.7 : shape == 11 ? 2 * 20.0 / 20 - 0.3 : 0;
        // Shapes 1 and 2 end at the stored 0.7 and shape 11 at 2 * 20 / 20 - 0.3 = 1.7; the others
        // come to rest.
        EXPECT_NEAR(end.dSpeed, endSpeed, 1e-9) << int(shape);
    }
    const tagCamLine quintic = P(30, 25, 0.7, 1);
    EXPECT_NEAR(CamQuinticSegment(p0, quintic, 10).dAccel, 0, 1e-12);
    EXPECT_NEAR(CamQuinticSegment(p0, quintic, 30).dAccel, 0, 1e-12);
    // The cubic between equal speeds along the chord is that straight line.
    for (double x : {0.0, 2.5, 7.0, 10.0}) {
        const CamEvalPoint c = CamCubicSegment(P(0, 0, 1), P(10, 10, 1, 2), x);
        EXPECT_NEAR(c.dSlave, x, 1e-12);
        EXPECT_NEAR(c.dSpeed, 1, 1e-12);
        EXPECT_NEAR(c.dAccel, 0, 1e-12);
    }
    // The quintic rest to rest: the worked numbers.
    const CamEvalPoint mid = CamQuinticSegment(P(0, 0), P(100, 50, 0, 1), 50);
    // Halfway, half of the rise of 50 is done, and the speed is the unit peak 15/8 times the mean
    // slope 50/100, which is 0.9375.
    EXPECT_NEAR(mid.dSlave, 25, 1e-12);
    EXPECT_NEAR(mid.dSpeed, 0.9375, 1e-12);
}

TEST(CamLawsTest, RestToRestPeaksOverAUnitSegmentMatchTheClosedForms) {
    const double r3 = std::sqrt(3.0);
    // The constant-jerk rows follow 4 / (1 + r) for the highest acceleration: 4 at r = 0 and about
    // 2.667 at r = 0.5. Shapes 9 and 10 mirror each other, so their acceleration limits trade
    // places with the sign changed.
    const LawCase cases[] = {
        {"quintic", 1, 0, 15.0 / 8, 10 / r3, -10 / r3, 1e-6},
        {"cubic", 2, 0, 1.5, 6, -6, 1e-6},
        {"blended line", 6, 0, 1.25, 75.0 / 8, -75.0 / 8, 1e-6},
        {"constant acceleration", 7, 0, 2, 4, -4, 1e-6},
        {"harmonic", 8, 0, kPi / 2, kPi * kPi / 2, -kPi * kPi / 2, 1e-6},
        {"squared half-cosine", 9, 0, 3 * r3 * kPi / 8, 9 * kPi * kPi / 16, -kPi * kPi, 1e-6},
        {"complement", 10, 0, 3 * r3 * kPi / 8, kPi * kPi, -9 * kPi * kPi / 16, 1e-6},
        {"constant jerk r=0", 11, 0, 2, 4, 0, 1e-9},
        {"constant jerk r=0.5", 11, 0.5, 2, 4 / 1.5, 0, 1e-9},
    };
    for (const LawCase& law : cases) {
        for (double D : {1.0, 250.0}) {
            // The second segment both stretches and falls, so scaling and sign are tested
            // together. With D = 250 and dY = -40 the unit of speed is -0.16 and that of
            // acceleration -0.00064; the quintic's peak speed of -0.3 divided by -0.16 gives 1.875
            // again.
            const double dY = D == 1 ? 1 : -40;
            tagCamLine p1 = P(D, dY, 0, law.shape, law.ratio);
            std::vector<CamEvalPoint> samples;
            CamExtremes e;
            // The extremes are taken from samples, so a peak between two of them is slightly
            // missed. 100000 steps keep that error within the 1e-6 of the table.
            CamSampleSegment(P(0, 0), p1, samples, e, 100000);
            const double v = dY / D;
            const double a = dY / (D * D);
            // A falling table swaps maximum and minimum.
            const double peak = dY > 0 ? e.speedMax.dValue : e.speedMin.dValue;
            const double top = dY > 0 ? e.accelMax.dValue : e.accelMin.dValue;
            const double bottom = dY > 0 ? e.accelMin.dValue : e.accelMax.dValue;
            ExpectRelative(peak / v, law.peakSpeed, law.tolerance, "peak speed", law.name);
            ExpectRelative(top / a, law.maxAccel, law.tolerance, "max acceleration", law.name);
            ExpectRelative(bottom / a, law.minAccel, law.tolerance, "min acceleration", law.name);
        }
    }
    // Where the squared laws peak.
    std::vector<CamEvalPoint> samples;
    CamExtremes start;
    CamSampleCosineSquaredStart(P(0, 0), P(1, 1, 0, 9), samples, start, 100000);
    // The position is held to 1e-4, ten sample steps, because speed hardly changes around its peak
    // and neighbouring samples are nearly equal.
    EXPECT_NEAR(start.speedMax.dMaster, 2.0 / 3, 1e-4);
    CamExtremes end;
    CamSampleCosineSquaredEnd(P(0, 0), P(1, 1, 0, 10), samples, end, 100000);
    EXPECT_NEAR(end.speedMax.dMaster, 1.0 / 3, 1e-4);
}

TEST(CamLawsTest, MiddlesAndHalvesFollowTheirDefinitions) {
    const tagCamLine p0 = P(0, 10, 5);
    // The straight middle runs from one fifth to four fifths of the length, here 50 to 200, and
    // both joins count as part of it. Its speed is 1.25 * -40 / 250 = -0.2, whatever speeds are
    // stored at the ends.
    for (double x : {50.0, 100.0, 150.0, 200.0}) {
        const CamEvalPoint b = CamBlendedLineSegment(p0, P(250, -30, 3, 6), x);
        EXPECT_NEAR(b.dSpeed, 1.25 * -40 / 250, 1e-12);
        EXPECT_NEAR(b.dAccel, 0, 1e-12);
    }
    EXPECT_NEAR(CamBlendedLineSegment(P(0, 0), P(100, 100, 0, 6), 20).dSlave, 12.5, 1e-9);
    EXPECT_NEAR(CamBlendedLineSegment(P(0, 0), P(100, 100, 0, 6), 80).dSlave, 87.5, 1e-9);
    // Just before the join the first blend must reach the same 12.5 as the line, or the slave
    // would jump where the formula changes.
    EXPECT_NEAR(CamBlendedLineSegment(P(0, 0), P(100, 100, 0, 6), 19.999999).dSlave, 12.5, 1e-4);
    // Stored speeds do not matter to the rest-to-rest laws.
    EXPECT_NEAR(CamHarmonicSegment(p0, P(250, -30, 3, 8), 125).dSlave, 10 - 20, 1e-9);
    // At mid-length the squared start law has done a quarter of the stroke of -40 and its
    // complement three quarters, hence -10 and -30.
    EXPECT_NEAR(CamCosineSquaredStart(p0, P(250, -30, 3, 9), 125).dSlave, 10 - 10, 1e-9);
    EXPECT_NEAR(CamCosineSquaredEnd(p0, P(250, -30, 3, 10), 125).dSlave, 10 - 30, 1e-9);
    // The parabola's half is chosen by the offset from the segment's start.
    EXPECT_NEAR(CamParabolicSegment(P(1000, 0), P(2000, 100, 0, 7), 1250).dSlave, 12.5, 1e-9);
    // Offset 750 of 1000 lies in the second half: 100 - 2 * 0.25² * 100 = 87.5. Choosing by the
    // absolute master would put 1250 in that half too.
    EXPECT_NEAR(CamParabolicSegment(P(1000, 0), P(2000, 100, 0, 7), 1750).dSlave, 87.5, 1e-9);
    // With no rise the results must be exact, so a level segment brings no rounding noise into
    // speed or acceleration.
    const CamEvalPoint flat = CamParabolicSegment(P(0, 7), P(10, 7, 0, 7), 3);
    EXPECT_EQ(flat.dSlave, 7);
    EXPECT_EQ(flat.dSpeed, 0);
    EXPECT_EQ(flat.dAccel, 0);
    // Ratios are limited: above 0.999 is 0.999, below 0 is 0.
    for (const auto& [given, used] : {std::pair{1.5, 0.999}, std::pair{-1.0, 0.0}}) {
        // Exact equality is fair here: once the ratio is limited, both calls do the same
        // arithmetic.
        EXPECT_EQ(CamConstantJerkSegment(P(0, 0), P(10, 10, 0, 11, given), 3.3).dSlave,
                  CamConstantJerkSegment(P(0, 0), P(10, 10, 0, 11, used), 3.3).dSlave);
    }
    const CamEvalPoint jerkEnd = CamConstantJerkSegment(P(0, 0), P(10, 10, 0, 11), 10);
    EXPECT_NEAR(jerkEnd.dSlave, 10, 1e-9);
    EXPECT_NEAR(jerkEnd.dSpeed, 2, 1e-9);
    // Codes without a law of their own are the quintic.
    for (quint8 code : {3, 4, 5, 12, 200, 255}) {
        // The stored speeds 5 and 3 are not zero, so falling back to a rest-to-rest law would give
        // different values from the quintic.
        const CamEvalPoint other = CamEvaluate(p0, P(250, -30, 3, code), 77);
        const CamEvalPoint quintic = CamQuinticSegment(p0, P(250, -30, 3, 1), 77);
        EXPECT_EQ(other.dSlave, quintic.dSlave) << int(code);
        EXPECT_EQ(other.dAccel, quintic.dAccel) << int(code);
    }
}

TEST(CamLawsTest, SamplersAppendTheirCountAndTheLaterEqualExtremeWins) {
    std::vector<CamEvalPoint> samples{{-1, -1, -1, -1}};
    CamExtremes e;
    CamSampleQuintic(P(10, 0), P(30, 10, 0, 1), samples, e, 20);
    // One entry was there before and 20 steps make 21 samples with both ends included, so 22 in
    // all. The first new sample is therefore at index 1.
    ASSERT_EQ(samples.size(), 22u);
    EXPECT_EQ(samples[1].dMaster, 10);
    EXPECT_EQ(samples.back().dMaster, 30);
    // Speed 0 at both ends: the end sample, the later one, holds the minimum; acceleration 0 likewise.
    EXPECT_EQ(e.speedMin.dMaster, 30);
    EXPECT_EQ(e.speedMin.dValue, 0);

    // Shorter than 0.01: nothing; exactly 0.01: sampled.
    CamExtremes untouched{{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    std::vector<CamEvalPoint> none;
    CamSampleHarmonic(P(0, 0), P(0.0099, 1, 0, 8), none, untouched, 20);
    EXPECT_TRUE(none.empty());
    // 8 is one of the distinct starting values, so this fails if the extremes are reset before the
    // length is checked.
    EXPECT_EQ(untouched.accelMax.dValue, 8);
    CamSampleHarmonic(P(0, 0), P(0.01, 1, 0, 8), none, untouched, 20);
    EXPECT_EQ(none.size(), 21u);
    // The blended line samples its two blends only.
    std::vector<CamEvalPoint> blended;
    CamSampleBlendedLine(P(0, 0), P(100, 100, 0, 6), blended, e, 20);
    // Each blend brings its own 21 samples. The line between them has constant speed and no
    // acceleration, so it adds no new extreme.
    EXPECT_EQ(blended.size(), 42u);

    tagCamLine p1 = P(10, 30, 99, 11);
    std::vector<CamEvalPoint> jerk;
    CamSampleConstantJerk(P(0, 0, 1), p1, jerk, e, 20);
    // The sampler writes the end speed it arrives at into the point, replacing the 99: 2 * 30 / 10
    // - 1 = 5. A segment starting at this point would take that as its start speed.
    EXPECT_NEAR(p1.dSlope, 2 * 30.0 / 10 - 1, 1e-9);
    EXPECT_NEAR(CamConstantJerkEndSpeed(P(0, 0, 1), p1), 5, 1e-9);
}

TEST(CamLawsTest, RoundingAndDensity) {
    // Halves go away from zero, and values beyond the 32-bit range stop at its limits, where a
    // plain cast would be undefined.
    const std::pair<double, qint32> rounding[] = {
        {2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0, 0}, {1.6777216e10, INT32_MAX}, {-3e9, INT32_MIN}};
    for (const auto& [value, expected] : rounding)
        EXPECT_EQ(CamRoundToInt(value), expected) << value;
    EXPECT_EQ(CamSampleCount(1000, 1000), 4000);
    EXPECT_EQ(CamSampleCount(333, 1000), 1332);
    // These figures fit four samples per master unit with a floor of 20: 4 gives 16, raised to 20,
    // and 5.01 gives 20.04, cut to 20. A zero second argument also yields the floor.
    EXPECT_EQ(CamSampleCount(4, 1000), 20);
    EXPECT_EQ(CamSampleCount(5.01, 1000), 20);
    EXPECT_EQ(CamSampleCount(10, 0), 20);
}

} // namespace

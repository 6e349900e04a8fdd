// The motion page's conversions between ramp times with smoothing and acceleration, deceleration and jerk.

#include "ladrion/ethercat/motionprofile.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the ramp arithmetic on plain records, without a window. A conversion takes the record and
// the field that caused it, rewrites the dependent fields in place and returns 1, or returns 0 for
// a cause it does not handle. The steps of a test build on the values left by the step before.
TEST(MotionProfileTest, SymmetricFromTimesAndFromRates) {
    tagMotionProfile p;
    p.fSpeed = 1000.0f;
    p.fAccTime = 0.5f;
    p.fAccRatio = 0.8f;
    // The constant phase is 0.5 * 0.8 = 0.4 and each jerk phase (0.5 - 0.4) / 2 = 0.05. The
    // acceleration is 1000 / (0.4 + 0.05) = 2222.2, and the jerk 2222.2 / 0.05 = 44444.
    ASSERT_EQ(ConvertSymmetric(p, CAUSE_ACC_TIME), 1);
    EXPECT_NEAR(p.fAccConstTime, 0.4f, 1e-6);
    EXPECT_NEAR(p.fAccJerkTime, 0.05f, 1e-6);
    EXPECT_NEAR(p.fAcc, 2222.222f, 1e-2);
    EXPECT_NEAR(p.fJerk, 44444.44f, 0.5);
    EXPECT_FLOAT_EQ(p.fDec, p.fAcc);
    EXPECT_FLOAT_EQ(p.fDecTime, 0.5f);
    EXPECT_FLOAT_EQ(p.fDecRatio, 0.8f);

    p.fAcc = 2000.0f;
    p.fJerk = 20000.0f;
    // Now the other way: jerk phase 2000 / 20000 = 0.1, constant phase 1000 / 2000 - 0.1 = 0.4,
    // total 0.4 + 2 * 0.1 = 0.6.
    ASSERT_EQ(ConvertSymmetric(p, CAUSE_JERK), 1);
    EXPECT_NEAR(p.fAccJerkTime, 0.1f, 1e-6);
    EXPECT_NEAR(p.fAccConstTime, 0.4f, 1e-6);
    EXPECT_NEAR(p.fAccTime, 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(p.fDecTime, p.fAccTime);
    EXPECT_NEAR(p.fAccRatio, 0.6667f, 1e-4);
    // Truncated, not rounded: 666.67 becomes 666, the position the page's slider shows.
    EXPECT_EQ(int(p.fAccRatio * 1000.0f), 666);
    for (const int cause : {int(CAUSE_DEC_TIME), int(CAUSE_DEC_RATIO), int(CAUSE_DEC), 0, 9})
        EXPECT_EQ(ConvertSymmetric(p, cause), 0) << cause;
}

TEST(MotionProfileTest, AsymmetricDecelerationSide) {
    tagMotionProfile p;
    p.fSpeed = 1000.0f;
    p.fJerk = 20000.0f;
    p.fDecRatio = 0.5f;
    // With ratio 0.5 the constant phase is two jerk phases t, so 1000 = 20000 * t * 3t, and t is
    // about 0.129.
    ASSERT_EQ(ConvertAsymmetric(p, CAUSE_DEC_RATIO), 1);
    EXPECT_NEAR(p.fDecJerkTime, std::sqrt(0.05 / 3.0), 1e-4);
    EXPECT_NEAR(p.fDecTime, 0.5164f, 1e-4);
    EXPECT_NEAR(p.fDecConstTime, 0.2582f, 1e-4);
    EXPECT_NEAR(p.fDec, 2582.0f, 0.5);

    // From the deceleration and the jerk the side's times follow, the acceleration side stays.
    p.fAccTime = 0.5f;
    p.fAccRatio = 0.8f;
    p.fDec = 1000.0f;
    const float acc = p.fAcc;
    // Jerk phase 1000 / 20000 = 0.05, constant phase 1000 / 1000 - 0.05 = 0.95.
    ASSERT_EQ(ConvertAsymmetric(p, CAUSE_DEC), 1);
    EXPECT_FLOAT_EQ(p.fAcc, acc);
    EXPECT_NEAR(p.fDecJerkTime, 0.05f, 1e-6);
    EXPECT_NEAR(p.fDecConstTime, 0.95f, 1e-5);
    EXPECT_NEAR(p.fDecTime, 1.05f, 1e-5);
    EXPECT_EQ(ConvertAsymmetric(p, CAUSE_DEC_TIME), 0);
}

TEST(MotionProfileTest, DerivationAtOpening) {
    // The last argument makes both sides equal, so the 500 passed as deceleration is ignored.
    const tagMotionProfile same = DeriveMotionProfile(1000.0f, 500.0f, 0.5f, 0.8f, true);
    EXPECT_NEAR(same.fAcc, 2222.222f, 1e-2);
    EXPECT_FLOAT_EQ(same.fDec, same.fAcc);
    EXPECT_FLOAT_EQ(same.fDecTime, 0.5f);
    // Apart, the deceleration of 2000 is kept and shares the jerk derived from the acceleration
    // side.
    const tagMotionProfile apart = DeriveMotionProfile(1000.0f, 2000.0f, 0.5f, 0.8f, false);
    EXPECT_FLOAT_EQ(apart.fDec, 2000.0f);
    EXPECT_NEAR(apart.fDecJerkTime, 2000.0f / 44444.44f, 1e-5);
    EXPECT_NEAR(apart.fDecTime, apart.fDecConstTime + 2 * apart.fDecJerkTime, 1e-6);
    EXPECT_NEAR(apart.fDecRatio, apart.fDecConstTime / apart.fDecTime, 1e-6);
}

} // namespace

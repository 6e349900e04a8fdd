/*
 * Recomputes the dependent values of a speed profile after one of them changes. The acceleration
 * side can start from its times or its rates; the deceleration side is copied, or derived from its
 * own rate and the shared jerk. That jerk comes from the acceleration side, which is therefore
 * computed first wherever both change.
 */
#include "ladrion/ethercat/motionprofile.h"

#include <cmath>

namespace {

// Tc, Tj, A and J from V, Ta and ra.
void AccelFromTimes(tagMotionProfile& p) {
    // V = 80, Ta = 0.5 and ra = 0.6 give Tc = 0.3, Tj = 0.1, A = 80 / 0.4 = 200 and J = 2000. The
    // ratio must stay below 1, or Tj becomes 0 and J has no finite value.
    p.fAccConstTime = p.fAccRatio * p.fAccTime;
    p.fAccJerkTime = (p.fAccTime - p.fAccConstTime) * 0.5f;
    p.fAccJerkTime2 = p.fAccJerkTime;
    p.fAcc = p.fSpeed / (p.fAccJerkTime + p.fAccConstTime);
    p.fJerk = p.fAcc / p.fAccJerkTime;
}

// One ramp's jerk time, constant time, ramp time and ratio from V, its rate and J.
void RampFromRates(float speed, float rate, float jerk, float& jerkTime, float& jerkTime2, float& constTime,
                   float& time, float& ratio) {
    // The inverse of AccelFromTimes; rate and jerk must not be zero.
    jerkTime = rate / jerk;
    jerkTime2 = jerkTime;
    constTime = speed / rate - jerkTime;
    time = 2.0f * jerkTime + constTime;
    ratio = constTime / time;
}

void AccelFromRates(tagMotionProfile& p) {
    RampFromRates(p.fSpeed, p.fAcc, p.fJerk, p.fAccJerkTime, p.fAccJerkTime2, p.fAccConstTime, p.fAccTime,
                  p.fAccRatio);
}

void DecelFromRates(tagMotionProfile& p) {
    RampFromRates(p.fSpeed, p.fDec, p.fJerk, p.fDecJerkTime, p.fDecJerkTime2, p.fDecConstTime, p.fDecTime,
                  p.fDecRatio);
}

void DecelAsAccel(tagMotionProfile& p) {
    p.fDec = p.fAcc;
    p.fDecJerkTime = p.fAccJerkTime;
    p.fDecConstTime = p.fAccConstTime;
    p.fDecJerkTime2 = p.fAccJerkTime2;
    p.fDecTime = p.fAccTime;
    p.fDecRatio = p.fAccRatio;
}

} // namespace

int ConvertSymmetric(tagMotionProfile& p, int cause) {
    switch (cause) {
    case CAUSE_SPEED:
    case CAUSE_ACC_TIME:
    case CAUSE_ACC_RATIO:
        AccelFromTimes(p);
        break;
    case CAUSE_ACC:
    case CAUSE_JERK:
        AccelFromRates(p);
        break;
    default:
        return 0;
    }
    DecelAsAccel(p);
    return 1;
}

int ConvertAsymmetric(tagMotionProfile& p, int cause) {
    switch (cause) {
    case CAUSE_SPEED:
    case CAUSE_ACC_TIME:
    case CAUSE_ACC_RATIO:
        AccelFromTimes(p);
        DecelFromRates(p);
        return 1;
    case CAUSE_DEC_RATIO: {
        const float rd = p.fDecRatio;
        // J is kept, since the acceleration ramp uses it too. Putting Tc = 2·Tj·rd / (1 - rd) into
        // V = J·Tj·(Tj + Tc) leaves Tj as the only unknown: V = 80, J = 2000, rd = 0.6 give
        // sqrt(0.04 / 4) = 0.1.
        p.fDecJerkTime = std::sqrt((p.fSpeed / p.fJerk) / (1.0f + 2.0f * rd / (1.0f - rd)));
        p.fDecJerkTime2 = p.fDecJerkTime;
        p.fDecTime = 2.0f * p.fDecJerkTime / (1.0f - rd);
        p.fDecConstTime = rd * p.fDecTime;
        p.fDec = p.fJerk * p.fDecJerkTime;
        return 1;
    }
    case CAUSE_ACC:
        AccelFromRates(p);
        return 1;
    case CAUSE_DEC:
        DecelFromRates(p);
        return 1;
    case CAUSE_JERK:
        AccelFromRates(p);
        DecelFromRates(p);
        return 1;
    default:
        return 0;
    }
}

tagMotionProfile DeriveMotionProfile(float speed, float dec, float accTime, float accRatio, bool symmetric) {
    tagMotionProfile p;
    p.fSpeed = speed;
    p.fDec = dec;
    p.fAccTime = accTime;
    p.fAccRatio = accRatio;
    AccelFromTimes(p);
    if (symmetric)
        DecelAsAccel(p);
    else
        DecelFromRates(p);
    return p;
}

#pragma once
// The motion page's speed profile: ramp times with smoothing ratios and acceleration, deceleration and jerk
// are two views of one profile, each converted into the other after a change.

// Ta = 2·Tj + Tc, ra = Tc / Ta, A = J·Tj, V = A·(Tj + Tc); the same on the deceleration side with D.
struct tagMotionProfile {
    float fAccJerkTime = 0.0f;  // Tj
    float fAccConstTime = 0.0f; // Tc
    float fAccJerkTime2 = 0.0f;
    float fDecJerkTime = 0.0f;  // Tjd
    float fDecConstTime = 0.0f; // Tcd
    float fDecJerkTime2 = 0.0f;
    float fAccTime = 0.0f;  // Ta
    float fDecTime = 0.0f;  // Td
    float fAccRatio = 0.0f; // ra, 0 to 0.999
    float fDecRatio = 0.0f; // rd
    float fSpeed = 0.0f;    // V
    float fAcc = 0.0f;      // A
    float fDec = 0.0f;      // D
    float fJerk = 0.0f;     // J
};

// What changed.
enum EnumProfileCause : int {
    CAUSE_SPEED = 1,
    CAUSE_ACC_TIME = 2,
    CAUSE_ACC_RATIO = 3,
    CAUSE_DEC_TIME = 4,
    CAUSE_DEC_RATIO = 5,
    CAUSE_ACC = 6,
    CAUSE_DEC = 7,
    CAUSE_JERK = 8,
};

// Deceleration equal to acceleration. 1 when the profile was recomputed, 0 for a cause it ignores.
int ConvertSymmetric(tagMotionProfile& profile, int cause);
// Deceleration set apart.
int ConvertAsymmetric(tagMotionProfile& profile, int cause);
// The profile of the four stored numbers, as the page derives it when it opens.
tagMotionProfile DeriveMotionProfile(float speed, float dec, float accTime, float accRatio, bool symmetric);

/*
 * Converts an axis profile in place between times with smoothing and direct acceleration with
 * jerk. RecalculateProfile first replaces missing smoothings, gives up if UnusableProfileValue
 * finds an input it cannot work with, and otherwise derives the other form on one of two branches.
 * Acceleration and deceleration share one jerk. Two separate functions convert speeds between axis
 * units and motor turns.
 */
#include "ladrion/ethercat/profileconvert.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <cmath>

namespace {

// The mean acceleration V / T exceeded by the peak A, in percent.
double Smoothing(double peak, double speed, double time) {
    // For V = 100 in T = 10 the mean is 10, so a peak of 15 gives 50 %.
    return (peak / (speed / time) - 1.0) * 100.0;
}

// The time that reaches V at a peak of A with jerk J: two jerk phases and the constant part between.
double DirectTime(double speed, double peak, double jerk) {
    // For V = 100, A = 20, J = 10 the jerk phases last 2 each and gain 40 together; the other 60
    // take 3, so the result is 7.
    return (speed - peak * peak / jerk) / peak + 2.0 * peak / jerk;
}

bool Usable(double value) {
    return std::isfinite(value) && value > 0;
}

bool TakenByTimes(const tagAccDecConvert& p) {
    // Beyond this limit the two jerk phases alone would gain more than V, and the constant part
    // would get a negative time.
    return p.nMode == 0 || p.dAcc * p.dAcc / p.dJerk > p.dTargetSpeed;
}

} // namespace

double tagAccDecConvert::*UnusableProfileValue(const tagAccDecConvert& p) {
    const bool separateDec = !p.bDecEqualAcc;
    if (!Usable(p.dTargetSpeed))
        return &tagAccDecConvert::dTargetSpeed;
    // Acceleration and jerk are checked before TakenByTimes runs, because it divides by the jerk.
    if (p.nMode != 0) {
        if (!Usable(p.dAcc))
            return &tagAccDecConvert::dAcc;
        if (!Usable(p.dJerk))
            return &tagAccDecConvert::dJerk;
        if (separateDec && !Usable(p.dDec))
            return &tagAccDecConvert::dDec;
    }
    // The times also matter in direct mode once the setting falls back to them.
    if (TakenByTimes(p)) {
        if (!Usable(p.dAccTime))
            return &tagAccDecConvert::dAccTime;
        if (separateDec && !Usable(p.dDecTime))
            return &tagAccDecConvert::dDecTime;
    }
    return nullptr;
}

void RecalculateProfile(tagAccDecConvert& p, bool afterEdit) {
    // A smoothing of 0 or less (or none at all) stands for the least one.
    if (!(p.dAccSmooth > 0))
        p.dAccSmooth = kLeastSmoothing;
    if (!(p.dDecSmooth > 0))
        p.dDecSmooth = kLeastSmoothing;
    if (UnusableProfileValue(p)) {
        for (double* value : {&p.dTargetSpeed, &p.dMotorSpeed, &p.dAccTime, &p.dDecTime, &p.dAccSmooth,
                              &p.dDecSmooth, &p.dAcc, &p.dDec, &p.dJerk})
            if (!std::isfinite(*value))
                *value = 0;
        return;
    }
    const double v = p.dTargetSpeed;
    const bool byTimes = TakenByTimes(p);
    if (byTimes) {
        // For V = 100, T = 10 and 50 %, A is 15, V / A is 6.67, the jerk phase lasts 3.33 and J is
        // 4.5. Smoothing above 0 keeps T above V / A, so the jerk's divisor stays positive.
        p.dAcc = (1.0 + p.dAccSmooth / 100.0) * v / p.dAccTime;
        p.dJerk = p.dAcc / (p.dAccTime - v / p.dAcc);
        if (p.bDecEqualAcc) {
            p.dDec = p.dAcc;
            p.dDecTime = p.dAccTime;
            p.dDecSmooth = p.dAccSmooth;
            return;
        }
        p.dDec = (1.0 + p.dDecSmooth / 100.0) * v / p.dDecTime;
        // At this peak the jerk phases use up the whole of V; for V = 100 and J = 4.5 it is about
        // 21.2.
        const double reachable = std::sqrt(v * p.dJerk);
        if (p.dDec > reachable) {
            p.dDec = reachable;
            if (afterEdit) {
                p.dDecSmooth = Smoothing(p.dDec, v, p.dDecTime);
                // No positive smoothing means the time is too short for the limited peak, so it is
                // stretched; 1.0001 is 1 plus the least smoothing of 0.01 %.
                if (!(p.dDecSmooth > 0)) {
                    p.dDecSmooth = kLeastSmoothing;
                    p.dDecTime = 1.0001 * v / p.dDec;
                }
            } else {
                p.dDecTime = v / (p.dDec / (1.0 + p.dDecSmooth / 100.0));
            }
        }
        return;
    }
    p.dAccTime = DirectTime(v, p.dAcc, p.dJerk);
    p.dAccSmooth = Smoothing(p.dAcc, v, p.dAccTime);
    if (p.bDecEqualAcc) {
        p.dDec = p.dAcc;
        p.dDecTime = p.dAccTime;
        p.dDecSmooth = p.dAccSmooth;
        return;
    }
    p.dDecTime = DirectTime(v, p.dDec, p.dJerk);
    p.dDecSmooth = Smoothing(p.dDec, v, p.dDecTime);
    // Above 100 % no constant part is left. V = 100, D = 20, J = 2 gives 15 and 200 %, which
    // becomes 10 and 100 %.
    if (p.dDecSmooth > 100.0) {
        p.dDecSmooth = 100.0;
        p.dDecTime = 2.0 * v / p.dDec;
    }
}

// 10 units/s at 5 units per turn and a gear of 2 to 1 give 240 r/min. The divisors are not checked
// here, so callers must pass values other than zero.
double MotorSpeedOf(double unitsPerSecond, float travelPerTurn, float gearNum, float gearDen) {
    return unitsPerSecond / double(travelPerTurn) * 60.0 * double(gearNum) / double(gearDen);
}

double UnitSpeedOf(double motorSpeed, float travelPerTurn, float gearNum, float gearDen) {
    return motorSpeed * double(gearDen) / double(gearNum) * double(travelPerTurn) / 60.0;
}

/*
 * Converts the chasing-shear parameters between the stored record and real units, checks them and
 * computes the cam table of one order. ChaseValidate covers the values shared by all orders and
 * ChaseCheckOrder a single cut length. Both must have passed before ChaseGenerate, which divides
 * by several of these values without testing them. ChaseStrokeWarning comes last, as it needs the
 * top of the drawn curve.
 */
#include "ladrion/cam/shearchase.h"

#include "ladrion/cam/camlaws.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The record holds lengths and angles as whole hundredths: 15050 is 150.5.
double Real(quint32 hundredths) {
    return hundredths / 100.0;
}

} // namespace

ChaseParams ChaseFromRecord(tagCamFollowCut& r) {
    ChaseParams p;
    p.orderMode = ShearOrderMode(r);
    for (int k = 0; k < 4; ++k) {
        p.cutLength[std::size_t(k)] = Real(ShearCutLength(r, k));
        p.cutCount[std::size_t(k)] = ShearCutCount(r, k);
    }
    p.travelPerRev = Real(ChaseTravelPerRev(r));
    p.slavePulses = ChaseSlavePulses(r);
    p.slaveSyncStart = Real(ChaseSlaveSyncStart(r));
    p.syncDistance = Real(ChaseSyncDistance(r));
    p.effectiveStroke = Real(ChaseEffectiveStroke(r));
    p.compensation = Real(ChaseCompensation(r));
    p.stayAngle = Real(ChaseStayAngle(r));
    p.feedDiameter = Real(ChaseFeedDiameter(r));
    p.masterSyncStart = Real(ChaseMasterSyncStart(r));
    p.feedPulses = ChaseFeedPulses(r);
    return p;
}

void ChaseToRecord(const ChaseParams& p, tagCamFollowCut& r) {
    ShearOrderMode(r) = quint16(p.orderMode);
    for (int k = 0; k < 4; ++k) {
        ShearCutLength(r, k) = ShearHundredths(p.cutLength[std::size_t(k)]);
        // The limit is applied before the cast, since a 16-bit cast alone would wrap: 65537 would
        // be stored as 1.
        ShearCutCount(r, k) = quint16(std::min<quint32>(p.cutCount[std::size_t(k)], 32767));
    }
    ChaseTravelPerRev(r) = ShearHundredths(p.travelPerRev);
    ChaseSlavePulses(r) = p.slavePulses;
    ChaseSlaveSyncStart(r) = ShearHundredths(p.slaveSyncStart);
    ChaseSyncDistance(r) = ShearHundredths(p.syncDistance);
    ChaseEffectiveStroke(r) = ShearHundredths(p.effectiveStroke);
    ChaseCompensation(r) = ShearHundredths(p.compensation);
    // The stay angle has only 16 bits. The 360 degrees that ChaseValidate allows make 36000
    // hundredths, which still fit.
    ChaseStayAngle(r) = quint16(ShearHundredths(p.stayAngle));
    ChaseFeedDiameter(r) = ShearHundredths(p.feedDiameter);
    ChaseMasterSyncStart(r) = ShearHundredths(p.masterSyncStart);
    ChaseFeedPulses(r) = p.feedPulses;
}

std::optional<ShearRefusal> ChaseValidate(const ChaseParams& p) {
    const auto range = [](int focus, double low, double high) {
        return ShearRefusal{"210505", focus, ShearRefusal::Args::TwoReals, low, high};
    };
    // The first failed check decides the message and the field that gets the focus, so the order
    // of the tests matters. 0.01 is the smallest value above 0 that the record can hold.
    if (p.travelPerRev < 0.01)
        return ShearNotZero(IDC_CHASE_TRAVEL);
    if (p.slavePulses == 0)
        return ShearNotZero(IDC_CHASE_SLAVE_PULSES);
    if (p.slaveSyncStart < 0.01)
        return ShearNotZero(IDC_CHASE_SLAVE_START);
    if (p.syncDistance < 0.01)
        return ShearNotZero(IDC_CHASE_SYNC_DISTANCE);
    if (p.effectiveStroke < 0.01)
        return ShearNotZero(IDC_CHASE_STROKE);
    if (p.compensation < 0.9 || p.compensation > 1.1)
        return range(IDC_CHASE_COMPENSATION, 0.9, 1.1);
    if (p.stayAngle < 0 || p.stayAngle > 360)
        return range(IDC_SHEAR_STAY, 0, 360);
    if (p.feedDiameter < 0.01)
        return ShearNotZero(IDC_SHEAR_FEED_DIAMETER);
    if (p.masterSyncStart < 0.01)
        return ShearNotZero(IDC_CHASE_MASTER_START);
    if (p.feedPulses == 0)
        return ShearNotZero(IDC_SHEAR_FEED_PULSES);
    // Hundredths of 32 bits: larger values would wrap when stored.
    const std::pair<double, int> reals[] = {
        {p.cutLength[0], IDC_SHEAR_LENGTH1},       {p.cutLength[1], IDC_SHEAR_LENGTH2},
        {p.cutLength[2], IDC_SHEAR_LENGTH3},       {p.cutLength[3], IDC_SHEAR_LENGTH4},
        {p.travelPerRev, IDC_CHASE_TRAVEL},        {p.slaveSyncStart, IDC_CHASE_SLAVE_START},
        {p.syncDistance, IDC_CHASE_SYNC_DISTANCE}, {p.effectiveStroke, IDC_CHASE_STROKE},
        {p.feedDiameter, IDC_SHEAR_FEED_DIAMETER}, {p.masterSyncStart, IDC_CHASE_MASTER_START}};
    for (const auto& [value, focus] : reals)
        if (value > kMaxHundredths)
            return range(focus, 0, kMaxHundredths);
    return std::nullopt;
}

std::optional<ShearRefusal> ChaseCheckOrder(const ChaseParams& p, int order) {
    const double L = p.cutLength[std::size_t(order)];
    // The master distance at which the synchronous zone ends. Refusing L at or below it also keeps
    // a zero length out of the divisions that follow.
    const double AD = p.masterSyncStart + p.syncDistance;
    if (AD >= L)
        return ShearRefusal{"210849", kShearLengthIds[order], ShearRefusal::Args::OneInteger,
                            double(order + 1), 0};
    // Half the stay lies at each end of the 360 degree cycle, so it must end before the zone
    // starts and begin after the zone ends. With A 30, D 30 and L 150 the zone covers 72 to 144
    // degrees; the two limits are 432 and 144, and the stay must be below 144.
    const double limit = std::min(720 - 720 * AD / L, 720 * p.masterSyncStart / L);
    if (limit <= p.stayAngle)
        return ShearRefusal{"210921", IDC_SHEAR_STAY, ShearRefusal::Args::OneReal, limit, 0};
    return std::nullopt;
}

double ChaseSyncSlope(const ChaseParams& p) {
    const double pi = std::numbers::pi;
    // Carriage positions in pulses at the start and end of the zone: B 30, D 30, T 5, P1 10000 and
    // K 1 give 60000 and 120000. Over the zone's 1591.5 feed pulses that makes a slope of about
    // 37.7.
    const double Ys = p.slaveSyncStart * p.slavePulses / p.travelPerRev;
    const double Ye = (p.compensation * p.syncDistance + p.slaveSyncStart) * p.slavePulses / p.travelPerRev;
    return (Ye - Ys) / (p.syncDistance * p.feedPulses / (pi * p.feedDiameter));
}

void ChaseGenerate(const ChaseParams& p, int order, ShearTable& table) {
    const double pi = std::numbers::pi;
    const double L = p.cutLength[std::size_t(order)];
    // Feed pulses for one cut length: P2 5000, L 150 and D2 30 give about 7957.7. r then turns
    // degrees of the cycle into feed pulses, here about 22.1 for each degree.
    const double M = p.feedPulses * L / (pi * p.feedDiameter);
    const double r = M / 360;
    const double Ys = p.slaveSyncStart * p.slavePulses / p.travelPerRev;
    const double Ye = (p.compensation * p.syncDistance + p.slaveSyncStart) * p.slavePulses / p.travelPerRev;
    const double V = ChaseSyncSlope(p);
    const double theta = p.stayAngle;
    table.points.clear();
    table.points.push_back(tagCamLine{});
    // Without a stay this point would fall on the first one, and the point at M on the one before
    // it, so both are left out.
    if (theta > 0)
        table.points.push_back(tagCamLine{theta * 0.5 * r, 0, 0, 0, 0});
    // Both zone points carry the slope V, so the curves before and after join the synchronous run
    // at its own speed. In the example they lie at 1591.5 and 3183.1 feed pulses.
    table.points.push_back(tagCamLine{p.masterSyncStart * 360 / L * r, Ys, V, 0, 1});
    table.points.push_back(tagCamLine{(p.masterSyncStart + p.syncDistance) * 360 / L * r, Ye, V, 0, 0});
    table.points.push_back(tagCamLine{(360 - theta * 0.5) * r, 0, 0, 0, 1});
    if (theta > 0)
        table.points.push_back(tagCamLine{M, 0, 0, 0, 0});
    table.masterLength = M;
    table.slaveMin = -double(p.slavePulses);
    table.slaveMax = p.slavePulses;
}

std::optional<ShearRefusal> ChaseStrokeWarning(const ChaseParams& p, double drawnTop) {
    // Compared as reals: accepted inputs give strokes of more pulses than 32 bits hold.
    const double stroke = std::round(p.effectiveStroke * p.slavePulses / p.travelPerRev);
    const double top = std::round(drawnTop);
    // Both sides are rounded to whole pulses first, so a top that exceeds the stroke by a fraction
    // may pass. A stroke of 200 with T 5 and P1 10000 is 400000 pulses.
    if (top > stroke)
        return ShearRefusal{"210922", 0, ShearRefusal::Args::TwoIntegers, top, stroke};
    return std::nullopt;
}

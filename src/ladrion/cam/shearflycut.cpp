/*
 * Turns the settings of a rotary knife into a cam table and converts them to and from the stored
 * record, which holds lengths and angles as whole hundredths. Settings leave the record in real
 * units, pass the validation and then give one table per order. Generation divides by several
 * settings without testing them again, so validated input is its precondition. Nothing is kept
 * between calls: table and refusal belong to the caller.
 */
#include "ladrion/cam/shearflycut.h"

#include <algorithm>
#include <numbers>

namespace {

double Real(quint32 hundredths) {
    return hundredths / 100.0;
}

// The focus is the id of the control the dialog sends the user back to; low and high are the
// limits quoted in the message.
ShearRefusal Range(int focus, double low, double high) {
    return ShearRefusal{"210505", focus, ShearRefusal::Args::TwoReals, low, high};
}

} // namespace

// The same accessors are assigned to in FlyCutToRecord, so they need a non-const record even for
// reading.
FlyCutParams FlyCutFromRecord(tagCamFlyCut& r) {
    FlyCutParams p;
    p.orderMode = ShearOrderMode(r);
    for (int k = 0; k < 4; ++k) {
        p.cutLength[std::size_t(k)] = Real(ShearCutLength(r, k));
        p.cutCount[std::size_t(k)] = ShearCutCount(r, k);
    }
    p.cutterDiameter = Real(FlyCutterDiameter(r));
    p.cutterCount = FlyCutterCount(r);
    p.syncAngle = Real(FlySyncAngle(r));
    p.compensation = Real(FlyCompensation(r));
    p.stayAngle = Real(FlyStayAngle(r));
    p.startSpeedRatio = Real(FlyStartSpeedRatio(r));
    p.cutterPulses = FlyCutterPulses(r);
    p.feedDiameter = Real(FlyFeedDiameter(r));
    p.feedPulses = FlyFeedPulses(r);
    p.cutType = FlyCutType(r);
    p.fixedLength = Real(FlyFixedLength(r));
    return p;
}

void FlyCutToRecord(const FlyCutParams& p, tagCamFlyCut& r) {
    ShearOrderMode(r) = quint16(p.orderMode);
    for (int k = 0; k < 4; ++k) {
        ShearCutLength(r, k) = ShearHundredths(p.cutLength[std::size_t(k)]);
        ShearCutCount(r, k) = quint16(std::min<quint32>(p.cutCount[std::size_t(k)], 32767));
    }
    FlyCutterDiameter(r) = ShearHundredths(p.cutterDiameter);
    FlyCutterCount(r) = quint16(p.cutterCount);
    // Both angles fit 16 bits once validated: less than 360 degrees is at most 36000 hundredths,
    // below the limit of 65535.
    FlySyncAngle(r) = quint16(ShearHundredths(p.syncAngle));
    FlyCompensation(r) = ShearHundredths(p.compensation);
    FlyStayAngle(r) = quint16(ShearHundredths(p.stayAngle));
    FlyStartSpeedRatio(r) = ShearHundredths(p.startSpeedRatio);
    FlyCutterPulses(r) = p.cutterPulses;
    FlyFeedDiameter(r) = ShearHundredths(p.feedDiameter);
    FlyFeedPulses(r) = p.feedPulses;
    // The cast alone would turn a choice of -1 into 65535.
    FlyCutType(r) = quint16(std::max(p.cutType, 0));
    FlyFixedLength(r) = p.cutType == 0 ? 0u : ShearHundredths(p.fixedLength);
}

std::optional<ShearRefusal> FlyCutValidate(const FlyCutParams& p) {
    // Fewer cutter pulses than cutters would give no pulse per cut: refused like a zero count.
    if (p.cutterPulses == 0 || p.cutterPulses < p.cutterCount)
        return ShearNotZero(IDC_FLY_CUTTER_PULSES);
    if (p.feedPulses == 0)
        return ShearNotZero(IDC_SHEAR_FEED_PULSES);
    if (p.compensation < 0.9 || p.compensation > 1.1)
        return Range(IDC_FLY_COMPENSATION, 0.9, 1.1);
    if (p.stayAngle < 0 || p.stayAngle >= 360)
        return Range(IDC_SHEAR_STAY, 0, 360);
    // Zero must stop here, because the slope in FlyCutGenerate divides by the material length this
    // angle covers.
    if (p.syncAngle < 0.01 || p.syncAngle >= 360)
        return Range(IDC_FLY_SYNC, 0, 360);
    // Together the two angles must leave room for the curves between them: with a sync angle of
    // 30, a stay of 340 is refused and the message gives 330 as the upper limit.
    if (p.stayAngle + p.syncAngle >= 360)
        return Range(IDC_SHEAR_STAY, 0, 360 - p.syncAngle);
    if (p.startSpeedRatio < 0 || p.startSpeedRatio > 500)
        return Range(IDC_FLY_START_RATIO, 0, 500);
    if (p.cutterCount < 1 || p.cutterCount > 4)
        return ShearRefusal{"210315", IDC_FLY_CUTTER_COUNT, ShearRefusal::Args::TwoIntegers, 1, 4};
    // A zero feed diameter makes the master cycle infinite.
    if (!(p.feedDiameter >= 0.01))
        return ShearNotZero(IDC_SHEAR_FEED_DIAMETER);
    // Hundredths of 32 bits: larger values would wrap when stored.
    const std::pair<double, int> reals[] = {
        {p.cutLength[0], IDC_SHEAR_LENGTH1},         {p.cutLength[1], IDC_SHEAR_LENGTH2},
        {p.cutLength[2], IDC_SHEAR_LENGTH3},         {p.cutLength[3], IDC_SHEAR_LENGTH4},
        {p.cutterDiameter, IDC_FLY_CUTTER_DIAMETER}, {p.feedDiameter, IDC_SHEAR_FEED_DIAMETER},
        {p.fixedLength, IDC_FLY_FIXED_LENGTH}};
    for (const auto& [value, focus] : reals)
        if (value > kMaxHundredths)
            return Range(focus, 0, kMaxHundredths);
    return std::nullopt;
}

// Master positions are feed pulses, slave positions cutter pulses. The table is written after the
// last check, so a refused order keeps the previous one too.
ShearResult FlyCutGenerate(const FlyCutParams& p, int order, ShearTable& table, ShearRefusal* refusal) {
    const double L = p.cutLength[std::size_t(order)];
    if (L < 0.01) {
        if (refusal)
            *refusal = ShearNotZero(kShearLengthIds[order]);
        return ShearResult::Unused;
    }
    const double pi = std::numbers::pi;
    const double S = p.syncAngle;
    // Material passing during the sync angle: 30 degrees of a 150 cut are 12.5.
    const double q = S * L / 360.0;
    const double C = pi * p.cutterDiameter / p.cutterCount;
    // The knife's path per cut must exceed the synchronous stretch, or no travel is left to
    // approach and leave it.
    if (!(C > q)) {
        if (refusal)
            *refusal = ShearRefusal{"210919", IDC_FLY_CUTTER_DIAMETER};
        return ShearResult::Refused;
    }
    double F = 0;
    // F is subtracted from the slave positions below, so type 1 shifts the synchronous stretch
    // forward and a higher type shifts it back.
    if (p.cutType > 0) {
        F = p.fixedLength;
        if (!(q / 2 < F && F < L)) {
            if (refusal)
                *refusal = ShearRefusal{"210558", IDC_FLY_FIXED_LENGTH};
            return ShearResult::Refused;
        }
        if (p.cutType == 1)
            F = -F;
    }
    // Whole division: 10000 pulses on 3 cutters count as 3333 per cut.
    const quint32 pulsesPerCut = p.cutterPulses / p.cutterCount;
    const double M = pulsesPerCut;
    const double k = C / M;
    // Cutter pulses before the synchronous stretch, with as many left after it. For 10000 pulses,
    // one cutter of 50 and compensation 1, the stretch takes 795.8, so A is 4602.1 and B 5397.9.
    const double A = (C - p.compensation * q) / (2 * k);
    const double B = M - A;
    const double f = p.feedPulses / (pi * p.feedDiameter);
    // Cutter pulses per feed pulse while synchronous: a feed diameter of 30 with 5000 pulses makes
    // f 53.05, and 795.8 / (12.5 * 53.05) is 1.2.
    const double R = (M - 2 * A) / (q * f);
    const double V0 = p.startSpeedRatio * R;
    const double Fp = F / k;
    const double Y = L * f;
    const double u = Y / 360.0;
    const double T = p.stayAngle;

    table.masterLength = Y;
    table.slaveMax = p.cutterPulses;
    table.slaveMin = -double(p.cutterPulses);
    table.points.clear();
    // Start and end share one slope, so successive cycles join without a jump in speed; a stay
    // needs it to be 0.
    const double endSlope = T > 0 ? 0 : V0;
    table.points.push_back(tagCamLine{0, 0, endSlope, 0, 0});
    if (T > 0)
        table.points.push_back(tagCamLine{T / 2 * u, 0, 0, 0, 0});
    // The stretch is centred on 180 degrees and the stay is split between both ends. Stay plus
    // sync below 360 keeps the master positions rising.
    table.points.push_back(tagCamLine{(180 - S / 2) * u, A - Fp, R, 0, 1});
    table.points.push_back(tagCamLine{(180 + S / 2) * u, B - Fp, R, 0, 0});
    table.points.push_back(tagCamLine{(360 - T / 2) * u, M, endSlope, 0, 1});
    if (T > 0)
        table.points.push_back(tagCamLine{Y, M, 0, 0, 0});
    return ShearResult::Done;
}

/*
 * Computes slave position, speed and acceleration along a cam segment, and turns whole tables of
 * points into drawing samples. Each law is a closed formula over two end points; the shape code of
 * the second point selects it, both for a single position in CamEvaluate and for a run of samples
 * in CamSampleSegment. The samplers share one loop that takes the law as a function pointer,
 * appends to the caller's vector and updates the caller's extremes. Segments must be processed
 * from first to last, because a constant-jerk segment writes its end speed into the point from
 * which the next segment starts.
 */
#include "ladrion/cam/camlaws.h"

#include "baslet/core/numberhelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;
// The one sixth of the constant-jerk law, as the controller computes it.
constexpr double kSixth = 0.166666666667;
// In master units. Shorter segments, and those running backwards, yield no samples.
constexpr double kShortestSegment = 0.01;

// D and dY are the master and slave lengths, t the distance from the start and u the fraction t /
// D. For x outside the segment u leaves 0 to 1, and it is 0 when D is 0.
struct Segment {
    double D;
    double dY;
    double t;
    double u;
};

Segment Terms(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const double D = p1.dMaster - p0.dMaster;
    const double t = x - p0.dMaster;
    return {D, p1.dSlave - p0.dSlave, t, D != 0 ? t / D : 0};
}

// Shape and ratio are not set here, so the result suits laws that read neither, such as the
// quintic.
tagCamLine Point(double master, double slave, double speed) {
    tagCamLine p;
    p.dMaster = master;
    p.dSlave = slave;
    p.dSlope = speed;
    return p;
}

// The upper limit keeps q in Jerk at 0.001 or more. At a ratio of 1 the ramps would have no length
// and S would be 0, a division by zero.
double LimitedRatio(double ratio) {
    if (ratio >= 0.999)
        return 0.999;
    return ratio <= 0 ? 0 : ratio;
}

// The blend points of the blended line: 20 % and 80 % of the span, and the straight middle's slope.
struct Blend {
    tagCamLine a;
    tagCamLine b;
};

Blend BlendPoints(const tagCamLine& p0, const tagCamLine& p1) {
    const double D = p1.dMaster - p0.dMaster;
    const double dY = p1.dSlave - p0.dSlave;
    const double ax = p0.dMaster + 0.2 * D;
    const double ay = p0.dSlave + 0.125 * dY;
    const double bx = p0.dMaster + 0.8 * D;
    const double by = p0.dSlave + 0.875 * dY;
    const double s = bx != ax ? (by - ay) / (bx - ax) : 0;
    return {Point(ax, ay, s), Point(bx, by, s)};
}

void Track(const CamEvalPoint& sample, CamExtremes& e) {
    CamTrackExtremes(sample, e);
}

} // namespace

// The four tests are independent, not else branches: at constant speed the minimum and the maximum
// both move to the newest sample.
void CamTrackExtremes(const CamEvalPoint& sample, CamExtremes& e) {
    if (sample.dSpeed >= e.speedMax.dValue)
        e.speedMax = {sample.dMaster, sample.dSpeed};
    if (sample.dSpeed <= e.speedMin.dValue)
        e.speedMin = {sample.dMaster, sample.dSpeed};
    if (sample.dAccel >= e.accelMax.dValue)
        e.accelMax = {sample.dMaster, sample.dAccel};
    if (sample.dAccel <= e.accelMin.dValue)
        e.accelMin = {sample.dMaster, sample.dAccel};
}

namespace {

using Law = CamEvalPoint (*)(const tagCamLine&, const tagCamLine&, double);

// Appends n + 1 samples, both ends included. Each position is computed from the start instead of
// by adding steps, so rounding errors do not pile up. An n below 1 is turned away before it can
// become a divisor.
void SampleWith(Law law, const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                CamExtremes& extremes, int n) {
    const double D = p1.dMaster - p0.dMaster;
    if (D < kShortestSegment || n < 1)
        return;
    for (int k = 0; k <= n; ++k) {
        const CamEvalPoint sample = law(p0, p1, p0.dMaster + D * k / n);
        samples.push_back(sample);
        Track(sample, extremes);
    }
}

} // namespace

// Meets the slave and speed of both end points with zero acceleration there, which is why the
// polynomial has no u² term. From rest to rest over D = 100 and dY = 50, h is 0.5 and a3, a4, a5
// are 5, -7.5 and 3; halfway the slave has moved 25 at speed 0.9375.
CamEvalPoint CamQuinticSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    const double h = s.D != 0 ? s.dY / s.D : 0;
    const double vs = p0.dSlope;
    const double ve = p1.dSlope;
    const double a3 = 10 * h - 4 * ve - 6 * vs;
    const double a4 = 7 * ve + 8 * vs - 15 * h;
    const double a5 = 6 * h - 3 * vs - 3 * ve;
    const double u = s.u;
    const double u2 = u * u;
    const double u3 = u2 * u;
    CamEvalPoint r;
    r.dMaster = x;
    r.dSlave = p0.dSlave + s.D * (vs * u + a3 * u3 + a4 * u3 * u + a5 * u3 * u2);
    r.dSpeed = vs + 3 * a3 * u2 + 4 * a4 * u3 + 5 * a5 * u3 * u;
    // The slave is D times a polynomial in u = t / D, so each derivative by the master brings a
    // factor 1 / D: it cancels in the speed and remains once in the acceleration.
    r.dAccel = s.D != 0 ? (6 * a3 * u + 12 * a4 * u2 + 20 * a5 * u3) / s.D : 0;
    return r;
}

// Meets slave and speed at both ends but leaves the acceleration free, so it can jump between
// segments. From rest to rest over D = 100 and dY = 50 it runs from 0.03 down to -0.03.
CamEvalPoint CamCubicSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    const double h = s.D != 0 ? s.dY / s.D : 0;
    const double vs = p0.dSlope;
    const double ve = p1.dSlope;
    const double a2 = 3 * h - 2 * vs - ve;
    const double a3 = vs + ve - 2 * h;
    const double u = s.u;
    CamEvalPoint r;
    r.dMaster = x;
    r.dSlave = p0.dSlave + s.D * (vs * u + a2 * u * u + a3 * u * u * u);
    r.dSpeed = vs + 2 * a2 * u + 3 * a3 * u * u;
    r.dAccel = s.D != 0 ? (2 * a2 + 6 * a3 * u) / s.D : 0;
    return r;
}

// The stored speeds of p0 and p1 are ignored: the segment starts and ends at rest. The quintic
// blends reach the middle's slope with zero acceleration, so speed and acceleration are continuous
// at both blend points.
CamEvalPoint CamBlendedLineSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Blend blend = BlendPoints(p0, p1);
    if (x < blend.a.dMaster)
        return CamQuinticSegment(Point(p0.dMaster, p0.dSlave, 0), blend.a, x);
    if (x > blend.b.dMaster)
        return CamQuinticSegment(blend.b, Point(p1.dMaster, p1.dSlave, 0), x);
    const double s = blend.a.dSlope;
    return {x, blend.a.dSlave + s * (x - blend.a.dMaster), s, 0};
}

// Constant acceleration up to the middle, then the same amount of deceleration, from rest to rest
// whatever speeds the points store. With D = 100 and dY = 50 the middle has slave 25, speed 1 and
// acceleration 0.02.
CamEvalPoint CamParabolicSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    CamEvalPoint r;
    r.dMaster = x;
    // The divisions by D below need this early exit; speed and acceleration keep their default of
    // 0.
    if (s.D == 0) {
        r.dSlave = p0.dSlave;
        return r;
    }
    const double D2 = s.D * s.D;
    if (s.t <= s.D / 2) {
        r.dSlave = p0.dSlave + 2 * s.dY * s.u * s.u;
        r.dSpeed = 4 * s.dY * s.t / D2;
        r.dAccel = 4 * s.dY / D2;
    } else {
        // The second half mirrors the first, measured backwards from p1, so it ends on p1's slave
        // with speed 0.
        const double rest = s.D - s.t;
        r.dSlave = p1.dSlave - 2 * s.dY * (rest / s.D) * (rest / s.D);
        r.dSpeed = 4 * s.dY * rest / D2;
        r.dAccel = -4 * s.dY / D2;
    }
    return r;
}

// Half a cosine wave from rest to rest. The speed peaks in the middle at k, while the acceleration
// is largest at the ends, k·w and -k·w, and so does not start from zero.
CamEvalPoint CamHarmonicSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    const double theta = kPi * s.u;
    const double k = s.D != 0 ? kPi * s.dY / (2 * s.D) : 0;
    const double w = s.D != 0 ? kPi / s.D : 0;
    return {x, p0.dSlave + s.dY * (1 - std::cos(theta)) / 2, k * std::sin(theta), k * w * std::cos(theta)};
}

// The harmonic law's travel fraction squared: a quarter of dY is covered at the middle. The
// acceleration starts at 0 and ends at -2·k·w; the bracket is cos θ - cos 2θ, with cos 2θ written
// as 2c² - 1.
CamEvalPoint CamCosineSquaredStart(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    const double theta = kPi * s.u;
    const double k = s.D != 0 ? kPi * s.dY / (2 * s.D) : 0;
    const double w = s.D != 0 ? kPi / s.D : 0;
    const double c = std::cos(theta);
    const double half = (1 - c) / 2;
    return {x, p0.dSlave + s.dY * half * half, k * std::sin(theta) * (1 - c), k * w * (c - (2 * c * c - 1))};
}

// The start law run backwards: three quarters of dY are covered at the middle, and the
// acceleration goes from 2·k·w at the start to 0 at the end.
CamEvalPoint CamCosineSquaredEnd(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    const double theta = kPi * s.u;
    const double k = s.D != 0 ? kPi * s.dY / (2 * s.D) : 0;
    const double w = s.D != 0 ? kPi / s.D : 0;
    const double c = std::cos(theta);
    const double half = (1 + c) / 2;
    return {x, p0.dSlave + s.dY * (1 - half * half), k * std::sin(theta) * (1 + c),
            k * w * (c + (2 * c * c - 1))};
}

namespace {

// l is the length of each of the two acceleration ramps, m that of the constant stretch between
// them, and J the jerk. 2·l + m gives the whole segment.
struct JerkTerms {
    double l;
    double m;
    double J;
};

// Solves for the jerk that brings the slave from p0, at p0's speed, exactly to p1's slave; p1's
// stored speed plays no part. S equals 1 - r². With D = 100, dY = 50, start speed 0 and ratio 0.5,
// l is 25, m is 50, S is 0.75 and J is about 0.000533.
JerkTerms Jerk(const tagCamLine& p0, const tagCamLine& p1) {
    const double D = p1.dMaster - p0.dMaster;
    const double r = LimitedRatio(p1.dRatio);
    const double q = 1 - r;
    const double S = 3 * r * q * q + 2 * r * r * q + q * q * q;
    const double dY = p1.dSlave - p0.dSlave;
    const double J = D != 0 ? 8 * (dY - p0.dSlope * D) / (S * D * D * D) : 0;
    return {D * q / 2, r * D, J};
}

} // namespace

CamEvalPoint CamConstantJerkSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const JerkTerms j = Jerk(p0, p1);
    const double vs = p0.dSlope;
    const double t = x - p0.dMaster;
    CamEvalPoint r;
    r.dMaster = x;
    // First phase: the acceleration rises linearly from 0, starting at p0's speed.
    if (t <= j.l) {
        r.dSlave = p0.dSlave + vs * t + j.J * t * t * t * kSixth;
        r.dSpeed = vs + 3 * j.J * t * t * kSixth;
        r.dAccel = 6 * j.J * t * kSixth;
        return r;
    }
    // State at the end of the rise, from which the next phase continues: acceleration A, slave
    // travel P and speed V. Slave, speed and acceleration therefore join without a step.
    const double A = j.J * j.l;
    const double P = j.J * j.l * j.l * j.l * kSixth + vs * j.l;
    const double V = vs + j.J * j.l * j.l / 2;
    if (t <= j.l + j.m) {
        const double s = t - j.l;
        r.dSlave = p0.dSlave + P + V * s + A * s * s / 2;
        r.dSpeed = V + A * s;
        r.dAccel = A;
        return r;
    }
    // W is the speed after the constant stretch and q the distance into the last phase, where the
    // acceleration falls back to 0 at q = l.
    const double W = V + A * j.m;
    const double q = t - j.l - j.m;
    r.dSlave = p0.dSlave + P + V * j.m + A * j.m * j.m / 2 + W * q + (j.l / 2) * j.J * q * q -
               j.J * q * q * q * kSixth;
    r.dSpeed = W + j.J * j.l * q - 3 * j.J * q * q * kSixth;
    r.dAccel = A - 6 * j.J * q * kSixth;
    return r;
}

CamEvalPoint CamLineSegment(const tagCamLine& p0, const tagCamLine& p1, double x) {
    const Segment s = Terms(p0, p1, x);
    return {x, p0.dSlave + s.dY * s.u, p1.dSlope, 0};
}

CamEvalPoint CamEvaluate(const tagCamLine& p0, const tagCamLine& p1, double x) {
    switch (p1.byShape) {
    case CamShapeLine:
        return CamLineSegment(p0, p1, x);
    case CamShapeCubic:
        return CamCubicSegment(p0, p1, x);
    case CamShapeBlendedLine:
        return CamBlendedLineSegment(p0, p1, x);
    case CamShapeConstantAccel:
        return CamParabolicSegment(p0, p1, x);
    case CamShapeHarmonic:
        return CamHarmonicSegment(p0, p1, x);
    case CamShapeCosSqStart:
        return CamCosineSquaredStart(p0, p1, x);
    case CamShapeCosSqEnd:
        return CamCosineSquaredEnd(p0, p1, x);
    case CamShapeConstantJerk:
        return CamConstantJerkSegment(p0, p1, x);
    default:
        return CamQuinticSegment(p0, p1, x);
    }
}

void CamSampleQuintic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                      CamExtremes& extremes, int n) {
    SampleWith(CamQuinticSegment, p0, p1, samples, extremes, n);
}

void CamSampleCubic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                    CamExtremes& extremes, int n) {
    SampleWith(CamCubicSegment, p0, p1, samples, extremes, n);
}

// Each blend is a fifth of the span and is checked for length on its own, so segments below about
// 0.05 master units already add nothing. Otherwise there are 2·(n + 1) samples.
void CamSampleBlendedLine(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                          CamExtremes& extremes, int n) {
    // The straight middle gets no samples: the polyline from the first blend's end draws it.
    const Blend blend = BlendPoints(p0, p1);
    SampleWith(CamQuinticSegment, Point(p0.dMaster, p0.dSlave, 0), blend.a, samples, extremes, n);
    SampleWith(CamQuinticSegment, blend.b, Point(p1.dMaster, p1.dSlave, 0), samples, extremes, n);
}

void CamSampleParabolic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                        CamExtremes& extremes, int n) {
    SampleWith(CamParabolicSegment, p0, p1, samples, extremes, n);
}

void CamSampleHarmonic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                       CamExtremes& extremes, int n) {
    SampleWith(CamHarmonicSegment, p0, p1, samples, extremes, n);
}

void CamSampleCosineSquaredStart(const tagCamLine& p0, const tagCamLine& p1,
                                 std::vector<CamEvalPoint>& samples, CamExtremes& extremes, int n) {
    SampleWith(CamCosineSquaredStart, p0, p1, samples, extremes, n);
}

void CamSampleCosineSquaredEnd(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                               CamExtremes& extremes, int n) {
    SampleWith(CamCosineSquaredEnd, p0, p1, samples, extremes, n);
}

// Start speed plus the area under the acceleration trapezoid. In the example at Jerk this gives
// J·25·25 + J·25·50, which is 1.
double CamConstantJerkEndSpeed(const tagCamLine& p0, const tagCamLine& p1) {
    const JerkTerms j = Jerk(p0, p1);
    return p0.dSlope + j.J * j.l * j.l + j.J * j.l * j.m;
}

// The end speed is stored before sampling, and so even for a segment too short to be sampled.
void CamSampleConstantJerk(const tagCamLine& p0, tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                           CamExtremes& extremes, int n) {
    p1.dSlope = CamConstantJerkEndSpeed(p0, p1);
    SampleWith(CamConstantJerkSegment, p0, p1, samples, extremes, n);
}

void CamSampleSegment(const tagCamLine& p0, tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                      CamExtremes& extremes, int n) {
    switch (p1.byShape) {
    case CamShapeCubic:
        return CamSampleCubic(p0, p1, samples, extremes, n);
    case CamShapeBlendedLine:
        return CamSampleBlendedLine(p0, p1, samples, extremes, n);
    case CamShapeConstantAccel:
        return CamSampleParabolic(p0, p1, samples, extremes, n);
    case CamShapeHarmonic:
        return CamSampleHarmonic(p0, p1, samples, extremes, n);
    case CamShapeCosSqStart:
        return CamSampleCosineSquaredStart(p0, p1, samples, extremes, n);
    case CamShapeCosSqEnd:
        return CamSampleCosineSquaredEnd(p0, p1, samples, extremes, n);
    case CamShapeConstantJerk:
        return CamSampleConstantJerk(p0, p1, samples, extremes, n);
    // A line would also end up here and be drawn as a quintic, so CamSampleTable handles lines
    // before calling this function.
    default:
        return CamSampleQuintic(p0, p1, samples, extremes, n);
    }
}

void CamSampleTable(std::vector<tagCamLine>& points, double tableLength, std::vector<CamEvalPoint>& samples,
                    CamExtremes& extremes) {
    // With no points the samples are emptied but the extremes keep the caller's values.
    samples.clear();
    if (points.empty())
        return;
    // At most 4000 intervals over the table and 21 samples per segment (a blended line twice that).
    samples.reserve(8000 + 42 * points.size());
    extremes.speedMin = extremes.speedMax = {points[0].dMaster, points[0].dSlope};
    extremes.accelMin = extremes.accelMax = {0, 0};
    for (std::size_t i = 1; i < points.size(); ++i) {
        const tagCamLine& p0 = points[i - 1];
        // Not const, because a constant-jerk segment sets this point's speed, which the next round
        // reads as p0's.
        tagCamLine& p1 = points[i];
        if (p1.byShape != CamShapeLine) {
            CamSampleSegment(p0, p1, samples, extremes, CamSampleCount(p1.dMaster - p0.dMaster, tableLength));
            continue;
        }
        samples.push_back({p0.dMaster, p0.dSlave, p0.dSlope, 0});
        // The second sample at the same master draws the speed step: between lines of slope 1 and
        // 2 the speed goes straight up from 1 to 2.
        if (p0.byShape == CamShapeLine || p0.byShape == CamShapeConstantJerk)
            samples.push_back({p0.dMaster, p0.dSlave, p1.dSlope, 0});
        samples.push_back({p1.dMaster, p1.dSlave, p1.dSlope, 0});
        if (p1.dSlope >= extremes.speedMax.dValue)
            extremes.speedMax = {p1.dMaster, p1.dSlope};
        if (p1.dSlope <= extremes.speedMin.dValue)
            extremes.speedMin = {p1.dMaster, p1.dSlope};
        // The maximum starts at 0 and never falls, so this holds while no positive acceleration
        // has been seen. The line's own 0 then counts as the later equal value.
        if (extremes.accelMax.dValue <= 0)
            extremes.accelMax = {p1.dMaster, 0};
        if (extremes.accelMin.dValue >= 0)
            extremes.accelMin = {p1.dMaster, 0};
    }
}

int CamSampleCount(double segmentLength, double tableLength) {
    constexpr int kFewest = 20;
    if (!(tableLength > 0))
        return kFewest;
    // With a table length of 360, a segment of 90 gets 1000 intervals, while one of 1 would get 11
    // and is raised to 20. The cap covers segments longer than the table.
    const double n = std::trunc(4000.0 * segmentLength / tableLength);
    return n < kFewest ? kFewest : n > 4000 ? 4000 : int(n);
}

qint32 CamRoundToInt(double value) {
    return g_TruncToInt32(std::round(value));
}

CamResolution CamTableResolution(const std::vector<tagCamLine>& points, int positionDecimals) {
    // Speeds are kept with two decimals; every number in single precision.
    constexpr double kSingle = 1.0 / (1 << 23);
    // Half a unit of the last kept digit: two decimals give 0.005, the same step as for the
    // speeds.
    const double positionStep = 0.5 * std::pow(10.0, -positionDecimals);
    constexpr double kSpeedStep = 0.005;
    // The peaks a unit step of an end position or speed gives a quintic of length D: speed 1.875/D and
    // acceleration 5.774/D² for the position, acceleration 4/D for the speed; doubled for margin.
    CamResolution resolution;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const tagCamLine& p0 = points[i - 1];
        const tagCamLine& p1 = points[i];
        const double length = p1.dMaster - p0.dMaster;
        if (length < 0.01)
            continue;
        const double speed = std::max(std::abs(p0.dSlope), std::abs(p1.dSlope));
        // An error in a master position shifts the slave by speed times that error, so master
        // positions count scaled by the speed.
        const double reach = std::max({std::abs(p0.dSlave), std::abs(p1.dSlave),
                                       speed * std::max(std::abs(p0.dMaster), std::abs(p1.dMaster))});
        const double dy = positionStep + kSingle * reach;
        const double dv = kSpeedStep + kSingle * speed;
        // For a length of 100 with dv and dy both near 0.005, the speed limit is about 0.0102 and
        // the acceleration limit about 0.0004. Short segments raise both, the acceleration with
        // the square of the length.
        resolution.speed = std::max(resolution.speed, 2 * (dv + 1.875 * dy / length));
        resolution.accel = std::max(resolution.accel, 2 * (4 * dv / length + 5.774 * dy / (length * length)));
    }
    return resolution;
}

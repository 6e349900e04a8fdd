/*
 * Turns a recalculated profile into the points of its velocity curve. Phase places the knots of
 * one ramp, AppendBlend fills the curved parts between them, and the constant part needs just its
 * end knot because it is straight. Braking runs through the same code with a negative peak.
 */
#include "ladrion/ethercat/profilepoints.h"

#include "baslet/fieldbus/ethercatsetting.h"

namespace {

tagCamLine Point(double t, double v, double a, double j) {
    tagCamLine point;
    point.dMaster = t;
    point.dSlave = v;
    point.dSlope = a;
    point.dRatio = j;
    return point;
}

// One phase of time T with peak acceleration a (negative when braking) from speed from to speed to.
std::vector<tagCamLine> Phase(double time, double smoothing, double from, double to, double peak) {
    // The knots lie evenly around the middle speed. From 0 to 100 in 10 at 50 % and peak 15, rise
    // is 37.5, so the straight part runs from 12.5 at 2.5 to 87.5 at 7.5. When braking, rise is
    // negative and the knots swap sides.
    const double mid = (from + to) / 2.0;
    const double ts = smoothing / 100.0 * time;
    const double rise = (time - ts) * peak / 2.0;
    const double sign = peak >= 0 ? 1.0 : -1.0;
    std::vector<tagCamLine> points{Point(0, from, 0, sign)};
    AppendBlend(points, ts / 2.0, mid - rise, peak, sign);
    points.push_back(Point(time - ts / 2.0, mid + rise, peak, 0));
    AppendBlend(points, time, to, 0, -sign);
    return points;
}

} // namespace

void AppendBlend(std::vector<tagCamLine>& points, double x1, double y1, double m1, double jerkSign) {
    if (points.empty())
        return;
    // A copy, because push_back may move the vector's storage.
    const tagCamLine start = points.back();
    const double x0 = start.dMaster;
    const double y0 = start.dSlave;
    const double m0 = start.dSlope;
    if (!(x1 > x0))
        return;
    const double d = x1 - x0;
    const double g = (y1 - y0) / d;
    for (int k = 0; k <= kBlendSteps; ++k) {
        const double u = double(k) / kBlendSteps;
        const double u3 = u * u * u;
        // This fifth-degree curve meets both end values and both end slopes, with zero curvature
        // at either end.
        const double y =
            y0 + d * (m0 * u + (10 * g - 4 * m1 - 6 * m0) * u3 + (7 * m1 + 8 * m0 - 15 * g) * u3 * u +
                      (6 * g - 3 * m0 - 3 * m1) * u3 * u * u);
        // The point for k = 0 repeats the start time with this blend's jerk sign, so the sign
        // changes as a step.
        points.push_back(Point(x0 + d * u, y, m0 + u * (m1 - m0), jerkSign));
    }
}

std::vector<tagCamLine> AccelerationPoints(const tagAccDecConvert& p) {
    return Phase(p.dAccTime, p.dAccSmooth, 0, p.dTargetSpeed, p.dAcc);
}

std::vector<tagCamLine> DecelerationPoints(const tagAccDecConvert& p) {
    return Phase(p.dDecTime, p.dDecSmooth, p.dTargetSpeed, 0, -p.dDec);
}

/*
 * Computes jerk-limited changes between two values and the area under them. Plan turns start, end,
 * jerk and peak rate into phase times and the values at the phase borders; Evaluate and Integral
 * then work from that record alone, so it has to be planned first. The numbered functions do this
 * on the shared records in g_channels, where an accepted plan replaces the channel's last one. The
 * normalised plans scale a ramp to the plot's width and take the same path.
 */
#include "motion/profileplanner.h"

#include <cmath>
#include <initializer_list>

using profileplanner::Channel;
using profileplanner::g_channels;
using profileplanner::kFalling;
using profileplanner::kRising;

namespace profileplanner {
Channel g_channels[2];
} // namespace profileplanner

namespace {

bool Usable(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

// The zeros are the result for a channel without a plan, because the evaluation leaves triple
// untouched then.
float Sample(int channel, int i, int component) {
    float triple[3] = {0.0f, 0.0f, 0.0f};
    EvaluateTrapezoidProfile(channel, float(i), triple);
    return triple[component];
}

int NoInit() {
    return 0;
}

} // namespace

namespace profileplanner {

int Plan(Channel& c, float start, float riseJerk, float riseAcc, float fallJerk, float fallAcc, float end) {
    for (const float value : {start, riseJerk, riseAcc, fallJerk, fallAcc, end})
        if (!Usable(value))
            return 1;
    if (end == start)
        return 1;
    const bool rising = end > start;
    const float jerk = rising ? riseJerk : fallJerk;
    const float acc = rising ? riseAcc : fallAcc;
    // Zero gave 0/0 and a "plan" of undefined times.
    if (jerk == 0.0f || acc == 0.0f)
        return 1;
    // A refusal after this point leaves the record cleared; the ones above keep the earlier plan.
    c = Channel();
    const float change = rising ? end - start : start - end;
    // tj is the time the rate takes to reach acc, and change = acc * (tj + tc). From 0 to 100 with
    // acc 50 and jerk 100: tj = 0.5, tc = 2 - 0.5 = 1.5, t3 = 2.5, y1 = 12.5, y2 = 87.5.
    const float tj = acc / jerk;
    const float tc = change / acc - tj;
    // A tc of 0 passes: the rate peaks without holding. With acc 50 and jerk 100 the smallest
    // change is 25.
    if (tc < 0.0f)
        return 1;
    c.start = start;
    c.end = end;
    c.jerk = jerk;
    c.acc = acc;
    c.t1 = tj;
    c.t2 = tj + tc;
    c.t3 = c.t2 + tj;
    const float rise = 0.5f * jerk * tj * tj;
    c.y1 = rising ? start + rise : start - rise;
    c.y2 = rising ? c.y1 + acc * tc : c.y1 - acc * tc;
    c.mode = rising ? kRising : kFalling;
    return 0;
}

double Integral(const Channel& c, double t) {
    if (c.mode == kNone || t <= 0.0)
        return 0.0;
    // The falling plan mirrors the rising one: its jerk and rate have the other sign.
    const double s = c.mode == kRising ? 1.0 : -1.0;
    const double j = s * c.jerk;
    const double a = s * c.acc;
    const double t1 = c.t1, t2 = c.t2, t3 = c.t3;
    // Each phase adds to the area of the phases before it, so the result has no jump at t1 or t2.
    // The ramp from 0 to 100 in 2.5 gives 125, its mean value 50 times the time.
    const auto first = [&](double u) { return c.start * u + j * u * u * u / 6.0; };
    const auto second = [&](double u) { return first(t1) + c.y1 * (u - t1) + 0.5 * a * (u - t1) * (u - t1); };
    const auto third = [&](double u) {
        const double tau = u - t2;
        return second(t2) + c.y2 * tau + 0.5 * a * tau * tau - j * tau * tau * tau / 6.0;
    };
    if (t < t1)
        return first(t);
    if (t < t2)
        return second(t);
    if (t < t3)
        return third(t);
    return third(t3) + double(c.end) * (t - t3);
}

} // namespace profileplanner

int PlanTrapezoidProfile(int channel, float start, float reserved1, float riseJerk, float riseAcc,
                         float reserved2, float fallJerk, float fallAcc, float reserved3, float end,
                         float* out1, float* out2, float* out3, float* out4) {
    if (channel != 0 && channel != 1)
        return 1;
    for (const float value : {reserved1, reserved2, reserved3})
        if (!Usable(value))
            return 1;
    if (!out1 || !out2 || !out3 || !out4)
        return 1;
    Channel& c = g_channels[channel];
    if (profileplanner::Plan(c, start, riseJerk, riseAcc, fallJerk, fallAcc, end) != 0)
        return 1;
    // The direction comes from start and end, not from the channel number, so the outputs follow
    // the mode; the other pair keeps its values.
    if (c.mode == kRising) {
        *out1 = c.t1;
        *out2 = c.t2;
    } else {
        *out3 = c.t1;
        *out4 = c.t2;
    }
    return 0;
}

float GetTrapezoidProfileTime(int channel) {
    return channel == 0 || channel == 1 ? g_channels[channel].t3 : 0.0f;
}

// At exactly t3 the answer is still 0.
int IsTrapezoidProfileDone(int channel, float t) {
    return (channel == 0 || channel == 1) && g_channels[channel].t3 < t ? 1 : 0;
}

float SampleRisingValue(int i) {
    return Sample(0, i, 0);
}
float SampleRisingRate(int i) {
    return Sample(0, i, 1);
}
float SampleRisingJerk(int i) {
    return Sample(0, i, 2);
}
float SampleFallingValue(int i) {
    return Sample(1, i, 0);
}
float SampleFallingRate(int i) {
    return Sample(1, i, 1);
}
float SampleFallingJerk(int i) {
    return Sample(1, i, 2);
}

namespace {

// Plans the channel for a ramp of time ramp and ratio stretched onto the plot's width, from start to end;
// the ramp's peak rate and jerk go to the record.
int PlanNormalized(tagProfilePlot& plot, int channel, float ramp, float ratio, float& peak, float& jerk) {
    const float t = float(plot.nWidth);
    // The ratio is the ramp's share at constant rate; the two jerk phases split the rest. Width
    // 200, ramp 2 and ratio 0.5 give tj = 50 and tc = 100.
    const float constant = ratio * ramp;
    const float half = (ramp - constant) * 0.5f;
    const float tj = half / ramp * t;
    const float tc = t * (constant / ramp);
    // The area under the rate, peak * (tc + tj), must be 1000: here 1000 / 150 = 6.67.
    peak = 1000.0f / (tc + tj);
    jerk = peak / tj;
    const bool rising = channel == 0;
    return PlanTrapezoidProfile(channel, rising ? 0.0f : 1000.0f, 0.0f, jerk, rising ? peak : 0.0f, jerk,
                                jerk, rising ? 0.0f : peak, jerk, rising ? 1000.0f : 0.0f, &plot.fAccT1,
                                &plot.fAccT2, &plot.fDecT1, &plot.fDecT2);
}

} // namespace

int PlanNormalizedAccel(tagProfilePlot* plot) {
    return plot ? PlanNormalized(*plot, 0, plot->fAccTime, plot->fAccRatio, plot->fAccPeak, plot->fAccJerk)
                : -1;
}

int PlanNormalizedDecel(tagProfilePlot* plot) {
    return plot ? PlanNormalized(*plot, 1, plot->fDecTime, plot->fDecRatio, plot->fDecPeak, plot->fDecJerk)
                : -1;
}

const tagTrapezoidProfileOps TrapezoidProfileOps{NoInit, PlanTrapezoidProfile, EvaluateTrapezoidProfile,
                                                 GetTrapezoidProfileTime, IsTrapezoidProfileDone};

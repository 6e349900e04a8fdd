/*
 * Plans ramps of three phases, with rising, constant and falling acceleration, and samples them
 * for a plot. PlanTrapezoidProfile writes the phase times and corner values into one of two shared
 * channels, and the time, done and sample functions read them back, so a plan must come first. The
 * normalized planners scale a record's ramp to the plot's width, with channel 0 for the rise and
 * channel 1 for the fall.
 */
#include "ladrion/ethercat/profileplanner.h"

#include <cmath>

using profileplanner::Channel;
using profileplanner::g_channels;
using profileplanner::kFalling;
using profileplanner::kRising;

namespace profileplanner {
// There is one plan per channel; planning again replaces it for everyone who samples that channel.
Channel g_channels[2];
} // namespace profileplanner

namespace {

bool Usable(float value) {
    return std::isfinite(value) && value >= 0.0f;
}

float Sample(int channel, int i, int component) {
    // Starting from zeros keeps the answer defined even if the evaluation writes nothing.
    float triple[3] = {0.0f, 0.0f, 0.0f};
    EvaluateTrapezoidProfile(channel, float(i), triple);
    return triple[component];
}

int NoInit() {
    return 0;
}

} // namespace

// Answers 0 when planned and 1 when refused. The reserved values and those of the other direction
// are not used for the plan, but must still be finite and not negative.
int PlanTrapezoidProfile(int channel, float start, float reserved1, float riseJerk, float riseAcc,
                         float reserved2, float fallJerk, float fallAcc, float reserved3, float end,
                         float* out1, float* out2, float* out3, float* out4) {
    if (channel != 0 && channel != 1)
        return 1;
    for (const float value :
         {start, reserved1, riseJerk, riseAcc, reserved2, fallJerk, fallAcc, reserved3, end})
        if (!Usable(value))
            return 1;
    if (end == start || !out1 || !out2 || !out3 || !out4)
        return 1;
    const bool rising = end > start;
    const float jerk = rising ? riseJerk : fallJerk;
    const float acc = rising ? riseAcc : fallAcc;
    // Zero gave 0/0 and a "plan" of undefined times.
    if (jerk == 0.0f || acc == 0.0f)
        return 1;
    Channel& c = g_channels[channel];
    // Refusals above leave the previous plan in place; the one for a negative constant time below
    // leaves the channel reset.
    c = Channel();
    const float change = rising ? end - start : start - end;
    // For a change of 1000 with acc 10 and jerk 0.5, tj is 20 and tc is 80, so the phases end at
    // 20, 100 and 120.
    const float tj = acc / jerk;
    const float tc = change / acc - tj;
    // A negative time means the change is too small to reach acc at this jerk; exactly 0 is a
    // valid ramp without a constant part.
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
    // Just the pair of the planned direction is written: out1 and out2 when rising, out3 and out4
    // when falling. The other pair keeps its values.
    if (rising) {
        c.y1 = start + rise;
        c.y2 = c.y1 + acc * tc;
        c.mode = kRising;
        *out1 = c.t1;
        *out2 = c.t2;
    } else {
        c.y1 = start - rise;
        c.y2 = c.y1 - acc * tc;
        c.mode = kFalling;
        *out3 = c.t1;
        *out4 = c.t2;
    }
    return 0;
}

float GetTrapezoidProfileTime(int channel) {
    return channel == 0 || channel == 1 ? g_channels[channel].t3 : 0.0f;
}

// The comparison is strict, so the ramp is not yet done at its exact end time.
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
    // Width 300, ramp 10 and ratio 0.5 give tj 75 and tc 150, so both jerk phases and the constant
    // part fill the width. The peak is 1000 / 225, about 4.44. A ratio of 1 makes tj 0 and the
    // jerk infinite, which the planner refuses.
    const float t = float(plot.nWidth);
    const float constant = ratio * ramp;
    const float half = (ramp - constant) * 0.5f;
    const float tj = half / ramp * t;
    const float tc = t * (constant / ramp);
    peak = 1000.0f / (tc + tj);
    jerk = peak / tj;
    const bool rising = channel == 0;
    return PlanTrapezoidProfile(channel, rising ? 0.0f : 1000.0f, 0.0f, jerk, rising ? peak : 0.0f, jerk,
                                jerk, rising ? 0.0f : peak, jerk, rising ? 1000.0f : 0.0f, &plot.fAccT1,
                                &plot.fAccT2, &plot.fDecT1, &plot.fDecT2);
}

} // namespace

// -1 marks a missing record, apart from the planner's own 0 and 1.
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

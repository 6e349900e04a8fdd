#pragma once
// A two-channel jerk-limited plan of one changing value: its rate rises with constant jerk, holds, and falls
// with constant jerk, so the rate is a trapezoid and the value an S-curve. Channel 0 plans a rising value,
// channel 1 a falling one. Single-precision arithmetic without allocation; the two channel records are
// static and shared, so the numbered channels are for the user-interface thread only. The simulated axes
// plan and evaluate records of their own through the same functions (namespace profileplanner).

#include <cstdint>

// The preview's plot: its width in pixels and the page's ramp times and smoothing ratios; the normalised
// plans write the rest.
struct tagProfilePlot {
    std::int32_t nWidth = 0; // T
    float fAccTime = 0.0f;
    float fDecTime = 0.0f;
    float fAccRatio = 0.0f;
    float fDecRatio = 0.0f;
    float fAccPeak = 0.0f;
    float fDecPeak = 0.0f;
    float fAccJerk = 0.0f;
    float fDecJerk = 0.0f;
    float fAccT1 = 0.0f;
    float fAccT2 = 0.0f;
    float fDecT1 = 0.0f;
    float fDecT2 = 0.0f;
};

// 0 planned, 1 refused. The reserved values take no part but must not be negative. A rising plan writes
// out1 and out2 (t1, t2), a falling one out3 and out4. Refused before anything changes: a channel other
// than 0 and 1, a negative or non-finite argument, end equal to start, a missing output, or a zero jerk or
// acceleration of the direction planned; refused with the channel cleared: a jerk phase longer than the
// change allows.
int PlanTrapezoidProfile(int channel, float start, float reserved1, float riseJerk, float riseAcc,
                         float reserved2, float fallJerk, float fallAcc, float reserved3, float end,
                         float* out1, float* out2, float* out3, float* out4);
// The two channels' plans as PlanTrapezoidProfile writes them; read by the evaluation, which is inline
// because charts and tables sample it a million times and a call per sample costs as much as the sample.
namespace profileplanner {
enum Mode : int { kNone = 0, kRising = 3, kFalling = 4 };

struct Channel {
    int mode = kNone;
    float start = 0.0f;
    float end = 0.0f;
    float jerk = 0.0f;
    float acc = 0.0f;
    float t1 = 0.0f;
    float t2 = 0.0f;
    float t3 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

extern Channel g_channels[2];

// Plans a change from start to end into c with the jerk and acceleration of its direction: 0 planned, 1
// refused (a negative or non-finite argument, end equal to start, a zero jerk or acceleration: c
// unchanged; a jerk phase longer than the change allows: c cleared).
int Plan(Channel& c, float start, float riseJerk, float riseAcc, float fallJerk, float fallAcc, float end);

// Value, rate and jerk of a planned record at t; false, triple untouched, for a record without a plan.
inline bool Evaluate(const Channel& c, float t, float* triple) {
    float value = 0.0f;
    float rate = 0.0f;
    float jerk = 0.0f;
    if (c.mode == profileplanner::kRising) {
        if (t <= 0.0f) {
        } else if (t < c.t1) {
            value = c.start + 0.5f * c.jerk * t * t;
            rate = c.jerk * t;
            jerk = c.jerk;
        } else if (t < c.t2) {
            value = c.y1 + c.acc * (t - c.t1);
            rate = c.acc;
        } else if (t < c.t3) {
            const float tau = t - c.t2;
            value = c.y2 + c.acc * tau - 0.5f * c.jerk * tau * tau;
            rate = c.acc - c.jerk * tau;
            jerk = -c.jerk;
        } else {
            value = c.end;
        }
    } else if (c.mode == profileplanner::kFalling) {
        if (t < 0.0f) {
        } else if (t < c.t1) {
            value = c.start - 0.5f * c.jerk * t * t;
            rate = -c.jerk * t;
            jerk = -c.jerk;
        } else if (t < c.t2) {
            value = c.y1 - c.acc * (t - c.t1);
            rate = -c.acc;
        } else if (t < c.t3) {
            const float tau = t - c.t2;
            value = c.y2 - c.acc * tau + 0.5f * c.jerk * tau * tau;
            rate = c.jerk * tau - c.acc;
            jerk = c.jerk;
        } else {
            value = c.end;
        }
    } else {
        return false;
    }
    triple[0] = value;
    triple[1] = rate;
    triple[2] = jerk;
    return true;
}

// The area under the planned value from 0 to t (the distance when the value is a speed): the integral of
// Evaluate's value, which is 0 before the rising plan's start.
double Integral(const Channel& c, double t);
} // namespace profileplanner

// Value, rate and jerk at t into triple; a channel without a plan leaves it untouched.
inline void EvaluateTrapezoidProfile(int channel, float t, float* triple) {
    if ((channel == 0 || channel == 1) && triple)
        profileplanner::Evaluate(profileplanner::g_channels[channel], t, triple);
}
// The channel's total time t3; 0 for another channel number.
float GetTrapezoidProfileTime(int channel);
// 1 when the total time is less than t.
int IsTrapezoidProfileDone(int channel, float t);

// One component of one channel at t = i.
float SampleRisingValue(int i);
float SampleRisingRate(int i);
float SampleRisingJerk(int i);
float SampleFallingValue(int i);
float SampleFallingRate(int i);
float SampleFallingJerk(int i);

// The preview's curves from 0 to 1000 (channel 0) and from 1000 to 0 (channel 1), lasting the plot's width;
// -1 without a record, else the plan's result.
int PlanNormalizedAccel(tagProfilePlot* plot);
int PlanNormalizedDecel(tagProfilePlot* plot);

// The planner's call table, in its order.
struct tagTrapezoidProfileOps {
    int (*init)();
    decltype(&PlanTrapezoidProfile) plan;
    decltype(&EvaluateTrapezoidProfile) evaluate;
    decltype(&GetTrapezoidProfileTime) time;
    decltype(&IsTrapezoidProfileDone) done;
};
extern const tagTrapezoidProfileOps TrapezoidProfileOps;

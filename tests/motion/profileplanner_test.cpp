// The jerk-limited planner: phase times, values at the boundaries, both directions, and the refusals.

#include "motion/profileplanner.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct PlanTriple {
    float value = -7.0f, rate = -7.0f, jerk = -7.0f;
};

// The outputs start at -7, a value none of the plans here produces. A result still at -7 shows
// that the evaluation wrote nothing, which is how tests detect a channel without a plan.
PlanTriple PlannerAt(int channel, float t) {
    float out[3] = {-7.0f, -7.0f, -7.0f};
    EvaluateTrapezoidProfile(channel, t, out);
    return {out[0], out[1], out[2]};
}

// Plans with the same jerk and acceleration at both ends. The first two outputs receive the phase
// times of a rising plan, the last two those of a falling one.
int PlanChannel(int channel, float start, float end, float jerk, float acc, float* outs) {
    return PlanTrapezoidProfile(channel, start, 0, jerk, acc, 0, jerk, acc, 0, end, &outs[0], &outs[1],
                                &outs[2], &outs[3]);
}

// The rate climbs to 20 at slope 4, so t1 = 20/4 = 5, and that phase covers 4 · 25/2 = 50. The end
// phase covers another 50, the remaining 900 take 45 at rate 20, hence t2 = 50 and a total of 55.
TEST(ProfilePlannerTest, RisingPlanHasItsPhasesAndValues) {
    float outs[4] = {-1, -1, -1, -1};
    ASSERT_EQ(PlanChannel(0, 0, 1000, 4, 20, outs), 0);
    EXPECT_FLOAT_EQ(outs[0], 5.0f);
    EXPECT_FLOAT_EQ(outs[1], 50.0f);
    EXPECT_FLOAT_EQ(outs[2], -1.0f); // a rising plan writes only t1 and t2
    EXPECT_FLOAT_EQ(GetTrapezoidProfileTime(0), 55.0f);
    // A boundary belongs to the phase that follows it: the jerk is already 0 at 5 and already -4
    // at 50. At 52 the value is 950 + 20 · 2 - 4 · 2²/2 = 982. Times outside the plan give the
    // start or the end value at rest.
    const struct {
        float t, value, rate, jerk;
    } cases[] = {{0, 0, 0, 0},      {2, 8, 8, 4},     {5, 50, 20, 0},   {50, 950, 20, -4},
                 {52, 982, 12, -4}, {55, 1000, 0, 0}, {80, 1000, 0, 0}, {-1, 0, 0, 0}};
    for (const auto& c : cases) {
        const PlanTriple got = PlannerAt(0, c.t);
        EXPECT_FLOAT_EQ(got.value, c.value) << c.t;
        EXPECT_FLOAT_EQ(got.rate, c.rate) << c.t;
        EXPECT_FLOAT_EQ(got.jerk, c.jerk) << c.t;
    }
    // The end time itself does not count as done; the time has to lie beyond it.
    EXPECT_EQ(IsTrapezoidProfileDone(0, 55.0f), 0);
    EXPECT_EQ(IsTrapezoidProfileDone(0, 55.5f), 1);
    EXPECT_FLOAT_EQ(SampleRisingValue(52), 982.0f);
    EXPECT_FLOAT_EQ(SampleRisingRate(52), 12.0f);
    EXPECT_FLOAT_EQ(SampleRisingJerk(52), -4.0f);
}

TEST(ProfilePlannerTest, FallingPlanStartsInItsFirstPhaseAtZero) {
    float outs[4] = {-1, -1, -1, -1};
    ASSERT_EQ(PlanChannel(1, 1000, 0, 4, 20, outs), 0);
    EXPECT_FLOAT_EQ(outs[0], -1.0f);
    EXPECT_FLOAT_EQ(outs[2], 5.0f);
    EXPECT_FLOAT_EQ(outs[3], 50.0f);
    const PlanTriple zero = PlannerAt(1, 0);
    EXPECT_FLOAT_EQ(zero.value, 1000.0f);
    EXPECT_FLOAT_EQ(zero.rate, 0.0f);
    // The float comparison above treats 0 and -0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(zero.rate)); // -0, as "data.txt" prints it
    EXPECT_FLOAT_EQ(zero.jerk, -4.0f);
    // The mirror image of the rising plan: 50 - 20 · 2 + 4 · 2²/2 = 18.
    const PlanTriple late = PlannerAt(1, 52);
    EXPECT_FLOAT_EQ(late.value, 18.0f);
    EXPECT_FLOAT_EQ(late.rate, -12.0f);
    EXPECT_FLOAT_EQ(late.jerk, 4.0f);
    EXPECT_FLOAT_EQ(SampleFallingValue(60), 0.0f);
    EXPECT_FLOAT_EQ(SampleFallingRate(2), -8.0f);
    EXPECT_FLOAT_EQ(SampleFallingJerk(2), -4.0f);
}

TEST(ProfilePlannerTest, RefusalsBeforePlanningKeepTheEarlierPlan) {
    float outs[4] = {};
    // This valid plan is what the refused calls below must leave standing; its time of 55 and its
    // value of 982 at 52 are checked again afterwards.
    ASSERT_EQ(PlanChannel(0, 0, 1000, 4, 20, outs), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        int channel;
        float start, end, jerk, acc;
    } refused[] = {{2, 0, 1000, 4, 20},   {-1, 0, 1000, 4, 20}, {0, 0, 1000, -4, 20}, {0, -1, 1000, 4, 20},
                   {0, 0, -5, 4, 20},     {0, 500, 500, 4, 20}, {0, 0, 1000, 0, 20},  {0, 0, 1000, 4, 0},
                   {0, 0, 1000, nan, 20}, {0, 0, inf, 4, 20}};
    for (const auto& r : refused)
        EXPECT_EQ(PlanChannel(r.channel, r.start, r.end, r.jerk, r.acc, outs), 1) << r.start << " " << r.jerk;
    EXPECT_EQ(PlanTrapezoidProfile(0, 0, 0, 4, 20, 0, 4, 20, 0, 1000, outs, outs, outs, nullptr), 1);
    EXPECT_EQ(PlanTrapezoidProfile(0, 0, -1, 4, 20, 0, 4, 20, 0, 1000, outs, outs, outs, outs), 1);
    EXPECT_FLOAT_EQ(GetTrapezoidProfileTime(0), 55.0f);
    EXPECT_FLOAT_EQ(PlannerAt(0, 52).value, 982.0f);
    // A channel that does not exist reports a time of 0 and is never done, even at 100. A loop
    // waiting for the end of such a channel would not finish.
    EXPECT_FLOAT_EQ(GetTrapezoidProfileTime(5), 0.0f);
    EXPECT_EQ(IsTrapezoidProfileDone(5, 100.0f), 0);
    const PlanTriple untouched = PlannerAt(7, 1);
    EXPECT_FLOAT_EQ(untouched.value, -7.0f);
}

// Unlike the refusals above, this one comes after the channel has been touched: the earlier plan
// is lost, the time reads 0 and evaluation writes nothing. A caller cannot go on with the old plan
// after this failure.
TEST(ProfilePlannerTest, JerkPhaseLongerThanTheChangeClearsTheChannel) {
    float outs[4] = {};
    ASSERT_EQ(PlanChannel(1, 1000, 0, 4, 20, outs), 0);
    // A² / J = 400 / 1 exceeds the change of 100.
    EXPECT_EQ(PlanChannel(1, 100, 0, 1, 20, outs), 1);
    EXPECT_FLOAT_EQ(GetTrapezoidProfileTime(1), 0.0f);
    const PlanTriple untouched = PlannerAt(1, 3);
    EXPECT_FLOAT_EQ(untouched.value, -7.0f);
    EXPECT_FLOAT_EQ(untouched.jerk, -7.0f);
}

// The ratio is the share of the width spent at the peak. For 0.5 of 300 that is 150, leaving 75 at
// each side, so the times are 75 and 225. For 0.2 it is 60, leaving 120 at each side, so they are
// 120 and 180.
TEST(ProfilePlannerTest, NormalisedPlansSpanThePlotWidth) {
    tagProfilePlot plot;
    plot.nWidth = 300;
    plot.fAccTime = 1.0f;
    plot.fAccRatio = 0.5f;
    plot.fDecTime = 2.0f;
    plot.fDecRatio = 0.2f;
    ASSERT_EQ(PlanNormalizedAccel(&plot), 0);
    EXPECT_FLOAT_EQ(plot.fAccT1, 75.0f);
    EXPECT_FLOAT_EQ(plot.fAccT2, 225.0f);
    // The area under the rate must be 1000: two sloped sides of 75 count half and the middle 150
    // in full, which makes 225 times the peak.
    EXPECT_FLOAT_EQ(plot.fAccPeak, 1000.0f / 225.0f);
    EXPECT_FLOAT_EQ(GetTrapezoidProfileTime(0), 300.0f);
    EXPECT_FLOAT_EQ(PlannerAt(0, 150).rate, 1000.0f / 225.0f);
    EXPECT_NEAR(PlannerAt(0, 300).value, 1000.0f, 1e-3);
    ASSERT_EQ(PlanNormalizedDecel(&plot), 0);
    EXPECT_NEAR(GetTrapezoidProfileTime(1), 300.0f, 1e-3);
    EXPECT_NEAR(plot.fDecT1, 120.0f, 1e-3);
    EXPECT_NEAR(plot.fDecT2, 180.0f, 1e-3);
    // A null plot gives -1, distinct from the 1 of a refused plan.
    EXPECT_EQ(PlanNormalizedAccel(nullptr), -1);
    EXPECT_EQ(PlanNormalizedDecel(nullptr), -1);
    // The call table reaches the same planner.
    EXPECT_EQ(TrapezoidProfileOps.init(), 0);
    // The time is still 300 after init(), so that call does not discard the plan in channel 0.
    EXPECT_FLOAT_EQ(TrapezoidProfileOps.time(0), 300.0f);
}

} // namespace

#pragma once
// The view moves of the time charts of the trace and the monitors: the wheel's zoom around the mouse, the
// arrow keys' steps of the time and value axes, and the scale that fills a band with a channel.

class CChartAxis;
class CChartStepAxis;

// Widens the axis range by a fifth around the screen position when the wheel turns towards the user
// (delta not above 0), narrows it by a fifth otherwise.
void ZoomAxisByWheel(CChartAxis& axis, int screenPosition, int wheelDelta);
// Moves the range later by step, or earlier by step but not below 0 (with a minimum of 0 it stays).
void StepTimeAxis(CChartAxis& axis, bool later, double step);
// Moves the range down (up true) or up by the axis' tick step.
void StepValueAxis(CChartStepAxis& axis, bool up);
// The factor that makes the larger magnitude of a channel's range fill target; 1 for a constant channel.
double AutoScaleFactor(double minimum, double maximum, double target);

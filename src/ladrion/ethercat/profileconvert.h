#pragma once
// The S-curve profile of an axis in its two forms: by times with a smoothing percentage, or directly by
// acceleration, deceleration and jerk. Each recalculation derives the other form and keeps both.

struct tagAccDecConvert;

// The smoothing that stands for 0 %: a trapezoid with a finite jerk.
inline constexpr double kLeastSmoothing = 0.01;

// Derives the profile's other form from the one set (Ta, sa, Td, sd by times; A, D, J directly). A
// direct setting that V cannot reach at J (A * A / J > V) is taken by times. A deceleration beyond
// sqrt(V * J) is limited: after an edit its smoothing follows, after a slider move its time.
void RecalculateProfile(tagAccDecConvert& profile, bool afterEdit);

// The target speed in motor r/min and back, through travel per turn and the gear ratio.
double MotorSpeedOf(double unitsPerSecond, float travelPerTurn, float gearNum, float gearDen);
double UnitSpeedOf(double motorSpeed, float travelPerTurn, float gearNum, float gearDen);

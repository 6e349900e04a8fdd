#pragma once
// The S-curve profile of an axis in its two forms: by times with a smoothing percentage, or directly by
// acceleration, deceleration and jerk. Each recalculation derives the other form and keeps both.

struct tagAccDecConvert;

// The smoothing that stands for 0 %: a trapezoid with a finite jerk.
inline constexpr double kLeastSmoothing = 0.01;

// The value the profile cannot be derived from (not a finite number above 0), or nullptr. The pane
// refuses such values when typed; a damaged project still carries them.
double tagAccDecConvert::*UnusableProfileValue(const tagAccDecConvert& profile);

// Derives the profile's other form from the one set (Ta, sa, Td, sd by times; A, D, J directly). A
// direct setting that V cannot reach at J (A * A / J > V) is taken by times. A deceleration beyond
// sqrt(V * J) is limited: after an edit its smoothing follows, after a slider move its time. With an
// unusable value nothing is derived and every value that is not finite becomes 0.
void RecalculateProfile(tagAccDecConvert& profile, bool afterEdit);

// The target speed in motor r/min and back, through travel per turn and the gear ratio.
double MotorSpeedOf(double unitsPerSecond, float travelPerTurn, float gearNum, float gearDen);
double UnitSpeedOf(double motorSpeed, float travelPerTurn, float gearNum, float gearDen);

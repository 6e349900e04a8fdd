#pragma once
// The points of the profile preview: time, velocity, acceleration and jerk sign of the acceleration and
// the deceleration phase, built from smooth blends between the knots of the S-curve. Kept as cam points:
// dMaster the time, dSlave the velocity, dSlope the acceleration, dRatio the jerk sign.

#include "baslet/sysblock/camsetting.h"

#include <vector>

struct tagAccDecConvert;

inline constexpr int kBlendSteps = 50;

// Appends kBlendSteps + 1 points from the last point (its time, velocity and acceleration) to the knot
// (x1, y1, slope m1), each with the jerk sign; nothing when the knot is not later than the last point.
void AppendBlend(std::vector<tagCamLine>& points, double x1, double y1, double m1, double jerkSign);

// From standstill to the target speed over Ta, and from it to standstill over Td.
std::vector<tagCamLine> AccelerationPoints(const tagAccDecConvert& profile);
std::vector<tagCamLine> DecelerationPoints(const tagAccDecConvert& profile);

#pragma once
// The segment laws of an electronic cam: between two neighbouring points the slave follows the law named by
// the shape code of the segment's end point. Speed is d(slave)/d(master), acceleration d²(slave)/d(master)².
// Pure functions without widgets: the cam dialogs, the shear generators and the tests share them.

#include "baslet/sysblock/camsetting.h"

#include <QtGlobal>

#include <vector>

enum EnumCamLineShape : quint8 {
    CamShapeLine = 0,
    CamShapeQuintic = 1,
    CamShapeCubic = 2,
    CamShapeBlendedLine = 6,
    CamShapeConstantAccel = 7,
    CamShapeHarmonic = 8,
    CamShapeCosSqStart = 9,
    CamShapeCosSqEnd = 10,
    CamShapeConstantJerk = 11,
};

// One evaluated master position; also one drawing sample.
struct CamEvalPoint {
    double dMaster = 0;
    double dSlave = 0;
    double dSpeed = 0;
    double dAccel = 0;
};

struct CamExtremum {
    double dMaster = 0;
    double dValue = 0;
};

// What a sampler tracks, read and updated: a later equal value wins.
struct CamExtremes {
    CamExtremum speedMin;
    CamExtremum speedMax;
    CamExtremum accelMin;
    CamExtremum accelMax;
};

// A sample's speed and acceleration against the extremes: a value at least the maximum (or at most the
// minimum) replaces it with its master position.
void CamTrackExtremes(const CamEvalPoint& sample, CamExtremes& extremes);

// The laws from p0 to p1 at master position x (not clamped to the segment).
CamEvalPoint CamQuinticSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamCubicSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamBlendedLineSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamParabolicSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamHarmonicSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamCosineSquaredStart(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamCosineSquaredEnd(const tagCamLine& p0, const tagCamLine& p1, double x);
CamEvalPoint CamConstantJerkSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
// The straight line: its speed is the stored speed of p1, which the editor keeps at the line's slope.
CamEvalPoint CamLineSegment(const tagCamLine& p0, const tagCamLine& p1, double x);
// The law of p1's shape; a code without a law of its own (3, 4, 5, 12 and up) is the quintic.
CamEvalPoint CamEvaluate(const tagCamLine& p0, const tagCamLine& p1, double x);

// Samplers: n + 1 samples from p0.dMaster to p1.dMaster appended, extremes updated after each; a segment
// shorter than 0.01 master units adds nothing. The constant-jerk sampler writes its end speed into p1.
void CamSampleQuintic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                      CamExtremes& extremes, int n);
void CamSampleCubic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                    CamExtremes& extremes, int n);
void CamSampleBlendedLine(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                          CamExtremes& extremes, int n);
void CamSampleParabolic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                        CamExtremes& extremes, int n);
void CamSampleHarmonic(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                       CamExtremes& extremes, int n);
void CamSampleCosineSquaredStart(const tagCamLine& p0, const tagCamLine& p1,
                                 std::vector<CamEvalPoint>& samples, CamExtremes& extremes, int n);
void CamSampleCosineSquaredEnd(const tagCamLine& p0, const tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                               CamExtremes& extremes, int n);
void CamSampleConstantJerk(const tagCamLine& p0, tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                           CamExtremes& extremes, int n);
// The sampler of p1's shape (not the line, which has none).
void CamSampleSegment(const tagCamLine& p0, tagCamLine& p1, std::vector<CamEvalPoint>& samples,
                      CamExtremes& extremes, int n);

// The drawing samples of a whole table: line segments by their end points (a line after a line or a
// constant-jerk segment repeats its start with its own speed), every other segment by its sampler at the
// editor's density. Speed extremes start at the first point, acceleration extremes at (0, 0). The
// constant-jerk segments write their end speeds into the points.
void CamSampleTable(std::vector<tagCamLine>& points, double tableLength, std::vector<CamEvalPoint>& samples,
                    CamExtremes& extremes);

// The editor's drawing density: trunc(4000·D/L) intervals, at least 20.
int CamSampleCount(double segmentLength, double tableLength);

// Nearest integer, halves away from zero, limited to the 32-bit range.
qint32 CamRoundToInt(double value);

// The end speed of the constant-jerk law: 2·dY/D − p0.speed.
double CamConstantJerkEndSpeed(const tagCamLine& p0, const tagCamLine& p1);

// The smallest speed and acceleration the table's numbers can tell from zero: what half a unit of the
// last digit its positions and speeds are kept with (and the rounding of their single-precision storage)
// makes of each segment's law, at the largest over the segments.
struct CamResolution {
    double speed = 0;
    double accel = 0;
};
CamResolution CamTableResolution(const std::vector<tagCamLine>& points, int positionDecimals);

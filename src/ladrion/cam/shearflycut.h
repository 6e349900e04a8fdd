#pragma once
// The flying-shear (rotary knife) cam: the feed axis is the master, the cutter the slave; one cycle is one
// cut length of material and one cutter pitch. Parameters in real units in, point table out.

#include "ladrion/cam/sheartable.h"

#include <array>
#include <optional>

enum FlyCutControl : int {
    IDC_FLY_CUTTER_DIAMETER = 1639,
    IDC_FLY_CUTTER_COUNT = 1640,
    IDC_FLY_SYNC = 1641,
    IDC_FLY_COMPENSATION = 1642,
    IDC_FLY_START_RATIO = 1644,
    IDC_FLY_CUTTER_PULSES = 1645,
    IDC_FLY_CUT_TYPE = 1650,
    IDC_FLY_FIXED_LENGTH = 1651,
};

struct FlyCutParams {
    int orderMode = 0;
    std::array<double, 4> cutLength{150, 150, 150, 150};
    std::array<quint32, 4> cutCount{};
    double cutterDiameter = 50;
    quint32 cutterCount = 1;
    double syncAngle = 30;
    double compensation = 1;
    double stayAngle = 0;
    double startSpeedRatio = 0;
    quint32 cutterPulses = 10000;
    double feedDiameter = 30;
    quint32 feedPulses = 5000;
    int cutType = 0;
    double fixedLength = 0;
};

FlyCutParams FlyCutFromRecord(tagCamFlyCut& record);
// Counts above 32767 store 32767; cut type 0 stores no fixed length.
void FlyCutToRecord(const FlyCutParams& params, tagCamFlyCut& record);

// The first refused input of the preview's and OK's checks, or none.
std::optional<ShearRefusal> FlyCutValidate(const FlyCutParams& params);

enum class ShearResult { Done, Unused, Refused };
// The table of one order (0 to 3). An order shorter than 0.01 is Unused and leaves the table as it was:
// OK skips it, the preview refuses it with the refusal given ("210920" on that order's length).
ShearResult FlyCutGenerate(const FlyCutParams& params, int order, ShearTable& table, ShearRefusal* refusal);

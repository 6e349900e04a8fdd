#pragma once
// The chasing-shear cam: a carriage on a linear slave axis follows the material the feed roller (the master)
// pushes, runs at its speed while cutting and returns before the next cut. Parameters in real units in,
// point table out.

#include "ladrion/cam/sheartable.h"

#include <array>
#include <optional>

enum ChaseControl : int {
    IDC_CHASE_TRAVEL = 1060,
    IDC_CHASE_SLAVE_PULSES = 1061,
    IDC_CHASE_SLAVE_START = 1062,
    IDC_CHASE_SYNC_DISTANCE = 1063,
    IDC_CHASE_STROKE = 1064,
    IDC_CHASE_COMPENSATION = 1065,
    IDC_CHASE_MASTER_START = 1068,
};

struct ChaseParams {
    int orderMode = 0;
    std::array<double, 4> cutLength{150, 150, 150, 150};
    std::array<quint32, 4> cutCount{};
    double travelPerRev = 5;     // T
    quint32 slavePulses = 10000; // P1
    double slaveSyncStart = 30;  // B
    double syncDistance = 30;    // D
    double effectiveStroke = 200;
    double compensation = 1;     // K
    double stayAngle = 0;        // θ
    double feedDiameter = 30;    // D2
    double masterSyncStart = 30; // A
    quint32 feedPulses = 5000;   // P2
};

ChaseParams ChaseFromRecord(tagCamFollowCut& record);
// Counts above 32767 store 32767; a negative length stores 0.
void ChaseToRecord(const ChaseParams& params, tagCamFollowCut& record);

// The carriage and feed checks, in the order the dialog asks them.
std::optional<ShearRefusal> ChaseValidate(const ChaseParams& params);
// The check of one order (0 to 3): the synchronous zone must end inside the cut, the stay fit around it.
std::optional<ShearRefusal> ChaseCheckOrder(const ChaseParams& params, int order);

// The table of one order; never refuses (the checks come first).
void ChaseGenerate(const ChaseParams& params, int order, ShearTable& table);
// Synchronous slope V, carriage pulses per feed pulse.
double ChaseSyncSlope(const ChaseParams& params);

// The stroke warning after a preview: the drawn top above the stroke in carriage pulses gives "210922"
// with the two integers.
std::optional<ShearRefusal> ChaseStrokeWarning(const ChaseParams& params, double drawnTop);

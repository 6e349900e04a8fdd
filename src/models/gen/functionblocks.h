#pragma once
// Function blocks: the families by their shown (mixed-case) names, in the order the tool box and the
// ST groups list them (the entries store the upper-case forms), and the pins the families share.

#include "instructionfamilies.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace modelgen {

inline constexpr const char* kSingleAxisBlocks =
    "MC_Power MC_Reset MC_Home MC_Homing MC_Stop MC_MoveVelocity MC_Jog MC_Move MC_ReadAxisError "
    "MC_ReadPosition "
    "MC_ReadStatus MC_TorqueControl MC_SetPosition MC_MoveSuperImposed MC_TouchProbe MC_Linear MC_Circle_CW "
    "MC_Circle_CCW MC_MoveBuffer MC_MoveBuffer_Ex MC_MoveAbsolute MC_MoveRelative MC_ReadVelocity "
    "MC_MoveFeed "
    "MC_Halt MC_SyncTorqueControl MC_ReadActualTorque MC_FollowVelocity MC_ReadDigitalInput "
    "MC_MoveVelocityCSV "
    "MC_SyncMoveVelocity MC_MoveThreeDimensionalCircular MC_MoveSpiral MC_SetAxisConfigPara "
    "MC_SetAxisBackLash "
    "MC_GetAxisBackLash MC_SetOverride MC_GetOverride MC_WriteDigitalOutput MC_ReadDigitalOutput "
    "MC_FeedbackMove";
inline constexpr const char* kAxisGroupBlocks = "MC_MoveLinear MC_MoveCircular MC_GroupStop MC_GroupPause "
                                                "MC_AddAxisToGroup MC_RemoveAxisFromGroup MC_PathAdd "
                                                "MC_PathMov MC_SetForwardLookingPara";
inline constexpr const char* kCamBlocks = "MC_GearIn MC_GearOut MC_CombineAxes MC_CamIn MC_CamOut "
                                          "MC_GenerateCamTable MC_Phasing MC_GetCamTablePhase "
                                          "MC_GetCamTableDistance MC_GenerateTappet MC_GetCamTable "
                                          "MC_RotaryCut MC_ChasingCut MC_GetCamTableVelocityRatio "
                                          "MC_GetCamInPosition MC_GetCamMasterPosition";
inline constexpr const char* kEtherCatBlocks =
    "E_WriteParameter_CoE E_ReadParameter_CoE E_RestartMaster E_GetProhibited E_SetProhibited";
inline constexpr const char* kCounterBlocks =
    "HC_Preset HC_Counter HC_TouchProbe HC_Compare HC_ArrayCompare HC_StepCompare HC_MSC HC_OutCompare";

using Pins = std::vector<InstructionOperand>;

// A pin of a block: inputs must be given (data_default 0), outputs may stay open (data_default 1).
inline InstructionOperand Pin(const char* name, long long dataType, long long ioType, const char* kinds) {
    return {nullptr, name, ioType == kRead ? 0 : 1, dataType, ioType, kinds, kNone};
}
// Bits come from contacts and go to M or S; numbers come from constants or registers.
inline InstructionOperand Input(const char* name, long long dataType) {
    return Pin(name, dataType, kRead, dataType == kBool ? "X Y M S" : "K D R W");
}
inline InstructionOperand Output(const char* name, long long dataType) {
    return Pin(name, dataType, kWrite, dataType == kBool ? "M S" : "D R W");
}
// The first register of a table the block reads or writes (points, coordinates, compare values).
inline InstructionOperand TableInput(const char* name, long long dataType) {
    return Pin(name, dataType, kRead, "D R W");
}
inline InstructionOperand TableOutput(const char* name, long long dataType) {
    return Pin(name, dataType, kWrite, "D R W");
}

// The status outputs that close a block: the state flag (if any), Busy, Aborted where another
// command can take the axis over, Error and ErrorID.
enum class Aborts { kNo, kYes };
inline Pins Status(const char* state, Aborts aborts) {
    Pins pins;
    if (state)
        pins.push_back(Output(state, kBool));
    pins.push_back(Output("Busy", kBool));
    if (aborts == Aborts::kYes)
        pins.push_back(Output("Aborted", kBool));
    pins.push_back(Output("Error", kBool));
    pins.push_back(Output("ErrorID", kInt));
    return pins;
}

// The pins followed by more pins.
inline Pins With(Pins pins, std::initializer_list<InstructionOperand> more) {
    pins.insert(pins.end(), more);
    return pins;
}

// Pins in order: inputs, results, status outputs.
inline Pins Block(Pins inputs, const Pins& results, const Pins& status) {
    inputs.insert(inputs.end(), results.begin(), results.end());
    inputs.insert(inputs.end(), status.begin(), status.end());
    return inputs;
}

// A block entry under its upper-case name, spec keeping the shown name.
inline void AddBlock(std::vector<InstructionEntry>& out, const char* spec, int insType, Pins pins) {
    std::string name = spec;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    out.push_back({name, insType, spec, 205, 3, std::move(pins)});
}

} // namespace modelgen

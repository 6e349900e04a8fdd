#pragma once
// The function block families by their shown (mixed-case) names, in the order the tool box and the
// ST groups list them; the entries store the upper-case forms.

namespace modelgen {

inline constexpr const char* kSingleAxisBlocks =
    "MC_Power MC_Reset MC_Home MC_Homing MC_Stop MC_MoveVelocity MC_Jog MC_Move MC_ReadAxisError MC_ReadPosition "
    "MC_ReadStatus MC_TorqueControl MC_SetPosition MC_MoveSuperImposed MC_TouchProbe MC_Linear MC_Circle_CW "
    "MC_Circle_CCW MC_MoveBuffer MC_MoveBuffer_Ex MC_MoveAbsolute MC_MoveRelative MC_ReadVelocity MC_MoveFeed "
    "MC_Halt MC_SyncTorqueControl MC_ReadActualTorque MC_FollowVelocity MC_ReadDigitalInput MC_MoveVelocityCSV "
    "MC_SyncMoveVelocity MC_MoveThreeDimensionalCircular MC_MoveSpiral MC_SetAxisConfigPara MC_SetAxisBackLash "
    "MC_GetAxisBackLash MC_SetOverride MC_GetOverride MC_WriteDigitalOutput MC_ReadDigitalOutput MC_FeedbackMove";
inline constexpr const char* kAxisGroupBlocks =
    "MC_MoveLinear MC_MoveCircular MC_GroupStop MC_GroupPause MC_AddAxisToGroup MC_RemoveAxisFromGroup MC_PathAdd "
    "MC_PathMov MC_SetForwardLookingPara";
inline constexpr const char* kCamBlocks =
    "MC_GearIn MC_GearOut MC_CombineAxes MC_CamIn MC_CamOut MC_GenerateCamTable MC_Phasing MC_GetCamTablePhase "
    "MC_GetCamTableDistance MC_GenerateTappet MC_GetCamTable MC_RotaryCut MC_ChasingCut MC_GetCamTableVelocityRatio "
    "MC_GetCamInPosition MC_GetCamMasterPosition";
inline constexpr const char* kEtherCatBlocks =
    "E_WriteParameter_CoE E_ReadParameter_CoE E_RestartMaster E_GetProhibited E_SetProhibited";
inline constexpr const char* kCounterBlocks =
    "HC_Preset HC_Counter HC_TouchProbe HC_Compare HC_ArrayCompare HC_StepCompare HC_MSC HC_OutCompare";

} // namespace modelgen

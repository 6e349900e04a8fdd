#pragma once
// The project tree's context menus (menu resources whose texts are language keys) and its command ids.

namespace treecmd {

inline constexpr int kOpen = 32920;
inline constexpr int kOpenPort = 33150;
inline constexpr int kNewSubroutine = 32921;
inline constexpr int kNewInterrupt = 32922;
inline constexpr int kDelete = 32923;
inline constexpr int kProperties = 32925;
inline constexpr int kNewFolder = 32936;
inline constexpr int kCloseProject = 32860;
inline constexpr int kSaveProject = 32861;
inline constexpr int kSaveProjectAs = 32862;
inline constexpr int kImport = 33031;
inline constexpr int kExport = 33032;
inline constexpr int kNewMonitorTable = 33072;
inline constexpr int kRename = 33073;
inline constexpr int kProtect = 33086;
inline constexpr int kOpenPassword = 33126;
inline constexpr int kCamType0 = 33137;
inline constexpr int kCamType2 = 33139;
inline constexpr int kSlaveUp = 33142;
inline constexpr int kSlaveDown = 33143;
inline constexpr int kSlavePaste = 33145;
inline constexpr int kAddPortChild = 33151;
inline constexpr int kPortUnhandled = 33152;
inline constexpr int kDeletePortChild = 33153;
inline constexpr int kAxisPaste = 33178;
inline constexpr int kGroupPaste = 33183;
inline constexpr int kDeleteCam = 33193;
inline constexpr int kNewElemMemory = 33201;
inline constexpr int kNewStructure = 33202;
inline constexpr int kCopyStructure = 33203;
inline constexpr int kPaste = 33204;
inline constexpr int kNewVarFile = 33206;
inline constexpr int kNewFunction = 33207;
inline constexpr int kScan = 33218;
inline constexpr int kExportHmi = 33219;

} // namespace treecmd

// Sets the items of the tree's menu resources (at start, with the other panes).
void RegisterTreeMenus();

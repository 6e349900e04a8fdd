/*
 * Gives names to the numbers by which the main frame's commands, bars, panes and indicators are
 * known, so that the code offering a command and the code answering it can agree. The constants
 * share one number space: a new one must differ from the others here, from the row commands in
 * framemenus.h and from the numbers RegisterFrameMenus writes out itself (32885, 32886, 32887,
 * 32978 and 33009). Some neighbouring values form ranges that loops count through, so there the
 * order matters as well as the difference.
 */
#pragma once
// Command, bar, pane and indicator ids of the main frame, as the menus, toolbars and accelerators name them.

namespace frameid {

// Bars and panes (their ids are also the commands that show or hide them).
inline constexpr int kMenuBar = 59398;
inline constexpr int kStatusBar = 59393;
inline constexpr int kStandardToolBar = 59392;
// The main menu uses the ids of these three panes (33037, 32803, 32804) directly as the commands
// of their entries, so a changed number moves the pane and its command together.
inline constexpr int kPalettePane = 33037;
inline constexpr int kProjectTreePane = 32803;
inline constexpr int kOutputPane = 32804;
// A command apart from kOutputPane: the main menu's entry for the pane carries 32804, not this
// number.
inline constexpr int kHideOutputPane = 32974;

// Status bar indicators.
inline constexpr int kIndicatorModem = 62854;
inline constexpr int kIndicatorRunState = 62752;
inline constexpr int kIndicatorScanTime = 64347;
inline constexpr int kIndicatorStatusValue = 64348;
inline constexpr int kIndicatorFault = 64349;
inline constexpr int kIndicatorOverwrite = 59140;
inline constexpr int kIndicatorScrollLock = 59139;

// Project commands.
inline constexpr int kNewProject = 32858;
inline constexpr int kOpenProject = 32859;
inline constexpr int kCloseProject = 32860;
// The main menu's save entry carries this id; kSave (57603) is a different command and has no
// entry there.
inline constexpr int kSaveProject = 32861;
inline constexpr int kSaveProjectAs = 32862;
inline constexpr int kCompareProject = 33105;
inline constexpr int kConvertProject = 33127;
inline constexpr int kEncryptUnits = 33033;
inline constexpr int kFindInPrograms = 33097;
inline constexpr int kInstructionGuides = 33019;
inline constexpr int kImportPrograms = 33031;
inline constexpr int kExportPrograms = 33032;
inline constexpr int kChangeModel = 33104;
inline constexpr int kExit = 57665;
// First and last are both part of the range: 57616 to 57631 gives 16 entries, which
// RecentFileItems creates one by one. The range cannot grow upwards, because 57632 is already
// kDelete.
inline constexpr int kRecentFileFirst = 57616;
inline constexpr int kRecentFileLast = 57631;

// Edit and document commands the frame routes on.
inline constexpr int kSave = 57603;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kDelete = 57632;
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kFind = 57636;
inline constexpr int kPaste = 57637;
inline constexpr int kReplace = 57641;
inline constexpr int kSelectAll = 57642;
inline constexpr int kUndo = 57643;
inline constexpr int kRedo = 57644;
inline constexpr int kGoTo = 32866;
// The grid pages' row menu shows the same text keys for inserting and deleting but sends
// kRowInsert (33109) and kRowDelete (33110), so a handler for these two ids does not see that
// menu's commands.
inline constexpr int kInsertRow = 32864;
inline constexpr int kDeleteRows = 32865;

// Window commands.
inline constexpr int kCloseAllWindows = 32989;
inline constexpr int kCloseOtherWindows = 33015;
inline constexpr int kSaveAllDocuments = 33008;
inline constexpr int kOptions = 33022;
// These four go together into three menus through TabGroupItems: the main menu, the menu for a
// dropped tab and the tab's own menu.
inline constexpr int kNewHorizontalGroup = 33137;
inline constexpr int kNewVerticalGroup = 33138;
inline constexpr int kMoveToNextGroup = 33139;
inline constexpr int kMoveToPreviousGroup = 33140;
inline constexpr int kCancelTabMenu = 33141;
inline constexpr int kShowInFileManager = 33217;
inline constexpr int kWindowsDialog = 32823;
inline constexpr int kCustomizeToolbars = 32770;

// View commands.
inline constexpr int kOverwriteMode = 33098;
// ZoomItems numbers the zoom levels by counting up from here, so the seven ids must stay
// consecutive. An eighth level would get 32881, which is kUpload.
inline constexpr int kZoomFirst = 32874; // 50 %; 32880 is 200 %
inline constexpr int kZoomLast = 32880;
inline constexpr int kZoomBox = 32997;
inline constexpr int kShowSymbol = 32938;

// Tools.
inline constexpr int kStepwatch = 33196;
inline constexpr int kPathscope = 33197;
inline constexpr int kQelm = 33233;
inline constexpr int kPortsmith = 33260;
inline constexpr int kFarwick = 33232;
inline constexpr int kFerrow = 33103;
inline constexpr int kManualFolder = 33229;
inline constexpr int kOutsideInstruction = 33119; // no menu item: the outside instruction library's entry

// Help.
inline constexpr int kHelpContents = 33052;
inline constexpr int kAbout = 57664;

// Controller commands whose enabling the frame decides.
inline constexpr int kRun = 32843;
inline constexpr int kStop = 32844;
inline constexpr int kUpload = 32881;
inline constexpr int kDownload = 32882;
inline constexpr int kVerify = 32883;
inline constexpr int kMonitor = 32893;
inline constexpr int kOnlineEdit = 32899;
inline constexpr int kUnforceAll = 32897;
inline constexpr int kForcedList = 32898;
inline constexpr int kCompileUnit = 32992;
inline constexpr int kCompileProject = 32993;
inline constexpr int kLinkSettings = 32892;
inline constexpr int kDisconnect = 33092;
inline constexpr int kModemInit = 33106;
inline constexpr int kDial = 33088;
inline constexpr int kHangUp = 33090;
inline constexpr int kGprsConfig = 33129;
inline constexpr int kReadDataRegisters = 33024;
inline constexpr int kConvertToIL = 32867; // 32868 to LD, 32869 to SFC
inline constexpr int kSimulator = 33223;
inline constexpr int kExportPackage = 33126;
inline constexpr int kVarAddresses = 33234;
inline constexpr int kPackageToPLC = 33131;
inline constexpr int kControllerClock = 32890;
inline constexpr int kControllerName = 33221;
// The constant is what the menu sends; the controller command number in the remark is a separate
// value and must not be used as a menu id.
inline constexpr int kControlCommand = 32888; // controller command 86, after a question
inline constexpr int kResetFaults = 33071;    // controller command 132
inline constexpr int kTunnelCommand = 33116;  // controller command 139; no menu item
inline constexpr int kForgetPasswords = 33051;
inline constexpr int kControllerInfo = 32889;
inline constexpr int kInverterInfo = 33118;
inline constexpr int kStorageCard = 33115;
inline constexpr int kCurrentFaults = 33194;
inline constexpr int kFaultHistory = 33195;
inline constexpr int kDownloadPassword = 33100; // 33101 upload, 33102 clock
inline constexpr int kUploadPassword = 33101;
inline constexpr int kClockPassword = 33102;
inline constexpr int kCardProtection = 33121;
inline constexpr int kCardPassword = 33122;
inline constexpr int kFirmwareUpdate = 33132;
inline constexpr int kFpgaUpdate = 33133;

} // namespace frameid

#pragma once
// Constant texts and tables of the IDE shared by its subsystems, and the settings names of the shell.
// The constants every deliverable shares (window class, product marker, reserved words) are Baslet's
// (baslet/core/sharedtypes.h).

#include <QString>
#include <QStringView>

#include <array>

namespace shell {

// Settings sub-keys and values of the shell (under the IDE's profile).
inline constexpr QStringView kSettingsSubKey = u"Settings";
inline constexpr QStringView kLanguageValue = u"Language";
// The main window's saved layout, kept apart so that a change of language can drop it.
inline constexpr QStringView kWorkspaceSubKey = u"Settings 1.0";
inline constexpr QStringView kSkinValue = u"MDI Config";
inline constexpr QStringView kWindowStateValue = u"WindowState";
inline constexpr QStringView kWindowGeometryValue = u"WindowGeometry";
inline constexpr QStringView kRecentFilesSubKey = u"Recent File List";
inline constexpr int kRecentFileCount = 8;

// The product name of the window title, by language key.
inline constexpr QStringView kProductNameKey = u"128";

// Private clipboard formats, by name; their MIME types come from g_ClipboardMimeType.
inline constexpr QStringView kClipElemMon = u"ElemMon Clip Format";
inline constexpr QStringView kClipElemMonLr = u"CF LR_ElemMon";
inline constexpr QStringView kClipElemMonNew = u"ElemMonNew Clip Format";
inline constexpr QStringView kClipElemMonNewLr = u"CF LR_ElemMonNew";
inline constexpr QStringView kClipGvt = u"GVT Clip Format";
inline constexpr QStringView kClipGvtLr = u"CF LR_GVT";
inline constexpr QStringView kClipLvt = u"LVT Clip Format";
inline constexpr QStringView kClipLvtLr = u"CF LR_LVT";
inline constexpr QStringView kClipLd = u"LD Clip Format";
inline constexpr QStringView kClipLdLr = u"CF LR_LD";
inline constexpr QStringView kClipSfcLr = u"CF LR_SFC";
inline constexpr QStringView kClipModbusLink = u"CMLINKDLG Clip Format";

// Range texts beside the numeric fields of the cam dialogs, without and with a leading blank.
inline constexpr std::array<QStringView, 4> kCamRangeTexts = {
    u"(0 -- 4294967295)", u"(0 -- 100000)", u"(-2147483648 -- 2147483647)", u"(-100000 -- 100000)"};
inline constexpr std::array<QStringView, 4> kCamRangeTextsSpaced = {
    u" (0 -- 4294967295)", u" (0 -- 100000)", u" (-2147483648 -- 2147483647)", u" (-100000 -- 100000)"};

// Choice lists of the push-rod and cam output tables.
inline constexpr QStringView kCamOutputElemKinds = u"M|Y";
inline constexpr QStringView kCamOutputActions = u"NA|ON|OFF|INV";

// Operand kind names of the ladder instruction wizard, indexed by the operand kind code (0: none).
inline constexpr std::array<QStringView, 27> kOperandKindNames = {
    u"",   u"KnX", u"KnY", u"KnM",  u"KnS", u"KnLM",   u"KnSM", u"D",       u"SD",
    u"C",  u"T",   u"V",   u"Z",    u"X",   u"Y",      u"M",    u"S",       u"LM",
    u"SM", u"F",   u"H",   u"Dx.y", u"R",   u"STRING", u"W",    u"POINTER", u"Var"};
inline constexpr QStringView kModRwInstruction = u"MODRW";

// Element kinds offered by the trace view's element selection, in this order.
inline constexpr std::array<QStringView, 11> kTraceElemKinds = {u"X", u"Y", u"M",  u"S", u"SM", u"C",
                                                                u"T", u"D", u"SD", u"R", u"W"};

// The axis channels of the trace view.
inline constexpr std::array<QStringView, 21> kDriveObjectNames = {
    u"Output0-ControlWord",   u"Output1-TargetPosition",  u"Output2-TargetVelocity", u"Output3-TargetTorque",
    u"Output4-OperationMode", u"Output5-TouchFunction",   u"Output6-MaxVelocity",    u"Output7-MaxTorque",
    u"Output8-DigitalOutput", u"Input0-StatusWord",       u"Input1-ActPosition",     u"Input2-ActVelocity",
    u"Input3-ActTorque",      u"Input4-ActOperationMode", u"Input5-TouchStatus",     u"Input6-TouchPPos[0]",
    u"Input7-TouchPPos[1]",   u"Input8-TouchNPos[0]",     u"Input9-TouchNPos[1]",    u"Input10-DigitalInput",
    u"Input11-ErrorCode"};

// Statement templates of the ST editor, inserted as they stand.
inline constexpr std::array<QStringView, 5> kStStatementTemplates = {
    u"IF expression1 THEN\r\n\t;\r\nELSIF expression2 THEN\r\n\t;\r\nELSE\r\n\t;\r\nEND_IF;",
    u"CASE expression OF\r\n\t1: ;\r\n\t2,3: ;\r\n\t4..9: ;\r\nELSE\r\n\t;\r\nEND_CASE;",
    u"FOR index := 0 TO 9 BY 1 DO\r\n\t;\r\nEND_FOR;", u"WHILE expression DO\r\n\t;\r\nEND_WHILE;",
    u"REPEAT\r\n\t;\r\nUNTIL expression\r\nEND_REPEAT;"};

} // namespace shell

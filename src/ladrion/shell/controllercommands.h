#pragma once
// The controller commands of the frame and the services of the online road are CMainFrame's
// (controllercommands.cpp); here the remembered passwords' reset and the controller's command codes.

#include <QString>

#include <optional>

// Forgets the three remembered controller passwords (g_rememberedPasswords).
void ForgetPasswords();

// Over Modbus only a project whose model offers these commands there may send them: false, after "210385",
// when it may not.
bool PassesProtocolCheck();

// A password check's result with the refusals it does not name (6, 7) counted as a failed exchange (2), so
// that no refusal is ever taken for success.
int PasswordCheckResult(int result);

// The prompt for the password that nameKey names, checked with checkCommand until the controller takes it:
// a wrong one is told ("210322", "enter it again") and the prompt opens again. The accepted text; nothing
// when the person cancelled (result COMM_RESULT_CANCELLED) or the check failed otherwise (its result, not
// yet shown).
std::optional<QString> PromptPasswordUntilAccepted(const QString& nameKey, int checkCommand, int& result);

// The check commands and the operation names of the controller commands.
namespace plccmd {
inline constexpr int kRun = 84;
inline constexpr int kStop = 85;
inline constexpr int kClearAfterDownload = 79;
inline constexpr int kCheckUploadPassword = 88;
inline constexpr int kCheckDownloadPassword = 90;
inline constexpr int kCheckControllerPassword = 92;
inline constexpr int kEnterOnlineEdit = 110;
inline constexpr int kLeaveOnlineEdit = 131;
inline constexpr int kProgramCheck = 117;
inline constexpr int kFinishDownload = 129;
inline constexpr int kForbidUpload = 135;
inline constexpr int kAllowUpload = 136;
} // namespace plccmd

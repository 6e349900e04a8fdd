// The controller commands of the frame (run, stop, the confirmed destructive commands) and the services
// the online road uses: stopping a running controller, identifying its model, the password checks and
// the transfer folders. Every call is synchronous and urgent.

#include "ladrion/shell/controllercommands.h"

#include "ladrion/maintenance/validatedlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/modelrecords.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QStyle>

#include <array>

namespace {

QString Text(const QString& key) {
    return g_language.GetString(key);
}

// The single command and operation name of each confirmed destructive command.
struct ConfirmedCommand {
    // The frame's command id that OnConfirmedCommand looks up; code is what goes to the
    // controller.
    int command;
    int code;
    const char16_t* nameKey;
    // When set, PassesProtocolCheck must agree before the user is asked anything.
    bool protocolCheck;
};
constexpr ConfirmedCommand kConfirmed[] = {
    {32885, 78, u"210527", false}, {32886, 80, u"210528", true}, {32978, 82, u"210530", true},
    {32887, 83, u"210524", true},  {33009, 81, u"210526", true},
};

// The plain controller commands: one single command each, with the operation name of its report; a
// question key asks first (No ends).
struct ControlCommand {
    int command;
    int code;
    // Null sends the command without asking.
    const char16_t* questionKey;
    const char16_t* nameKey;
};
constexpr ControlCommand kControlCommands[] = {
    {frameid::kControlCommand, 86, u"3962100", u"3962101"},
    {frameid::kResetFaults, 132, nullptr, u"3962102"},
    {frameid::kTunnelCommand, 139, nullptr, u"3962103"},
};

// The prompts of the download and controller passwords: one flow with two instances.
struct PasswordPrompt {
    int checkCommand;
    const char16_t* nameKey;
    const char16_t* reportKey;
    // Picks the slot of g_rememberedPasswords that this prompt fills and CheckTransferPassword
    // reads.
    RememberedPasswordKind kind;
};
constexpr PasswordPrompt kDownloadPrompt{plccmd::kCheckDownloadPassword, u"210323", u"210432",
                                         PASSWORD_DOWNLOAD};
constexpr PasswordPrompt kUploadPrompt{plccmd::kCheckUploadPassword, u"210325", u"210628", PASSWORD_UPLOAD};
constexpr PasswordPrompt kControllerPrompt{plccmd::kCheckControllerPassword, u"210324", u"210531",
                                           PASSWORD_CONTROLLER};

// Asks until the controller accepts or the user gives up. Cancelling ends silently, while any
// other outcome is reported, success included. Only an accepted password is remembered, so a
// failed attempt leaves the earlier one in its slot.
bool RunPasswordPrompt(const PasswordPrompt& prompt) {
    int result = COMM_RESULT_CANCELLED;
    const std::optional<QString> typed =
        PromptPasswordUntilAccepted(QString::fromUtf16(prompt.nameKey), prompt.checkCommand, result);
    if (result == COMM_RESULT_CANCELLED)
        return false;
    CMainFrame::ReportCommResult(result, QString::fromUtf16(prompt.reportKey));
    if (!typed)
        return false;
    g_rememberedPasswords[size_t(prompt.kind)] = {*typed, true};
    return true;
}

// The link failures of a password check: true when the result was one of them (and was shown).
bool ShowPasswordLinkFailure(int result, const QString& nameKey) {
    switch (result) {
    case COMM_RESULT_FAILED:
        platform::MessageBoxByKey(u"210326"_qs, platform::MB_OK | platform::MB_ICONWARNING, Text(nameKey));
        return true;
    case COMM_RESULT_NO_REPLY:
        platform::MessageBoxByKey(u"210327"_qs, platform::MB_OK | platform::MB_ICONWARNING, Text(nameKey));
        return true;
    case COMM_RESULT_NOT_QUEUED:
        platform::MessageBoxByKey(u"210339"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return true;
    // Success and a refused password both land here; the caller has to tell them apart.
    default:
        return false;
    }
}

// The folder is created first, so a project that has never made a transfer does not fail here.
bool EmptyFolder(const QString& folder) {
    return QDir().mkpath(folder) && g_fDelDirTree(folder, 0);
}

// An empty remembered password is not worth sending, because the password checks have already
// tried an empty one by the time they look here.
bool IsUsable(const RememberedPassword& password) {
    return password.held && !password.text.isEmpty();
}

} // namespace

// Links other than Modbus pass at once. Over Modbus an open project is needed whose data centre
// reports IsMenuEPXUPRG; otherwise the user gets a warning and the command must not go on.
bool PassesProtocolCheck() {
    if (CommLink().GetProtocal() != PROTOCOL_MODBUS)
        return true;
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (theApp.IsProjectOpen() && hub && hub->IsMenuEPXUPRG())
        return true;
    platform::MessageBoxByKey(u"210385"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Three ways out: the accepted text with a done result, nothing with a cancelled result, or
// nothing with the result of a failed check. A refusal is the only answer that loops, after a
// warning. The result is set on every way out, so callers can tell a cancel from a failure.
std::optional<QString> PromptPasswordUntilAccepted(const QString& nameKey, int checkCommand, int& result) {
    const QString name = Text(nameKey);
    for (;;) {
        const std::optional<QString> typed = platform::PromptPassword(Text(u"398"_qs), name, 16);
        if (!typed) {
            result = COMM_RESULT_CANCELLED;
            return std::nullopt;
        }
        result = PasswordCheckResult(CommLink().CheckPassword(checkCommand, *typed));
        if (result == COMM_RESULT_DONE)
            return typed;
        if (result != COMM_RESULT_REFUSED_PASSWORD)
            return std::nullopt;
        platform::MessageBoxByKey(u"210322"_qs, platform::MB_OK | platform::MB_ICONWARNING, name, name);
    }
}

// Folds any result outside the range from done to refused password into a plain failure, so the
// password checks need to handle only the results inside it. It relies on the order of the enum
// values: a result added between those two passes through unchanged.
int PasswordCheckResult(int result) {
    return result >= COMM_RESULT_DONE && result <= COMM_RESULT_REFUSED_PASSWORD ? result : COMM_RESULT_FAILED;
}

void ForgetPasswords() {
    // Clears the held flags along with the texts, in every slot.
    g_rememberedPasswords.fill({});
}

void CMainFrame::OnRunPLC() {
    if (platform::MessageBoxByKey(u"210313"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION,
                                  Text(u"163"_qs)) != platform::IDYES)
        return;
    const int result = CommLink().SingleCommand(plccmd::kRun);
    // This refusal has its own message, so it returns before the general report would show a
    // second one.
    if (result == COMM_RESULT_RUN_REFUSED) {
        platform::MessageBoxByKey(u"210352"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // The status pane shows the controller's state only while online; offline, the command is
    // still sent and reported but the pane is left alone.
    if (result == COMM_RESULT_DONE && IsOnline(false) && m_pStatusBar)
        m_pStatusBar->SetPaneText(2, Text(u"210378"_qs), style()->standardIcon(QStyle::SP_MediaPlay));
    ReportCommResult(result, u"163"_qs);
}

void CMainFrame::OnStopPLC() {
    if (platform::MessageBoxByKey(u"210313"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION,
                                  Text(u"164"_qs)) != platform::IDYES)
        return;
    const int result = CommLink().SingleCommand(plccmd::kStop);
    if (result == COMM_RESULT_DONE && IsOnline(false) && m_pStatusBar) {
        m_pStatusBar->SetPaneText(2, Text(u"210379"_qs), style()->standardIcon(QStyle::SP_MediaStop));
        // Shows the new state before the report below is made.
        m_pStatusBar->repaint();
    }
    ReportCommResult(result, u"164"_qs);
}

// The steps go from cheap to final: protocol check, stopping the controller, a question, the
// confirmation dialog, then the command. Each can end the whole sequence, and nothing destructive
// is sent before the last. An id that is not in the table is ignored.
void CMainFrame::OnConfirmedCommand(int command) {
    const auto* entry = std::find_if(std::begin(kConfirmed), std::end(kConfirmed),
                                     [command](const ConfirmedCommand& c) { return c.command == command; });
    if (entry == std::end(kConfirmed))
        return;
    if (entry->protocolCheck && !PassesProtocolCheck())
        return;
    // Asks before stopping a running controller. If the user backs out at a later step, nothing
    // here starts it again.
    if (!AskStopPLC(true))
        return;
    if (platform::MessageBoxByKey(u"210273"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
        platform::IDOK)
        return;
    CValidateDlg confirmation(this);
    if (confirmation.DoModal() != CScrollDialog::IDOK)
        return;
    const int result = CommLink().SingleCommand(entry->code);
    // After this command succeeds, the remembered passwords are dropped, so the next check does
    // not offer them to the controller.
    if (command == 32887 && result == COMM_RESULT_DONE)
        ForgetPasswords();
    ReportCommResult(result, QString::fromUtf16(entry->nameKey));
}

// The table drives the whole flow: a fault reset has no question and sends 132 at once, while
// kControlCommand asks first and sends 86 only on Yes. The result is reported either way.
void CMainFrame::OnControlCommand(int command) {
    const auto* entry = std::find_if(std::begin(kControlCommands), std::end(kControlCommands),
                                     [command](const ControlCommand& c) { return c.command == command; });
    if (entry == std::end(kControlCommands))
        return;
    if (entry->questionKey &&
        platform::MessageBoxByKey(QString::fromUtf16(entry->questionKey),
                                  platform::MB_YESNO | platform::MB_ICONQUESTION) != platform::IDYES)
        return;
    ReportCommResult(CommLink().SingleCommand(entry->code), QString::fromUtf16(entry->nameKey));
}

void CMainFrame::OnForgetPasswords() {
    if (platform::MessageBoxByKey(u"3962104"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
        platform::IDYES)
        ForgetPasswords();
}

// Only whether the state request was answered matters; the state itself is discarded, and a
// failure is not shown.
bool CMainFrame::IsPLCConnected() {
    int state = 0;
    return CommLink().GetZQMState(state) == COMM_RESULT_DONE;
}

// True means the controller is not running, either because it was not to begin with or because the
// stop was acknowledged. With ask false a running controller is stopped without a question. Link
// failures are reported here, so callers need only return on false; a cancel stays silent.
bool CMainFrame::AskStopPLC(bool ask) {
    int state = 0;
    const int read = CommLink().GetZQMState(state);
    if (read != COMM_RESULT_DONE) {
        ReportCommResult(read, u"210535"_qs);
        return false;
    }
    // Any state other than run counts as stopped, and no stop command is sent.
    if (state != ZQM_STATE_RUN)
        return true;
    if (ask && platform::MessageBoxByKey(u"210269"_qs, platform::MB_OKCANCEL | platform::MB_ICONQUESTION) !=
                   platform::IDOK)
        return false;
    const int result = CommLink().SingleCommand(plccmd::kStop);
    if (result == COMM_RESULT_DONE)
        return true;
    ReportCommResult(result, u"164"_qs);
    return false;
}

// Turns the code the controller reports into an installed model, and writes that model's code,
// display name and library path back into info. On false the user has already been told, and the
// two texts have not been filled from a model.
bool CMainFrame::IdentifyPLCModel(tagZQMInfo& info) {
    const int result = CommLink().GetZQMInfo(info);
    if (result != COMM_RESULT_DONE) {
        ReportCommResult(result, u"210525"_qs);
        return false;
    }
    // Without the plain-code flag the controller may stand for its model's second registration.
    const tagZqmLib* match = TheConfigTables().FindModel(info.wModel, info.HasFlag(kZQMFlagPlainModelCode));
    if (match)
        info.wModel = std::uint16_t(match->dwModelCode);
    if (!match) {
        platform::MessageBoxByKey(u"210539"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    info.strText1 = match->strDisplayName;
    info.strText2 = match->strLibPath;
    return true;
}

bool CMainFrame::CheckModelMatch(const QString& plcModel, const QString& projectModel, quint32 plcId,
                                 quint32 projectId) {
    // Only the ids decide; the names serve the messages.
    if (plcId == projectId)
        return true;
    // 0x8064 is 100 with bit 15 set, the second registration of the same model. The pair still
    // does not match, but gets its own message: controller 0x8064 with project 100 shows "82",
    // controller 100 with project 0x8064 shows "86".
    const bool plcIs100 = plcId == 100 || plcId == 0x8064;
    if (plcIs100 && projectId == 100)
        platform::MessageBoxByKey(u"82"_qs, platform::MB_OK | platform::MB_ICONWARNING, plcModel);
    else if (plcIs100 && projectId == 0x8064)
        platform::MessageBoxByKey(u"86"_qs, platform::MB_OK | platform::MB_ICONWARNING, plcModel);
    else
        platform::MessageBoxByKey(u"210366"_qs, platform::MB_OK | platform::MB_ICONWARNING, projectModel,
                                  plcModel, plcModel);
    return false;
}

namespace {
// The transfer passwords: no password, the remembered one, or the one the user types.
bool CheckTransferPassword(const PasswordPrompt& prompt) {
    // An empty password goes first, so a controller that accepts it lets the transfer start
    // without a prompt.
    const int result = PasswordCheckResult(CommLink().CheckPassword(prompt.checkCommand, {}));
    if (ShowPasswordLinkFailure(result, QString::fromUtf16(prompt.nameKey)))
        return false;
    // The three link failures have been dealt with above, so only a refusal leads on to the
    // remembered password; other results let the transfer continue.
    if (result != COMM_RESULT_REFUSED_PASSWORD)
        return true;
    const RememberedPassword& remembered = g_rememberedPasswords[size_t(prompt.kind)];
    if (IsUsable(remembered)) {
        const int again = CommLink().CheckPassword(prompt.checkCommand, remembered.text);
        if (again == COMM_RESULT_DONE)
            return true;
        // Any answer but a refusal is news the user sees before being asked to type the password.
        if (again != COMM_RESULT_REFUSED_PASSWORD)
            CMainFrame::ReportCommResult(again, QString::fromUtf16(prompt.reportKey));
    }
    // Reached when nothing usable is remembered or the remembered password did not get through. A
    // newly accepted one replaces it.
    return RunPasswordPrompt(prompt);
}
} // namespace

bool CMainFrame::CheckDownloadPassword() {
    return CheckTransferPassword(kDownloadPrompt);
}

bool CMainFrame::CheckUploadPassword() {
    return CheckTransferPassword(kUploadPrompt);
}

// Goes straight to the prompt, without trying an empty or remembered password first.
bool CMainFrame::PromptDownloadPassword() {
    return RunPasswordPrompt(kDownloadPrompt);
}

bool CMainFrame::PromptControllerPassword() {
    return RunPasswordPrompt(kControllerPrompt);
}

// Tries an empty password, then the remembered one, then the prompt, like the transfer checks but
// stricter: an answer that is neither done nor a refusal ends in false.
bool CMainFrame::CheckControllerPassword() {
    const int result = CommLink().CheckPassword(plccmd::kCheckControllerPassword, {});
    if (ShowPasswordLinkFailure(result, u"210324"_qs))
        return false;
    if (result == COMM_RESULT_DONE)
        return true;
    if (result != COMM_RESULT_REFUSED_PASSWORD)
        return false;
    const RememberedPassword& remembered = g_rememberedPasswords[PASSWORD_CONTROLLER];
    if (IsUsable(remembered)) {
        const int again = CommLink().CheckPassword(plccmd::kCheckControllerPassword, remembered.text);
        if (again == COMM_RESULT_DONE)
            return true;
        if (again != COMM_RESULT_REFUSED_PASSWORD) {
            ReportCommResult(again, u"210531"_qs);
            // Unlike in CheckTransferPassword, the user is not asked to type a password after such
            // an answer.
            return false;
        }
    }
    return PromptControllerPassword();
}

// Needs an existing data centre, since the project path comes from it. The result is true only
// when every requested folder was emptied.
bool CMainFrame::ClearTransferFolders(bool withUpload) {
    const QString project = theApp.GetDataCenter()->GetProjectPath();
    bool cleared = EmptyFolder(project + u"/Temp"_qs);
    if (withUpload)
        cleared = EmptyFolder(project + u"/UpLoad"_qs) && cleared;
    return cleared;
}

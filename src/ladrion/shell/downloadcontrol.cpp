// The download of the compiled program, its verification against the controller and the controller
// clock. The download checks the controller, compiles when needed, asks for the options, stops the
// controller, transfers the parts and offers to run; every way out ends with the operation state 0.

#include "ladrion/maintenance/downloaddlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/comparefile.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/ucodecrypt.h"
#include "baslet/core/zqmfile.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/messagebox.h"
#include "platform/postedmessage.h"
#include "platform/widgets/docmanager.h"

#include <QApplication>
#include <QDateTime>

namespace {

// Models whose battery-backed range is limited to 2000 words before firmware 2116.
constexpr quint32 kBatteryLimit = 2000;
constexpr int kBatteryFirmware = 2116;

// Restores the idle state on every way out of the download.
class IdleOnExit {
public:
    explicit IdleOnExit(CMainFrame* frame) : m_pFrame(frame) {}
    ~IdleOnExit() { m_pFrame->SetOperation(OPERATION_IDLE); }
    // Not copyable, since the destructor of a copy would set the idle state while the download
    // still runs.
    IdleOnExit(const IdleOnExit&) = delete;
    IdleOnExit& operator=(const IdleOnExit&) = delete;

private:
    CMainFrame* m_pFrame;
};

} // namespace

// Makes the checks that can refuse a download before the operation state changes: trace,
// controller model, battery range and saving. Only then does it compile, or go straight to
// DownloadToPLC when the compiled program is current.
void CMainFrame::OnDownload() {
    if (g_bTraceRunning) {
        platform::MessageBoxByKey(u"1156"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    tagZQMInfo info;
    if (!IdentifyPLCModel(info))
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    QString projectModel;
    theApp.GetProjectModel(projectModel);
    if (!CheckModelMatch(info.strText1, projectModel, info.wModel, hub->GetModuleIdentifier()))
        return;
    // An edit still open in a view has to be in the project before the battery size is read and
    // the files are saved.
    CommitActiveEdit();
    const quint32 batterySize = hub->GetSysBlock() ? hub->GetSysBlock()->GetBatterySaveSize() : 0;
    // Model 40 with firmware 2115 and 2001 words is refused; 2000 words pass, and so does any size
    // from firmware 2116 on.
    if ((info.wModel == 40 || info.wModel == 50) && info.FirmwareVersion() < kBatteryFirmware &&
        batterySize > kBatteryLimit) {
        platform::MessageBoxByKey(u"77"_qs, platform::MB_OK | platform::MB_ICONWARNING, int(kBatteryLimit),
                                  int(batterySize));
        return;
    }
    // Without this flag from the controller the compile gets 0, even during online editing.
    const int onlineCompile = info.HasFlag(kZQMFlagPlainModelCode) ? m_bOnlineEdit : 0;
    if (!theApp.SaveAll())
        return;
    // Set before the branch, so the state already says download while a compile runs.
    m_nOperation = OPERATION_DOWNLOAD;
    if (NeedsRecompile())
        CompileProject(onlineCompile);
    else
        DownloadToPLC();
}

// Takes one of two ways. Online editing sends the program, and the variables where allowed,
// without an options dialog or a stop request. The full download goes through the address check,
// options, stop, clock, transfer, upload permission and the offer to run, and a refusal or a
// failed transfer ends it at that step.
void CMainFrame::DownloadToPLC() {
    const IdleOnExit idle(this);
    if (!m_bOnlineEdit && !AskStopPLC(true))
        return;
    if (CErrorCenter* store = CErrorCenter::Instance())
        store->ClearMessage(ERROR_PAGE_GENERAL);
    // The information OnDownload read does not reach this method, so it is read again; the flags
    // and firmware tests below rest on this reading.
    tagZQMInfo info;
    const int read = CommLink().GetZQMInfo(info);
    if (read != COMM_RESULT_DONE) {
        ReportCommResult(read, u"210525"_qs);
        return;
    }
    ClearTransferFolders(false);
    CDataManageCenter* hub = theApp.GetDataCenter();
    const QString project = hub->GetProjectPath();
    // Model 50 with firmware 107 takes the alternative block, with 108 it does not. Only the full
    // download uses the result.
    const bool alternativeSysBlock = info.wModel == 50 && info.FirmwareVersion() < 108;
    // Both sides must support variables: the project and the connected controller.
    const bool varAllowed = hub->IsSupportCustomVar() && info.HasFlag(kZQMFlagVarsAndName);
    const bool longFrames = info.HasFlag(kZQMFlagLongFrames);

    if (m_bOnlineEdit) {
        if (!CheckDownloadPassword())
            return;
        if (hub->IsInOutOnline())
            CommLink().SingleCommand(plccmd::kEnterOnlineEdit);
        CProgressDlg::Parts parts;
        parts.program = true;
        parts.varPart = varAllowed;
        // The 2 before the parent is the clear-after-download argument, the same value the full
        // download passes when init hold is not supported.
        CProgressDlg progress(CProgressDlg::MODE_DOWNLOAD, parts, 2, project, longFrames, nullptr, nullptr, 2,
                              this);
        if (progress.DoModal() != CScrollDialog::IDOK)
            return;
        ReportCommResult(COMM_RESULT_DONE, u"210323"_qs);
        // Posted, so the frame handles it from the event loop after this method has returned.
        if (GetDocManager().GetActiveDocument())
            platform::PostMessage(this, WM_WATCH_LIST_CHANGED, 0, 0);
        return;
    }

    if (hub->IsInOutOnline())
        CommLink().SingleCommand(plccmd::kLeaveOnlineEdit);
    const auto ip = info.IpAddress();
    const QString address = u"%1.%2.%3.%4"_qs.arg(ip[0]).arg(ip[1]).arg(ip[2]).arg(ip[3]);
    // The hook is optional. The question appears only when it reports a conflict, and any answer
    // but Yes ends the download.
    if (m_onlineHooks.addressConflict && m_onlineHooks.addressConflict(address) &&
        platform::MessageBoxByKey(u"211089"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) !=
            platform::IDYES)
        return;

    CDownLoadDlg options(this);
    // Brings bit 15 down to the lowest place: flags of 0x8000 give 1, 0x7FFF give 0.
    options.m_bSupportElemMemory = info.Flags() >> 15;
    options.m_bSupportCanopen = info.HasFlag(kZQMFlagCanopen);
    options.m_bSupportVar = varAllowed;
    options.m_bSupportST = info.HasFlag(kZQMFlagST);
    options.m_bSupportHoldVar = info.HasFlag(kZQMFlagHoldVars);
    if (options.DoModal() != CScrollDialog::IDOK)
        return;
    // The second stop request, now with false; nothing is transferred on this way until it
    // succeeds.
    if (!AskStopPLC(false))
        return;
    // A null time means the clock of the PC. The result is not used, so a clock that cannot be set
    // does not end the download.
    if (options.m_bUpdatePlcTime)
        SetPLCClock(nullptr, true);
    const int clearAfterDownload = hub->IsSupportInitHold() ? options.m_bClearAfterDown : 2;

    CProgressDlg::Parts parts;
    parts.program = options.m_bApplication;
    parts.globalVars = options.m_bGlobalVar;
    parts.sysBlock = options.m_bSysBlock;
    parts.dataBlock = options.m_bUserData;
    // Here the user's choice in the options decides about the variables, whereas online editing
    // takes varAllowed directly.
    parts.varPart = options.m_bHasVarFile;
    CProgressDlg progress(CProgressDlg::MODE_DOWNLOAD, parts, 2, project, longFrames, nullptr,
                          &options.m_ElemMemoryFlag, clearAfterDownload, this);
    // Must come before DoModal, which carries out the transfer.
    progress.SetAlternativeSystemBlock(alternativeSysBlock);
    if (progress.DoModal() != CScrollDialog::IDOK)
        return;
    // Sent only after a completed transfer. If the command fails, the new program is already in
    // the controller, but the completion message and the offer to run are skipped.
    if (hub->IsUploadForbidSup()) {
        const bool forbid = options.m_bForbidUpload;
        const int result = CommLink().SingleCommand(forbid ? plccmd::kForbidUpload : plccmd::kAllowUpload);
        if (result != COMM_RESULT_DONE) {
            platform::MessageBoxByKey(u"210389"_qs, platform::MB_OK | platform::MB_ICONWARNING,
                                      g_language.GetString(forbid ? u"210654"_qs : u"210653"_qs));
            return;
        }
    }
    ReportCommResult(COMM_RESULT_DONE, u"210323"_qs);
    // The guard is still alive here, so the state turns idle only after OnRunPLC returns.
    OnRunPLC();
}

void CMainFrame::OnVerifyProgram() {
    if (!theApp.SaveAll())
        return;
    const CProjCenter* project = theApp.GetProjCenter();
    const CCompareFile compare(project->GetFileList(), project->GetProjectFilePath(),
                               theApp.GetDataCenter()->IsDBSSupport());
    // The comparison needs a current compiled file. When a file is out of date, this method starts
    // a compile under the verify state and makes no comparison of its own.
    if (compare.IsAnyFileTired()) {
        m_nOperation = OPERATION_VERIFY;
        CompileProject(0);
        return;
    }
    // VerifyProgram reports its own failures, so only a match is left to announce.
    if (VerifyProgram())
        platform::MessageBoxByKey(u"210260"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Compares checksums, not contents: the released program is decrypted into the Temp folder, its
// CRC is computed there and held against the one the controller reports. A match returns true
// without a message.
bool CMainFrame::VerifyProgram() {
    ClearTransferFolders(false);
    const QString project = theApp.GetDataCenter()->GetProjectPath();
    const QString copy = project + u"/Temp/PLCAPP.UCD"_qs;
    CUCodeCrypt::UCodeDecrypt(project + u"/Release/PLCAPP.UCD"_qs, copy);
    std::uint16_t crc = 0;
    if (!CZQMFile::GetFileCRCValue(copy, crc)) {
        platform::MessageBoxByKey(u"210262"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    tagProgramCheck check;
    const int result = CommLink().ProgramValidate(check, plccmd::kProgramCheck);
    if (result != COMM_RESULT_DONE) {
        ReportCommResult(result, u"210529"_qs);
        return false;
    }
    if (check.wCheck == crc)
        return true;
    platform::MessageBoxByKey(u"210261"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

// Tests for a clock first, so a controller without one causes no password check. With checkSupport
// false, or without a data center, that test is skipped.
bool CMainFrame::SetPLCClock(const tagZQMTime* time, bool checkSupport) {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (checkSupport && hub && (hub->GetSupportFun() & 2))
        return false; // the controller has no clock
    if (!CheckControllerPassword())
        return false;
    tagZQMTime value;
    if (time) {
        value = *time;
    } else {
        // Read once, so date and time belong to the same moment even around midnight.
        const QDateTime now = QDateTime::currentDateTime();
        value.wYear = std::uint16_t(now.date().year());
        value.wMonth = std::uint16_t(now.date().month());
        value.wDay = std::uint16_t(now.date().day());
        value.wHour = std::uint16_t(now.time().hour());
        value.wMinute = std::uint16_t(now.time().minute());
        value.wSecond = std::uint16_t(now.time().second());
        // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0 and leaves the
        // other days as they are.
        value.wWeekday = std::uint16_t(now.date().dayOfWeek() % 7);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int result = CommLink().SetZQMClock(value);
    // Restored before the report, so a message does not appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    ReportCommResult(result, u"210615"_qs);
    return result == COMM_RESULT_DONE;
}

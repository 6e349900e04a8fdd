// The compiled-program package: export (compile, then write the Release folder's parts into one file) and
// the download of a package into a controller of the same model without the project. The package is
// unpacked into a private temporary folder that is gone after the download, whatever its outcome.

#include "ladrion/maintenance/genpackagedlg.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/controllercommands.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/progressdlg.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/cmfpackage.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>

namespace {

constexpr unsigned kWarning = platform::MB_OK | platform::MB_ICONWARNING;

FileFilterList PackageFilter() {
    return {{g_language.GetString(u"210753"_qs), u"*.cmf"_qs}};
}

} // namespace

// Both directions share the cmf filter; only the save dialog gets a title of its own. The chosen
// file comes back through path, and false tells the caller to stop without a message.
bool CMainFrame::ChooseCmfFile(bool open, QString& path) {
    if (open)
        return g_ImportFile(this, path, {}, u"cmf"_qs, PackageFilter()) != 0;
    return g_ExportFile(this, path, g_language.GetString(u"210756"_qs), {}, u"cmf"_qs, PackageFilter()) != 0;
}

// Only prepares the export: it saves the project, asks for the options and starts the compile.
// WriteExportFile does the writing and picks up the flags stored here.
void CMainFrame::OnExportPackage() {
    // Has to come before SaveAll, so that an edit still in progress is part of what is saved and
    // compiled.
    CommitActiveEdit();
    if (!theApp.SaveAll())
        return;
    CGenPackgeDlg options(this);
    if (options.DoModal() != CScrollDialog::IDOK)
        return;
    // The flags and the operation are members because they must outlast this call; they are set
    // before the compile starts.
    m_nExportFlags = options.m_nGenPackgeFlag;
    m_nOperation = OPERATION_EXPORT;
    CompileProject(0);
}

// Splits the reporting with WriteExportFile so that one failure shows one message: a problem with
// the source part is reported here under its own path, a failed write to the package by the
// caller.
bool CMainFrame::WriteCmfPart(const QString& source, QIODevice& package, int part) {
    const bool optional = part == cmf::kGlobalVarsPart || part == cmf::kUserVarsPart;
    switch (cmf::WritePart(source, package, optional)) {
    case cmf::WriteResult::Written:
        return true;
    case cmf::WriteResult::WriteFailed:
        return false; // the caller reports the package it could not write
    default:
        platform::MessageBoxByKey(u"210754"_qs, kWarning, source);
        return false;
    }
}

void CMainFrame::WriteExportFile() {
    m_nOperation = OPERATION_EXPORT;
    // Returns the frame to idle on each way out, including a cancelled file dialog and the early
    // error returns.
    const auto idle = qScopeGuard([this] { SetOperation(OPERATION_IDLE); });
    QString path;
    if (!ChooseCmfFile(false, path))
        return;
    // Written beside its place and moved there only when whole: a failure leaves no package behind.
    QSaveFile package(path);
    if (!package.open(QIODevice::WriteOnly)) {
        platform::MessageBoxByKey(u"210752"_qs, kWarning, path);
        return;
    }
    const CDataManageCenter* hub = theApp.GetDataCenter();
    cmf::Header header;
    header.flags = m_nExportFlags;
    header.model = hub->GetModuleIdentifier();
    header.needsSolidify = hub->IsNeedSolidity() ? 1 : 0;
    if (!cmf::WriteHeader(package, header)) {
        platform::MessageBoxByKey(u"210752"_qs, kWarning, path);
        return;
    }
    // Without custom variable support the last entry of kPartNames is left out, so that part must
    // stay last in the table. The loop index is also the part number that WriteCmfPart checks.
    const int parts = hub->IsSupportCustomVar() ? cmf::kPartCount : cmf::kPartCount - 1;
    const QString release = hub->GetProjectPath() + u"/Release/"_qs;
    for (int part = 0; part < parts; ++part) {
        const QString source = release + QLatin1String(cmf::kPartNames[size_t(part)]);
        if (!WriteCmfPart(source, package, part)) {
            // Tells the two failures apart: with an error on the package itself nothing has been
            // shown yet, otherwise WriteCmfPart has already named the source.
            if (package.error() != QFileDevice::NoError)
                platform::MessageBoxByKey(u"210752"_qs, kWarning, path);
            // Leaving without commit makes QSaveFile discard its temporary file, so an older
            // package under the same name survives.
            return;
        }
    }
    // An earlier write error also surfaces here, as commit then refuses to replace the target.
    if (!package.commit()) {
        platform::MessageBoxByKey(u"210752"_qs, kWarning, path);
        return;
    }
    platform::MessageBoxByKey(u"210755"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
}

// Lets the user pick a package and unpacks it into the folder's Release directory. needsSolidify
// and flags are set only on success; each failure after the file choice has already been reported.
bool CMainFrame::ReadCmfFile(quint32 controllerModel, const QString& folder, int& needsSolidify,
                             quint32& flags) {
    QString path;
    if (!ChooseCmfFile(true, path))
        return false;
    QFile package(path);
    if (!package.open(QIODevice::ReadOnly)) {
        platform::MessageBoxByKey(u"210754"_qs, kWarning, path);
        return false;
    }
    const QString release = folder + u"/Release"_qs;
    if (!QDir().mkpath(release) || !QDir().mkpath(folder + u"/Temp"_qs)) {
        platform::MessageBoxByKey(u"210752"_qs, kWarning, release);
        return false;
    }
    cmf::Header header;
    QString failed;
    switch (cmf::Unpack(package, controllerModel, release, header, failed)) {
    case cmf::ReadResult::Done:
        needsSolidify = header.needsSolidify;
        flags = header.flags;
        return true;
    case cmf::ReadResult::OtherModel:
        platform::MessageBoxByKey(u"210816"_qs, kWarning);
        return false;
    case cmf::ReadResult::DestinationFailed:
        platform::MessageBoxByKey(u"210752"_qs, kWarning, failed);
        return false;
    case cmf::ReadResult::Damaged:
        platform::MessageBoxByKey(u"210815"_qs, kWarning);
        return false;
    }
    // Reached only by a value outside the listed results; it counts as a failure.
    return false;
}

// The checks run from cheap to costly: online edit, password, stopping the controller, then its
// model, which the package must match before anything is sent.
void CMainFrame::OnPackageToPLC() {
    if (m_bOnlineEdit) {
        platform::MessageBoxByKey(u"210814"_qs, kWarning);
        return;
    }
    // The question about stopping the controller comes up only after the password check has
    // passed.
    if (!CheckDownloadPassword() || !AskStopPLC(false))
        return;
    tagZQMInfo info;
    if (const int read = CommLink().GetZQMInfo(info); read != COMM_RESULT_DONE) {
        ReportCommResult(read, u"210525"_qs);
        return;
    }
    // Private to this user, removed with its contents (links are removed, never followed) on every way out.
    QTemporaryDir folder;
    if (!folder.isValid()) {
        platform::MessageBoxByKey(u"210752"_qs, kWarning, folder.path());
        return;
    }
    int needsSolidify = 0;
    quint32 flags = 0;
    if (!ReadCmfFile(info.wModel, folder.path(), needsSolidify, flags))
        return;

    // The controller's variable flag also tells whether it can clear retentive data after a download.
    const bool varFlag = info.HasFlag(kZQMFlagVarsAndName);
    CProgressDlg::Parts parts;
    // 2 stays when the controller lacks the variable flag, and then the user is not asked either.
    // Otherwise 1 clears after the download and 0 does not.
    int clearAfterDownload = 2;
    // Zero flags mean the package carries no selection: all four parts go down and the user
    // decides about clearing. With FLAG_PROGRAM alone, only the program is selected and clearing
    // is 0, without a question.
    if (flags != 0) {
        parts.program = flags & cmf::FLAG_PROGRAM;
        parts.globalVars = flags & cmf::FLAG_GLOBAL_VARS;
        parts.sysBlock = flags & cmf::FLAG_SYSTEM_BLOCK;
        parts.dataBlock = flags & cmf::FLAG_DATA_BLOCK;
        if (varFlag)
            clearAfterDownload = (flags & cmf::FLAG_CLEAR_AFTER) ? 1 : 0;
        // The clock is set before the download dialog opens, so it changes even if the download is
        // then cancelled.
        if (flags & cmf::FLAG_SET_CLOCK)
            SetPLCClock(nullptr, false);
    } else {
        parts.program = parts.globalVars = parts.sysBlock = parts.dataBlock = true;
        if (varFlag)
            clearAfterDownload =
                platform::MessageBoxByKey(u"210234"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION) ==
                        platform::IDYES
                    ? 1
                    : 0;
    }
    parts.varPart = varFlag;
    // The solidify value is inverted for the dialog: a package that needs it passes 0. The
    // temporary folder is a local of this method and so outlives the modal download that reads
    // from it.
    CProgressDlg progress(CProgressDlg::MODE_DOWNLOAD, parts, needsSolidify ? 0 : 1, folder.path(),
                          info.HasFlag(kZQMFlagLongFrames), nullptr, nullptr, clearAfterDownload, this);
    if (progress.DoModal() != CScrollDialog::IDOK)
        return;
    // Sent only after a completed download. If the controller refuses, the method ends here,
    // without the success message and without OnRunPLC.
    if (const int result = CommLink().SingleCommand(plccmd::kForbidUpload); result != COMM_RESULT_DONE) {
        platform::MessageBoxByKey(u"210389"_qs, kWarning, g_language.GetString(u"210654"_qs));
        return;
    }
    ReportCommResult(COMM_RESULT_DONE, u"210323"_qs);
    OnRunPLC();
}

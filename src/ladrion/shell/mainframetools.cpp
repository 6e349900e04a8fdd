// The Tools menu: the programs delivered beside the IDE, started with the IDE's language on their command
// line (the two monitor tools also get the project's variables), and the manual's folder; the outside
// instruction library's entry.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/rtused.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QUrl>

namespace {

enum class ToolParams {
    LanguageAndVariables, // "<language id>\n", then the all-variables file while a project is open
    Language,             // "<language id>\n"
    LanguageSetting,      // "language=<language id>"
};

struct ToolSpec {
    int command;
    const char* file; // under the program folder
    ToolParams params;
    bool checkExists; // a missing file is reported instead of started
    bool needsFile;   // enabled only while the file exists
};

constexpr ToolSpec kTools[] = {
    {frameid::kStepwatch, "stepwatch", ToolParams::LanguageAndVariables, true, false},
    {frameid::kPathscope, "pathscope", ToolParams::LanguageAndVariables, true, false},
    {frameid::kQelm, "qelm", ToolParams::Language, true, true},
    {frameid::kPortsmith, "portsmith", ToolParams::Language, true, true},
    {frameid::kFarwick, "Farwick/farwick", ToolParams::LanguageSetting, true, true},
    {frameid::kFerrow, "ferrow", ToolParams::Language, false, true},
};

// The model's support bit that means it has its own power budget.
constexpr quint32 kSupportOwnPowerBudget = 1;

// An N:N master in mode 16 on port 1 keeps these elements for the link's exchange.
constexpr int kProtocolNN = 3;
constexpr quint16 kNNMasterStation = 0;
constexpr quint16 kNNReservingMode = 16;
struct ReservedRange {
    const char* reg;
    int first;
    int last;
};
constexpr ReservedRange kNNReserved[] = {{"D", 7500, 7755}, {"M", 1400, 1911}};

// The outside instruction library is loaded from the program's folder only: a bare name would let the
// loader's search path (LD_LIBRARY_PATH among it) pick which file runs.
QString OutsideLibraryPath() {
    return g_fGetAppPath() + u"libYarrow.so"_qs;
}

// The first element of the project that the N:N link reserves; empty when none is used or the link
// does not reserve any.
QString FirstNNReservedElement(CDataManageCenter& hub) {
    const tagSysBlockInfo* block = hub.GetSysBlockInfoPtr();
    const CCrossRefData* uses = hub.GetCrossRefData();
    if (!block || !uses)
        return {};
    const tagPortBlocks& port = block->PortSetting.port1;
    // Words of the N:N block: 1 the station, 4 the refresh mode.
    if (port.nProtocol != kProtocolNN || port.nn.w[1] != kNNMasterStation || port.nn.w[4] != kNNReservingMode)
        return {};
    for (const CRTUsed& use : uses->GetCRTList()) {
        for (const ReservedRange& range : kNNReserved) {
            if (use.m_strRegName == QLatin1String(range.reg) && use.m_nOffset >= range.first &&
                use.m_nOffset <= range.last)
                return use.m_strElemName;
        }
    }
    return {};
}

QString& ToolFolderOverride() {
    static QString folder;
    return folder;
}

CMainFrame::ToolStarter& Starter() {
    static CMainFrame::ToolStarter starter;
    return starter;
}

QString ToolPath(const ToolSpec& tool) {
    const QString folder = ToolFolderOverride().isEmpty() ? g_fGetAppPath() : ToolFolderOverride();
    return folder + QString::fromLatin1(tool.file);
}

// The command line text of the tool; it is handed over as one argument, line break included.
QString ToolParameters(const ToolSpec& tool) {
    const QString language = QString::number(quint32(GetCurrentLangId()));
    switch (tool.params) {
    case ToolParams::LanguageAndVariables: {
        QString params = language + u'\n';
        CDataManageCenter* hub = theApp.IsProjectOpen() ? theApp.GetDataCenter() : nullptr;
        if (hub && hub->GetAllVarData()) {
            hub->GetAllVarData()->SaveFile(hub->GetAllVarFileName());
            params += hub->GetAllVarFileName();
        }
        return params;
    }
    case ToolParams::Language:
        return language + u'\n';
    case ToolParams::LanguageSetting:
        return u"language="_qs + language;
    }
    return {};
}

void StartTool(const QString& path, const QStringList& arguments) {
    if (Starter()) {
        Starter()(path, arguments);
        return;
    }
    // The IDE neither waits for the program nor keeps it.
    QProcess::startDetached(path, arguments);
}

CMainFrame::FolderOpener& Opener() {
    static CMainFrame::FolderOpener opener;
    return opener;
}

// The manual's folder in the desktop's file manager; where none can be started the person is told where
// the folder is, so that it can be found by hand.
void OpenManualFolder() {
    const QString folder = HelpFolder();
    if (!QFileInfo(folder).isDir()) {
        platform::MessageBoxByKey(u"3962204"_qs, platform::MB_OK | platform::MB_ICONERROR,
                                  QDir::toNativeSeparators(folder));
        return;
    }
    const bool opened = Opener() ? Opener()(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened)
        platform::MessageBoxByKey(u"3996312"_qs, platform::MB_OK | platform::MB_ICONINFORMATION,
                                  QDir::toNativeSeparators(folder));
}

void LaunchTool(const ToolSpec& tool) {
    const QString path = ToolPath(tool);
    if (tool.checkExists && !QFileInfo::exists(path)) {
        platform::MessageBoxByKey(u"210350"_qs, platform::MB_OK | platform::MB_ICONWARNING, path);
        return;
    }
    const QString params = ToolParameters(tool);
    StartTool(path, params.isEmpty() ? QStringList() : QStringList{params});
}

bool ToolEnabled(const ToolSpec& tool) {
    if (tool.needsFile && !QFileInfo::exists(ToolPath(tool)))
        return false;
    if (tool.command != frameid::kFerrow)
        return true;
    const CDataManageCenter* hub = theApp.GetDataCenter();
    return !hub || !(hub->GetSupportFun() & kSupportOwnPowerBudget);
}

} // namespace

CMainFrame::ToolStarter CMainFrame::SetToolStarter(ToolStarter starter, const QString& folder) {
    ToolStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    ToolFolderOverride() = folder;
    return previous;
}

CMainFrame::FolderOpener CMainFrame::SetFolderOpener(FolderOpener opener) {
    FolderOpener previous = std::move(Opener());
    Opener() = std::move(opener);
    return previous;
}

void CMainFrame::RegisterToolCommands() {
    for (const ToolSpec& tool : kTools)
        AddCommand(
            tool.command, [&tool] { LaunchTool(tool); }, [&tool] { return ToolEnabled(tool); });
    AddCommand(frameid::kManualFolder, [] { OpenManualFolder(); });
    AddCommand(
        frameid::kOutsideInstruction, [this] { RunOutsideInstruction(); },
        [] {
            const CDataManageCenter* hub = theApp.IsProjectOpen() ? theApp.GetDataCenter() : nullptr;
            return hub && hub->IsSupportETC() != 0;
        });
}

void CMainFrame::RunOutsideInstruction() {
    if (IsMonitoring()) {
        platform::MessageBoxByKey(u"210736"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!theApp.SaveAll())
        return;
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    if (const QString element = FirstNNReservedElement(*hub); !element.isEmpty()) {
        platform::MessageBoxByKey(u"200815"_qs, platform::MB_OK | platform::MB_ICONWARNING, element);
        return;
    }
    const QString path = OutsideLibraryPath();
    if (!QFileInfo::exists(path)) {
        platform::MessageBoxByKey(u"3962600"_qs, platform::MB_OK | platform::MB_ICONERROR, path);
        return;
    }
    QLibrary library(path);
    if (!library.load()) {
        platform::MessageBoxByKey(u"3962601"_qs, platform::MB_OK | platform::MB_ICONERROR, path,
                                  library.errorString());
        return;
    }
    using Entry = void (*)();
    const auto entry = reinterpret_cast<Entry>(library.resolve("Instruction"));
    if (!hub->IsSupportETC())
        platform::MessageBoxByKey(u"210737"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
    else if (!entry)
        platform::MessageBoxByKey(u"200816"_qs, platform::MB_OK | platform::MB_ICONERROR);
    else
        entry();
    // The entry does all its work before it returns.
    library.unload();
}

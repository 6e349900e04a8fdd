// The Tools menu: the programs delivered beside the IDE, started with the IDE's language on their command
// line (the two monitor tools also get the project's variables), the manual folder, and the instruction
// entry of the outside library beside the IDE.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

namespace {

enum class ToolParams {
    LanguageAndVariables, // "<language id>\n", then the all-variables file while a project is open
    Language,             // "<language id>\n"
    LanguageSetting,      // "language=<language id>"
    None,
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
    {frameid::kFerrow, "ferrow", ToolParams::None, false, true},
    {frameid::kManualFolder, "Manual", ToolParams::None, false, false},
};

// The model's support bit that means it has its own power budget.
constexpr quint32 kSupportOwnPowerBudget = 1;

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
    case ToolParams::None:
        break;
    }
    return {};
}

void StartTool(const QString& path, const QStringList& arguments) {
    if (Starter()) {
        Starter()(path, arguments);
        return;
    }
    // The IDE neither waits for the program nor keeps it.
    if (QFileInfo(path).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        QProcess::startDetached(path, arguments);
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

// The outside instruction entry: loaded by its full path from the program folder only.
constexpr int kYarrowInstruction = 33119;
constexpr const char* kYarrowLibrary = "Yarrow.so";
constexpr quint16 kNNProtocol = 3;
constexpr quint16 kNNMasterStation = 0;
constexpr quint16 kNNModeWithExchange = 16;

// With port 1 the N:N master in mode 16, D7500-D7755 and M1400-M1911 carry the exchange: the first use of
// one of them in the project, or nothing.
QString FindNNReservedElement() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const tagSysBlockInfo* sysBlock = hub ? hub->GetSysBlockInfoPtr() : nullptr;
    if (!sysBlock || !hub->GetCrossRefData())
        return {};
    const tagPortBlocks& port = sysBlock->PortSetting.port1;
    // Words 2 and 5 of the block: station number and refresh mode.
    if (port.nProtocol != kNNProtocol || port.nn.w[1] != kNNMasterStation ||
        port.nn.w[4] != kNNModeWithExchange)
        return {};
    static const QRegularExpression element(u"^([A-Z]+)(\\d+)$"_qs);
    for (const CRTUsed& used : hub->GetCrossRefData()->GetCRTList()) {
        const QRegularExpressionMatch match = element.match(used.m_strElemName);
        if (!match.hasMatch())
            continue;
        const int number = match.captured(2).toInt();
        const QString kind = match.captured(1);
        if ((kind == u"D" && number >= 7500 && number <= 7755) ||
            (kind == u"M" && number >= 1400 && number <= 1911))
            return used.m_strElemName;
    }
    return {};
}

void RunYarrowInstruction() {
    CMainFrame* frame = theApp.GetMainFrame();
    if (frame && frame->IsMonitoring()) {
        platform::MessageBoxByKey(u"210736"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    if (!theApp.SaveAll())
        return;
    if (const QString used = FindNNReservedElement(); !used.isEmpty()) {
        platform::MessageBoxByKey(u"211006"_qs, platform::MB_OK | platform::MB_ICONWARNING, used);
        return;
    }
    const QString folder = ToolFolderOverride().isEmpty() ? g_fGetAppPath() : ToolFolderOverride();
    QLibrary library(folder + QString::fromLatin1(kYarrowLibrary));
    const auto entry =
        library.load() ? reinterpret_cast<void (*)()>(library.resolve("Instruction")) : nullptr;
    if (!entry) {
        library.unload();
        platform::MessageBoxByKey(u"211007"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return;
    }
    const CDataManageCenter* hub = theApp.GetDataCenter();
    if (hub && hub->IsSupportETC())
        entry();
    else
        platform::MessageBoxByKey(u"210737"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    library.unload();
}

} // namespace

CMainFrame::ToolStarter CMainFrame::SetToolStarter(ToolStarter starter, const QString& folder) {
    ToolStarter previous = std::move(Starter());
    Starter() = std::move(starter);
    ToolFolderOverride() = folder;
    return previous;
}

void CMainFrame::RegisterToolCommands() {
    for (const ToolSpec& tool : kTools)
        AddCommand(
            tool.command, [&tool] { LaunchTool(tool); }, [&tool] { return ToolEnabled(tool); });
    // It works on the project's model and program.
    AddCommand(
        kYarrowInstruction, [] { RunYarrowInstruction(); }, [] { return theApp.IsProjectOpen(); });
}

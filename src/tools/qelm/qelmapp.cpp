/*
 * Owns the open project and connects the frame, the views, the stored profile and the Modbus
 * master. The project is made by MakeProject, which has to run before a path is set or a file read
 * or written, as those methods use m_pProject unchecked. Link settings go from the profile to the
 * master at start-up, and from the settings dialog to both later. Code elsewhere reaches the
 * project and windows through Instance, and changes to a module's data go through SyncGroupView or
 * CloseGroupView to keep the shown view in step.
 */
#include "tools/qelm/qelmapp.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/link/comsettingdlg.h"
#include "tools/qelm/link/linkwait.h"
#include "tools/qelm/mainframe.h"
#include "tools/qelm/qelmbaseview.h"
#include "tools/qelm/qelmview.h"
#include "tools/qelm/trajectory/viewtrajectory.h"

#include "baslet/core/filehelpers.h"
#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QFileInfo>
#include <QProcess>

namespace qelm {

namespace {

// Ties a profile entry's name to its default, so that reading and writing use the same name.
struct LinkValue {
    const char* name;
    int defaultValue;
};
// Stop bits and time-out are stored as the codes of the settings dialog's lists: with an empty
// profile the link is COM1 at 38400 with 8 data bits, stop-bit code 0 ("1") and time-out choice 0
// ("250ms").
constexpr LinkValue kPort{"Serial_Port", 1};
constexpr LinkValue kBaud{"Serial_Baud", 38400};
constexpr LinkValue kParity{"Serial_Parity", 0};
constexpr LinkValue kStopBit{"Serial_StopBit", 0};
constexpr LinkValue kDataBit{"Serial_DataBit", 8};
constexpr LinkValue kTimeOut{"Serial_TimeOut", 0};

// The command prompts: command id -> the key of its text.
QHash<unsigned, QString> CommandKeys() {
    QHash<unsigned, QString> keys = {{32771, u"210083"_qs}, {32772, u"210084"_qs}, {32774, u"210086"_qs},
                                     {32775, u"210087"_qs}, {32773, u"210085"_qs}, {57616, u"210013"_qs},
                                     {57665, u"210011"_qs}, {32776, u"211192"_qs}, {32777, u"211193"_qs},
                                     {32778, u"211194"_qs}, {32779, u"211195"_qs}, {32797, u"211198"_qs},
                                     {32798, u"211199"_qs}, {32799, u"211200"_qs}, {32816, u"532"_qs},
                                     {32788, u"211196"_qs}, {32796, u"211197"_qs}, {57664, u"210010"_qs}};
    // QHash::insert overwrites existing keys, so for an id in both tables the trajectory view's
    // text wins.
    keys.insert(CViewTrajectory::CommandKeys());
    return keys;
}

} // namespace

CQelmApp::CQelmApp()
    : CToolsApp(
          {u"PX.Qelm"_qs, u"Qelm"_qs, u"qelm"_qs, u"211203"_qs, u"QelmVersion"_qs, true, CommandKeys()}) {}

CQelmApp::~CQelmApp() = default;

CQelmApp* CQelmApp::Instance() {
    // Null when there is no application object or it is of another class, which is why callers
    // such as ProbeStation test it.
    return qobject_cast<CQelmApp*>(CToolsApp::Instance());
}

CMainFrame* CQelmApp::GetMainFrame() const {
    // The cast holds because CreateMainFrame makes nothing but a CMainFrame.
    return static_cast<CMainFrame*>(CToolsApp::GetMainFrame());
}

CQelmView* CQelmApp::GetMainView() const {
    // Null as long as there is no main frame, so users of the view check for it.
    return GetMainFrame() ? GetMainFrame()->GetView() : nullptr;
}

bool CQelmApp::StartUp() {
    // Waited transfers let the window repaint.
    qelm::UsePaintingWaits();
    ApplyLinkSettings();
    return true;
}

CToolsMainFrame* CQelmApp::CreateMainFrame() {
    return new CMainFrame(*this);
}

void CQelmApp::ExitInstance() {
    CToolsApp::ExitInstance();
    qelm::CCommunicater::Instance().ClosePort(false);
}

QString CQelmApp::ProjectPath() const {
    return m_pProject ? m_pProject->m_strPath : QString();
}

void CQelmApp::MakeProject(const QString& path) {
    // Assigning destroys the project held until now; no pointer into it may be used afterwards.
    m_pProject = std::make_unique<qelm::CQelmProjectData>();
    m_pProject->m_strPath = path;
}

void CQelmApp::SetProjectPath(const QString& path) {
    m_pProject->m_strPath = path;
}

int CQelmApp::ReadProject() {
    return m_pProject->OpenFile(m_pProject->m_strPath);
}

int CQelmApp::WriteProject() {
    return m_pProject->SaveFile(m_pProject->m_strPath);
}

void CQelmApp::DeleteProject() {
    m_pProject.reset();
}

bool CQelmApp::PrepareSave() {
    // The shown view may hold edits that the project does not have yet. Station -1 reaches it
    // whatever module it shows, and true sends its contents to the data before the file is
    // written.
    SyncGroupView(-1, true);
    return true;
}

void CQelmApp::DestroyChildView() {
    if (CQelmView* view = GetMainView())
        view->DestroyGroupView();
}

// Returns the code unchanged, so that a caller can report and pass on a result in one step. 0
// shows nothing, 4 and 5 have texts of their own, and any other code, say 7, shows "211202".
int CQelmApp::ReportLinkResult(int code) {
    if (code == 0)
        return code;
    const QString key = code == 4 ? u"210339"_qs : code == 5 ? u"211201"_qs : u"211202"_qs;
    platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
    return code;
}

void CQelmApp::CloseGroupView(int station) {
    CQelmView* view = GetMainView();
    CQelmBaseView* shown = view ? view->GetGroupView() : nullptr;
    // Station -1 closes whatever is shown. Otherwise the view must have a module with that
    // station: a call for 5 leaves a view of station 3 open.
    if (shown && (station == -1 || (shown->m_pModule && shown->m_pModule->m_nStation == station)))
        view->DestroyGroupView();
}

void CQelmApp::SyncGroupView(int station, bool toData) {
    CQelmView* view = GetMainView();
    CQelmBaseView* shown = view ? view->GetGroupView() : nullptr;
    // Same match as in CloseGroupView; a view of another station is left alone.
    if (shown && (station == -1 || (shown->m_pModule && shown->m_pModule->m_nStation == station)))
        shown->SyncData(toData);
}

void CQelmApp::ApplyLinkSettings() {
    const auto read = [this](const LinkValue& value) {
        return Profile().ReadLong(QString(), QString::fromLatin1(value.name), value.defaultValue);
    };
    tagSerialInfo settings;
    settings.nPort = read(kPort);
    settings.nBaudRate = read(kBaud);
    settings.nParity = read(kParity);
    // The profile holds a code here and not a number of stop bits, so it has to go through the
    // setter; the same goes for the time-out below.
    settings.SetStopBitCode(read(kStopBit));
    settings.nDataBits = read(kDataBit);
    settings.SetReplyTimeoutChoice(read(kTimeOut));
    qelm::CCommunicater::Instance().SetPortSettings(&settings);
}

void CQelmApp::OnLinkSettings() {
    qelm::CCommunicater& master = qelm::CCommunicater::Instance();
    tagSerialInfo settings;
    // Taken before the dialog runs, because its probes overwrite the master's settings. After
    // Cancel this copy is still the old one, and the last call puts it back.
    master.GetPortSettings(&settings);
    CComSettingDlg dialog(GetMainFrame());
    dialog.m_settings = settings;
    // Only an accepted dialog reaches the profile, and OnOK accepts only settings a station has
    // answered on.
    if (dialog.DoModal() == CScrollDialog::IDOK) {
        settings = dialog.m_settings;
        const auto write = [this](const LinkValue& value, int number) {
            Profile().WriteLong(QString(), QString::fromLatin1(value.name), number);
        };
        write(kPort, settings.nPort);
        write(kBaud, settings.nBaudRate);
        write(kParity, settings.nParity);
        write(kStopBit, settings.StopBitCode());
        write(kDataBit, settings.nDataBits);
        write(kTimeOut, settings.ReplyTimeoutChoice());
    }
    // The master closes its port, so the next transfer opens it on these settings.
    master.SetPortSettings(&settings);
}

QString CQelmApp::UpgradePath() {
    return g_fGetAppPath() + u"Upgrade"_qs;
}

void CQelmApp::OnUpgrade() {
    const QString path = UpgradePath();
    // Checked again although the menu entry is disabled without the file: it may have gone since
    // the states were last updated.
    if (!QFileInfo(path).isFile()) {
        platform::MessageBoxByKey(u"210350"_qs, platform::MB_OK | platform::MB_ICONWARNING, path);
        return;
    }
    // No shell: the language is one argument as the IDE hands it to the tools.
    QProcess::startDetached(path, {QString::number(m_nLanguage) + u'\n'});
}

int RunQelm(int argc, char** argv) {
    // A factory and not a finished object, so that RunTool decides when the application is made.
    return RunTool(argc, argv, [] { return std::make_unique<CQelmApp>(); });
}

} // namespace qelm

/*
 * Runs the IDE inside the test process, whose folders, settings, environment and registrations are
 * global and would leak from one test into the next. SetUp points them at a temp folder through
 * UseFolder, and TearDown puts them back. StartIde keeps its result in m_running, so TearDown can
 * end an IDE the test left running while the dialog recorder, the link and the folder still exist.
 * The folder goes last, once the globals no longer name it.
 */
#include "idefixture.h"

#include "projectdriver.h"
#include "widgetdriver.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/resourcecenter.h"
#include "platform/applog.h"
#include "platform/fileutil.h"
#include "platform/settings.h"
#include "trellink/communicater.h"

#include <QDir>
#include <QTcpServer>

namespace {

// A test program starts with no editor and no pane registered: what a test registered goes with it, so
// that the next test's project opens as it would alone.
void ForgetRegistrations() {
    for (const DocTemplateRow& row : DocTemplateTable())
        SetTemplateDocument(row.index, {});
    RegisterDocTemplates(); // removes the templates whose documents are gone
    for (const int pane : {frameid::kProjectTreePane, frameid::kOutputPane, frameid::kPalettePane})
        RegisterPane(pane, {});
}

} // namespace

void IdeFixture::SetUp() {
    m_previousRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_previousDataHome = qgetenv("XDG_DATA_HOME");
    // The two variables must be read before this call, which overwrites them.
    UseFolder({});
    m_dialogs = std::make_unique<DialogRecorder>();
    m_link = std::make_unique<RecordingCommLink>();
    // The language is read at each call, so SetUiLanguage works after SetUp. The function holds
    // this and must be taken back before the fixture goes.
    SetUiLanguageFunction([this] { return m_uiLanguage; });
    CResourceCenter::m_pSimpleDatas->Clear();
}

void IdeFixture::UseRealLinkOnFreePort() {
    UseRealLink();
    QTcpServer probe;
    // Port 0 lets the system pick a free port. The probe gives it up on return, so nothing listens
    // there afterwards.
    const quint16 port = probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kEthernetPort, static_cast<unsigned long>(port));
    CResourceCenter::SaveToReg();
}

void IdeFixture::TearDown() {
    // Comes before the check for leftover answers, since closing the main window may still use
    // some.
    if (m_running)
        StopIde();
    if (!m_link) // the real link: its port closes with the test
        CCommunicater::ClosePort();
    DestroyLanguageManager();
    EXPECT_TRUE(m_dialogs->AllAnswered()) << "answers left over";
    ForgetRegistrations();
    SetUiLanguageFunction({});
    m_link.reset();
    m_dialogs.reset();
    CResourceCenter::m_pSimpleDatas->Clear();
    platform::SetProgramFolder({});
    platform::Settings::SetStoreFolder({});
    platform::SetAppLogFolder({});
    qputenv("XDG_RUNTIME_DIR", m_previousRuntime);
    qputenv("XDG_DATA_HOME", m_previousDataHome);
    m_folder.reset();
}

void IdeFixture::UseFolder(const IdeFolderOptions& options) {
    m_folder = std::make_unique<IdeTestFolder>(options);
    ASSERT_TRUE(m_folder->IsValid());
    platform::SetProgramFolder(m_folder->ProgramFolder());
    platform::Settings::SetStoreFolder(m_folder->SubFolder(QStringLiteral("settings")));
    platform::SetAppLogFolder(m_folder->SubFolder(QStringLiteral("log")));
    qputenv("XDG_RUNTIME_DIR", m_folder->SubFolder(QStringLiteral("runtime")).toLocal8Bit());
    // The user's data (the Public folder of device files) stays in the test's own folder.
    qputenv("XDG_DATA_HOME", m_folder->SubFolder(QStringLiteral("data")).toLocal8Bit());
}

bool IdeFixture::StartIde(const QStringList& arguments) {
    m_running = theApp.InitInstance(arguments);
    return m_running;
}

int IdeFixture::StopIde() {
    // Cleared first, so that TearDown does not end the IDE a second time.
    m_running = false;
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->close();
    return theApp.ExitInstance();
}

QString IdeFixture::StoreFile() const {
    return QDir(m_folder->Root()).filePath(QStringLiteral("settings/Ladrion.ini"));
}

void IdeFixture::ForgetWorkspacePanes() {
    RegisterPane(frameid::kProjectTreePane, {});
    RegisterPane(frameid::kOutputPane, {});
}

bool IdeFixture::OpenNewProject(const QString& name, const QString& library, int editorKind) {
    // The answer must be in place before the command runs, because the dialog opens within it.
    AnswerProjectDialog(Dialogs(), name, library, Folder().SubFolder(QStringLiteral("projects")), editorKind);
    return TriggerCommand(frameid::kNewProject) && theApp.IsProjectOpen();
}

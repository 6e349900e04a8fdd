/*
 * Starts the IDE, runs its event loop and takes it down again. Run makes the Qt application;
 * InitInstance then loads the language, the tables and the settings, creates the main frame and
 * opens a file named on the command line. After the loop ExitInstance writes settings back and
 * calls ReleaseAll, which a failed start also goes through. The order matters: texts come from the
 * language table, and the project is released while the main frame still exists.
 */
#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/aboutdlg.h"
#include "ladrion/shell/configtables.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/filecommands.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/languagemanager.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/passworddlg.h"
#include "ladrion/shell/servicehooks.h"
#include "ladrion/shell/shellconstants.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/simulatorchannel.h"
#include "ladrion/shell/skin.h"
#include "ladrion/shell/splashwnd.h"
#include "platform/widgets/terminationsignals.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/keyword.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/resourcecenter.h"
#include "baslet/widgets/link/linkwait.h"
#include "platform/applog.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/widgets/widgetdialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>

// Built before main() starts and destroyed after it returns, so the constructor cannot rely on a
// Qt application, and Run has to end the one it made itself.
CTamberlinApp theApp;

namespace {

// Shown before any language table exists, so it has no key.
const QString kNoLanguageMessage = QStringLiteral("Failed to load language configuration data!");

} // namespace

ShellCommand ParseShellCommand(const QStringList& arguments) {
    // The shell's requests other than opening a file: print, print to, DDE, automation, registration.
    static const QStringList switches = {u"p"_qs,          u"pt"_qs,         u"dde"_qs,
                                         u"automation"_qs, u"embedding"_qs,  u"register"_qs,
                                         u"regserver"_qs,  u"unregister"_qs, u"unregserver"_qs};
    ShellCommand command;
    for (const QString& argument : arguments) {
        // Any argument with a dash counts as a switch, but one with a slash only when it is in the
        // list, because absolute paths start with a slash too: /PT gives an empty command, while
        // /home/a/main.x becomes the file. A switch also discards a file found before it, so the
        // order of the arguments does not matter.
        if (argument.startsWith(u'-') ||
            (argument.startsWith(u'/') && switches.contains(argument.mid(1), Qt::CaseInsensitive)))
            return {};
        if (command.fileToOpen.isEmpty())
            command.fileToOpen = argument;
    }
    return command;
}

bool IsRecentFileCommandEnabled(const CRecentFileList* list, const CMainFrame* frame) {
    return list && list->GetSize() > 0 && !(frame && frame->IsOnline(true));
}

CTamberlinApp::CTamberlinApp() : m_recentFiles(shell::kRecentFileCount) {}

CTamberlinApp::~CTamberlinApp() = default;

int CTamberlinApp::Run(int& argc, char** argv) {
    m_pApplication = std::make_unique<QApplication>(argc, argv);
    platform::InstallWidgetDialogs();
    InstallPasswordPrompt();
    CloseWindowsOnTerminationSignals();
    // Stays 1 when InitInstance fails; the event loop and ExitInstance are then skipped.
    int result = 1;
    // Qt has already taken its own options out of the arguments, and mid(1) drops the program's
    // name, so neither reaches ParseShellCommand.
    if (InitInstance(QCoreApplication::arguments().mid(1))) {
        QApplication::exec();
        result = ExitInstance();
    }
    m_pApplication.reset();
    return result;
}

bool CTamberlinApp::InitInstance(const QStringList& arguments) {
    const bool languageFound = InitLanguageManager();
    if (languageFound)
        ApplySelectedLanguage();
    // The string table is read after the selected language was applied, and not at all when no
    // language was found.
    if (!languageFound || !g_language.LoadStringData(GetLanguageFilePath())) {
        AppLogOut(kNoLanguageMessage);
        platform::ShowMessageBox(kNoLanguageMessage, platform::MB_OK | platform::MB_ICONERROR);
        // ExitInstance does not run after a failed start, so the release happens here. The steps
        // of ReleaseAll must therefore cope with things that were never made, such as the main
        // frame at this point.
        ReleaseAll();
        return false;
    }
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key); });
    InstallLinkWait([](const char* key) { return g_language.GetString(QString::fromLatin1(key)); });
    InstallF1Help();
    platform::SetDefaultCaption(g_language.GetString(shell::kProductNameKey.toString(), 1));

    // The person's own table where the editor settings were changed, else the shipped one; a missing table
    // leaves every key empty.
    const QString ownTable = g_fGetUserConfigDataPath();
    m_configTable.LoadStringData(QFileInfo::exists(ownTable) ? ownTable
                                                             : g_fGetConfigPath() + u"/Config.data"_qs);
    g_crWindowText = QGuiApplication::palette().color(QPalette::WindowText);

    CSplashWnd::EnableSplashScreen(true);
    m_recentFiles.Load();
    CResourceCenter::LoadFromReg();
    LoadConfigTables();
    RegisterDocTemplates();

    // The member is set before Create runs, so code called from Create already gets the frame from
    // GetMainFrame.
    m_pMainFrame = std::make_unique<CMainFrame>();
    if (!m_pMainFrame->Create()) {
        CSplashWnd::HideSplashScreen();
        ReleaseAll();
        return false;
    }
    m_instances.Register();
    RegisterFileCommands(*this);
    InstallProjectServiceHooks(m_projectHooks);
    // A unit saved for the first time gets its number in the project file at once.
    CMDIDocBase::SetProjectFileWriter([this] { return SaveProjectFile(); });

    // The result of opening is not looked at: when the project cannot be opened, the start goes on
    // and the main window still appears.
    const ShellCommand command = ParseShellCommand(arguments);
    if (!command.fileToOpen.isEmpty())
        OpenDocumentFile(command.fileToOpen);

    if (m_nSkin != SKIN_NONE)
        ApplySkin(m_nSkin);

    m_pMainFrame->show();
    CSplashWnd::HideSplashScreen();
    AppLogOut(QStringLiteral("Main window shown: %1").arg(m_pMainFrame->windowTitle()));
    return true;
}

int CTamberlinApp::ExitInstance() {
    CResourceCenter::SaveToReg();
    m_recentFiles.Save();
    // The stored skin lies under the same key as the workspace, so a change of language drops it
    // as well.
    if (IsLanguageChanged())
        platform::Settings().RemoveKey(shell::kWorkspaceSubKey.toString());
    // The simulator this IDE started keeps its retained data and ends; no other IDE talks to it.
    SendSimulatorCloseRequest();
    ReleaseAll();
    AppLogOut(QStringLiteral("Settings written, IDE closed"));
    return 0;
}

// The link wait goes first because its text lookup reads g_language, which DestroyLanguageManager
// ends further down. Both projects are closed before the frame is destroyed.
void CTamberlinApp::ReleaseAll() {
    RemoveLinkWait();
    CloseCompareProject();
    DeleteProject();
    m_pMainFrame.reset();
    GetContextMenuManager().Clear();
    ReleaseILVerifier();
    ReleaseDBVerifier();
    ReleaseCommLinkedDobrin();
    ReleaseModelDobrins();
    ResetEsiHolders();
    DestroyLanguageManager();
    m_instances.Unregister();
}

bool CTamberlinApp::OpenDocumentFile(const QString& path) {
    return OpenProject(path);
}

void CTamberlinApp::OnBeforeLoadState() {
    RegisterEditorContextMenus();
    const int stored = platform::Settings().ReadLong(shell::kWorkspaceSubKey.toString(),
                                                     shell::kSkinValue.toString(), SKIN_DEFAULT);
    ApplySkin(stored);
}

void CTamberlinApp::ApplySkin(int command) {
    // Set before the look changes, so GetSkin already gives the new command while ApplySkinLook
    // runs. The value is kept in memory here, not written to the settings.
    m_nSkin = command;
    ApplySkinLook(command);
}

void CTamberlinApp::OnAppAbout() {
    CAboutDlg about(m_pMainFrame.get());
    about.DoModal();
}

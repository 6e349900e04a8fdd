/*
 * Runs a project tool from its arguments to its exit code and guards the one open project on the
 * way. RunTool creates the application objects, Run starts up, enters the event loop and cleans
 * up, and the On... commands lead into OpenProject, CloseProject and SaveProject. These three keep
 * the lock, the modified flag and the recent list in step around the tool's virtual hooks, and
 * opening, closing and moving a project refresh the main window through ProjectChanged. An open
 * project is closed before another is made, since the hooks know only one.
 */
#include "tools/common/frame/toolsapp.h"

#include "tools/common/frame/aboutdlg.h"
#include "tools/common/frame/projectpropertydlg.h"
#include "tools/common/frame/systemoptiondlg.h"
#include "tools/common/frame/toolsmainframe.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/uilanguage.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"
#include "platform/settings.h"
#include "platform/widgets/terminationsignals.h"
#include "platform/widgets/widgetdialogs.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// Set by the constructor, not owned; Instance hands it out.
CToolsApp* g_app = nullptr;

} // namespace

// The names are moved into m_names first, so the profile must be made from m_names, not from the
// emptied parameter. This relies on the declaration order of the members, which also destroys the
// recent list before the profile it refers to.
CToolsApp::CToolsApp(ToolsNames names)
    : m_names(std::move(names)), m_pProfile(std::make_unique<platform::Settings>(m_names.profile)),
      m_pRecentFiles(std::make_unique<tools::CRecentFileList>(*m_pProfile)) {
    g_app = this;
    platform::SetTextLookup([](const QString& key) { return g_language.GetString(key, 1); });
}

CToolsApp::~CToolsApp() {
    // Clears the pointer only if no later object has taken its place.
    if (g_app == this)
        g_app = nullptr;
}

CToolsApp* CToolsApp::Instance() {
    return g_app;
}

QString CToolsApp::FileFilter() const {
    return m_names.title + u"(*."_qs + m_names.extension + u')';
}

bool CToolsApp::LoadLanguage(const QString& commandText) {
    const quint32 language = LoadUiLanguage(HandedLanguage(commandText),
                                            m_pProfile->ReadString(QString(), u"ProjectLang"_qs).toUInt());
    if (language == 0)
        return false;
    // Both start equal; the options dialog changes only m_nLanguage, so a difference means a
    // choice waiting for the next start.
    m_nLanguage = m_nStartLanguage = language;
    return true;
}

bool CToolsApp::InitInstance(const QString& commandText) {
    // The lambda holds its own copy of the key table and does not depend on this object's life; a
    // command without a key gives an empty string.
    CCsvDataManager::SetStringResourceSource(
        [keys = m_names.commandKeys](unsigned command) { return keys.value(command); });
    if (!LoadLanguage(commandText))
        return false;
    platform::SetDefaultCaption(m_names.title);
    if (!StartUp())
        return false;
    // The pointer is set only when the hook returns, so ProjectChanged does nothing while the
    // window is still being built.
    m_pMainFrame = CreateMainFrame();
    if (m_pMainFrame == nullptr)
        return false;
    m_pMainFrame->show();
    m_pMainFrame->UpdateFrameTitle();
    m_pMainFrame->UpdateCommandStates();
    return true;
}

void CToolsApp::ExitInstance() {
    // The view goes with the project while the main window still exists.
    DiscardProject();
    delete m_pMainFrame;
    m_pMainFrame = nullptr;
    CCsvDataManager::SetStringResourceSource(nullptr);
}

int CToolsApp::Run(const QString& commandText) {
    int code = 0;
    if (InitInstance(commandText)) {
        m_pMainFrame->setAttribute(Qt::WA_QuitOnClose);
        code = QApplication::exec();
    }
    // Also runs after a failed start; every step in it copes with a missing project or window.
    ExitInstance();
    return code;
}

int CToolsApp::OpenProject(const QString& path, int create) {
    if (HasProject()) {
        // Paths that differ only in case count as the same project: it stays open as it is,
        // unsaved edits included, and is not read again.
        if (ProjectPath().compare(path, Qt::CaseInsensitive) == 0)
            return 1;
        if (!CloseProject())
            return 0;
    }
    // The hooks work on a project object, so it is made before reading or writing; each failure
    // below therefore has to discard it again.
    MakeProject(path);
    if (create) {
        if (!WriteProject()) {
            DiscardProject();
            platform::MessageBoxByKey(u"210171"_qs, platform::MB_OK | platform::MB_ICONERROR);
            return 0;
        }
    } else if (CProjectLock::IsHeldElsewhere(path) || !ReadProject()) {
        // Another program of ours keeps the file open.
        DiscardProject();
        platform::MessageBoxByKey(u"210175"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    LockProjectFile();
    m_pRecentFiles->Add(path);
    ProjectChanged();
    return 1;
}

int CToolsApp::CloseProject() {
    if (!HasProject())
        return 1;
    // Yes closes only after a successful save, No drops the edits, and any other answer counts as
    // cancel and leaves the project open.
    if (m_bModified) {
        const int answer =
            platform::MessageBoxByKey(u"210047"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION,
                                      QFileInfo(ProjectPath()).completeBaseName());
        if (answer == platform::IDYES) {
            if (!SaveProject())
                return 0;
        } else if (answer != platform::IDNO) {
            return 0;
        }
    }
    DiscardProject();
    ProjectChanged();
    return 1;
}

int CToolsApp::SaveProject(const QString& path) {
    // A refusal by PrepareSave returns before the lock or the path is touched.
    if (!HasProject() || !PrepareSave())
        return 0;
    // The lock belongs to the old path. It is released before the path can change and taken again
    // after the write, so after a save under a new name it holds the new file.
    m_lock.Unlock();
    if (!path.isEmpty()) {
        SetProjectPath(path);
        ProjectChanged();
    }
    if (!WriteProject()) {
        platform::MessageBoxByKey(u"210171"_qs, platform::MB_OK | platform::MB_ICONERROR);
        return 0;
    }
    LockProjectFile();
    m_pRecentFiles->Add(ProjectPath());
    m_bModified = false;
    return 1;
}

void CToolsApp::DiscardProject() {
    // The view shows project data, so it is destroyed before the data is deleted.
    DestroyChildView();
    m_lock.Unlock();
    if (HasProject())
        DeleteProject();
    m_bModified = false;
}

int CToolsApp::LockProjectFile() {
    return HasProject() && m_lock.Lock(ProjectPath()) ? 1 : 0;
}

void CToolsApp::ProjectChanged() {
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle();
        m_pMainFrame->ProjectChanged();
        m_pMainFrame->UpdateCommandStates();
    }
}

void CToolsApp::OnNewProject() {
    CProjectPropertyDlg dialog(m_names, m_pMainFrame);
    if (dialog.DoModal() != CScrollDialog::IDOK)
        return;
    // Closing comes before the old file is deleted: cancelling the save question leaves that file
    // untouched.
    if (!CloseProject())
        return;
    const QString path = dialog.GetPath();
    if (dialog.IsReplacing() && (CProjectLock::IsHeldElsewhere(path) || !g_fSafeDelFile(path))) {
        platform::MessageBoxByKey(u"210924"_qs, platform::MB_OK | platform::MB_ICONERROR, path);
        return;
    }
    OpenProject(path, 1);
}

void CToolsApp::OnOpenProject() {
    QString path;
    if (g_fGetFileNameByExt(path, u"."_qs + m_names.extension, m_names.title, QString(),
                            g_language.GetString(u"211116"_qs)))
        OpenProject(path, 0);
}

void CToolsApp::OnSaveProjectAs() {
    if (!HasProject())
        return;
    QString path;
    const FileFilterList filters = {{FileFilter(), u"*."_qs + m_names.extension}};
    if (g_ExportFile(m_pMainFrame, path, g_language.GetString(u"210170"_qs), QString(), m_names.extension,
                     filters))
        SaveProject(path);
}

void CToolsApp::OnOpenRecentFile(int index) {
    const QStringList& entries = m_pRecentFiles->Entries();
    if (index < 0 || index >= entries.size())
        return;
    // A copy is needed: Entries() refers to the live list, which OpenProject reorders when it adds
    // the path.
    const QString path = entries[index];
    if (path.isEmpty())
        m_pRecentFiles->Remove(index);
    else
        OpenProject(path, 0);
}

void CToolsApp::OnOptions() {
    CSystemOptionDlg dialog(m_names.optionCheck, m_pMainFrame);
    if (dialog.DoModal() != CScrollDialog::IDOK || !dialog.IsLanguageChanged())
        return;
    // The second button, No, is the default, so a hasty Enter does not end the program. The close
    // is queued to run after this command has returned, and it still passes through the main
    // window's save question.
    if (platform::MessageBoxByKey(u"210637"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION |
                                                    platform::MB_DEFBUTTON2) == platform::IDYES)
        QMetaObject::invokeMethod(m_pMainFrame, &QWidget::close, Qt::QueuedConnection);
}

void CToolsApp::OnAbout() {
    tools::CAboutDlg dialog(m_names, m_pMainFrame);
    dialog.DoModal();
}

int RunTool(int argc, char** argv, const std::function<std::unique_ptr<CToolsApp>()>& makeApp) {
    std::unique_ptr<QApplication> application;
    if (QApplication::instance() == nullptr)
        application = std::make_unique<QApplication>(argc, argv);
    // Needs the application object created above, as widgets cannot exist without one.
    platform::InstallWidgetDialogs();
    CloseWindowsOnTerminationSignals();
    // The IDE passes "<language>\n" as the one argument.
    const QString commandText = QCoreApplication::arguments().mid(1).join(u' ');
    // The tool's object is a temporary that lives until Run has returned, and is destroyed before
    // the application object.
    return makeApp()->Run(commandText);
}

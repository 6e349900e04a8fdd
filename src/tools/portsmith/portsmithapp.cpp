/*
 * Fits Portsmith into the tools' application skeleton: it supplies the names, the project object,
 * the main window and the hooks around saving and closing. The application owns the project, while
 * the frame's view holds plain pointers into its module list. A table view therefore has to be
 * closed before the project is replaced or deleted.
 */
#include "tools/portsmith/portsmithapp.h"

#include "tools/portsmith/mainframe.h"
#include "tools/portsmith/portsmithbaseview.h"
#include "tools/portsmith/portsmithview.h"

#include "trellink/communicater.h"

namespace portsmith {

namespace {

ToolsNames PortsmithNames() {
    ToolsNames names;
    names.profile = QStringLiteral("PX.Portsmith");
    names.title = QStringLiteral("Portsmith");
    names.extension = QStringLiteral("psmcfg");
    names.nameKey = QStringLiteral("211413");
    names.versionKey = QStringLiteral("PortsmithVersion");
    names.optionCheck = false;
    // The same text keys are used for the frame's menus, and four of them for the tree's root
    // menu, so a changed key must be changed in each place.
    names.commandKeys = {{CMainFrame::ID_ADD_MODULE, QStringLiteral("211416")},
                         {CMainFrame::ID_CLEAR_MODULES, QStringLiteral("211417")},
                         {CMainFrame::ID_LINK_SETTINGS, QStringLiteral("3993002")},
                         {CMainFrame::ID_CLOSE_LINK, QStringLiteral("200257")},
                         {CMainFrame::ID_DOWNLOAD, QStringLiteral("3995002")},
                         {CMainFrame::ID_UPLOAD, QStringLiteral("3995003")}};
    return names;
}

} // namespace

CPortsmithApp::CPortsmithApp() : CToolsApp(PortsmithNames()) {}

CPortsmithApp::~CPortsmithApp() = default;

CPortsmithApp* CPortsmithApp::Instance() {
    // Gives null when the running application is not a Portsmith one.
    return qobject_cast<CPortsmithApp*>(CToolsApp::Instance());
}

void CPortsmithApp::ExitInstance() {
    CToolsApp::ExitInstance();
    // The port is closed before Destroy, and both come after the skeleton's own shutdown.
    CCommunicater::CloseCPPSerialPort();
    CCommunicater::Destroy();
}

CMainFrame* CPortsmithApp::Frame() const {
    // The plain cast holds because CreateMainFrame makes nothing but a CMainFrame.
    return static_cast<CMainFrame*>(GetMainFrame());
}

CPortsmithView* CPortsmithApp::MainView() {
    return Frame() ? Frame()->View() : nullptr;
}

const tagSerialInfo& CPortsmithApp::Link() const {
    // Needs an existing main frame; unlike MainView, it has no answer without one.
    return Frame()->m_serialInfo;
}

void CPortsmithApp::MakeProject(const QString& path) {
    // Assigning deletes the previous project along with its modules.
    m_pProject = std::make_unique<CPortsmithProjectData>();
    m_pProject->m_strPath = path;
}

bool CPortsmithApp::PrepareSave() {
    CPortsmithView* view = MainView();
    // With no frame or no open table there is nothing to check, and saving may go on.
    return !view || !view->TableView() || view->TableView()->ValidateData();
}

void CPortsmithApp::DestroyChildView() {
    if (CPortsmithView* view = MainView())
        view->CloseTableView(false);
}

CToolsMainFrame* CPortsmithApp::CreateMainFrame() {
    return new CMainFrame(*this);
}

int RunPortsmith(int argc, char** argv) {
    // RunTool receives a factory, so the application object is constructed inside it and not
    // before.
    return RunTool(argc, argv, [] { return std::make_unique<CPortsmithApp>(); });
}

} // namespace portsmith

/*
 * Builds the main window's menus and toolbar and routes their commands to the project tree, the
 * group view, the application or the Modbus master. The tree is handed to the base class, while
 * the main view is kept here and hosts at most one group view, which may be absent at any time.
 * UpdateCommandStates derives what is enabled from the open project, its modules and whether a
 * cycle is running.
 */
#include "tools/qelm/mainframe.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"
#include "tools/qelm/qelmapp.h"
#include "tools/qelm/qelmbaseview.h"
#include "tools/qelm/qelmtree.h"
#include "tools/qelm/qelmview.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

// The pictures of Qelm's own commands; the resource of a static library is not loaded by itself, and its
// loader is declared outside any namespace.
static void InitQelmPictures() {
    Q_INIT_RESOURCE(qelm);
}

namespace qelm {

namespace {

constexpr int kPaneWidth = 200;

} // namespace

CMainFrame::CMainFrame(CQelmApp& app)
    : CToolsMainFrame(app, new CQelmTree(app), kPaneWidth), m_app(app), m_pView(new CQelmView(this)) {
    // Must come before the icon is set: a resource path that is not yet registered gives an empty
    // picture.
    InitQelmPictures();
    setCentralWidget(m_pView);
    setWindowIcon(QIcon(u":/tools/commands/32776.png"_qs));

    AddFileMenu();
    CQelmTree* tree = GetProjectTree();
    QMenu* modules = AddMenu("200144");
    AddCommand(modules, ID_ADD_MODULE, "200172", [tree] { tree->OnAddModule(); });
    AddCommand(modules, ID_DELETE_ALL, "200180", [tree] { tree->OnDeleteAll(); });
    AddCommand(modules, ID_WRITE_ALL, "200181", [tree] { tree->OnTransferAll(true); });
    AddCommand(modules, ID_READ_ALL, "200244", [tree] { tree->OnTransferAll(false); });
    QMenu* cycle = AddMenu("200104");
    AddCommand(cycle, ID_START_CYCLE, "200245", [this] {
        // Asked for at each click and not captured, because the group view can be replaced or
        // destroyed while the menu lives on.
        if (CQelmBaseView* view = m_pView->GetGroupView())
            view->StartCycle();
    });
    AddCommand(cycle, ID_STOP_CYCLE, "200246", [this] {
        if (CQelmBaseView* view = m_pView->GetGroupView())
            view->StopCycle();
    });
    AddViewMenu("200247", [this] { m_pView->DestroyGroupView(); });
    QMenu* tools = AddMenu("200255");
    AddCommand(tools, ID_OPTIONS, "200124", [this] { m_app.OnOptions(); });
    AddCommand(tools, ID_UPGRADE, "200122", [this] { m_app.OnUpgrade(); });
    AddCommand(tools, ID_LINK_SETTINGS, "3993500", [this] { m_app.OnLinkSettings(); });
    AddCommand(tools, ID_CLOSE_PORT, "200257", [] { qelm::CCommunicater::Instance().ClosePort(false); });
    QMenu* help = AddMenu("3993000");
    AddCommand(help, ID_ABOUT, "3993001", [this] { m_app.OnAbout(); });
    FinishBars({ID_NEW, ID_OPEN, ID_SAVE, ID_SAVE_AS, 0, ID_ADD_MODULE, ID_DELETE_ALL, ID_WRITE_ALL,
                ID_READ_ALL, 0, ID_START_CYCLE, ID_STOP_CYCLE, 0, ID_LINK_SETTINGS, ID_CLOSE_PORT, 0,
                ID_ABOUT, ID_EXIT});
}

CQelmTree* CMainFrame::GetProjectTree() const {
    // The cast holds because the constructor gave the base class a CQelmTree.
    return static_cast<CQelmTree*>(GetTree());
}

void CMainFrame::ProjectChanged() {
    GetProjectTree()->RebuildTree();
}

void CMainFrame::UpdateCommandStates() {
    CQelmBaseView* view = m_pView->GetGroupView();
    // No view counts as idle. A running cycle blocks closing, saving and changing the project as
    // well as whole transfers.
    const bool idle = view == nullptr || !view->m_bRunning;
    const qelm::CQelmProjectData* project = m_app.GetProject();
    const bool open = project != nullptr && idle;
    // With an open project that has no modules, adding one is enabled while deleting, writing and
    // reading all are not.
    const bool modules = open && !project->m_arrModules.isEmpty();
    // Start and stop ask the view itself and not idle, since stopping has to stay possible during
    // a cycle.
    const std::pair<int, bool> states[] = {
        {ID_CLOSE, open},
        {ID_SAVE, open},
        {ID_SAVE_AS, open},
        {ID_ADD_MODULE, open},
        {ID_DELETE_ALL, modules},
        {ID_WRITE_ALL, modules},
        {ID_READ_ALL, modules},
        {ID_START_CYCLE, view != nullptr && view->OnUpdateCycle(true)},
        {ID_STOP_CYCLE, view != nullptr && view->OnUpdateCycle(false)},
        {ID_UPGRADE, QFileInfo(CQelmApp::UpgradePath()).isFile()},
    };
    for (const auto& [id, enabled] : states) {
        // An id for which Command gives no action is passed over.
        if (QAction* action = Command(id))
            action->setEnabled(enabled);
    }
}

} // namespace qelm

/*
 * Builds the IDE's main window, matches its menu bar to the active document and keeps the window
 * layout from one run to the next. The constructor sets up the tab groups and the message and
 * command routing; Create then registers the commands, makes the bars and panes, docks them at
 * their default places and lays the stored layout over that. Activating a document tab redirects
 * the document manager to its group and may swap the menu bar. Closing the window stores the
 * layout that the next start restores.
 */
#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/framemenus.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/shellconstants.h"
#include "ladrion/shell/simulatorlink.h"
#include "ladrion/shell/splashwnd.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "platform/postedmessage.h"
#include "platform/settings.h"
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/doctemplate.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"
#include "trellink/communicater.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QMdiArea>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {

// The id also serves as the pane's object name and its key in m_panes. Only one dimension of the
// size counts when docking: the height for the bottom area, the width for a side.
struct PaneSpec {
    int id;
    const char* titleKey;
    Qt::DockWidgetArea area;
    QSize size;
};
// Created in this order: palette, project tree, output.
constexpr std::array<PaneSpec, 3> kPanes = {{
    {frameid::kPalettePane, "210519", Qt::RightDockWidgetArea, QSize(160, 200)},
    {frameid::kProjectTreePane, "210518", Qt::LeftDockWidgetArea, QSize(160, 200)},
    {frameid::kOutputPane, "210520", Qt::BottomDockWidgetArea, QSize(150, 150)},
}};

// How often commands are brought up to date while the program is idle.
constexpr int kCommandUpdateMs = 250;

} // namespace

// Sets up only what documents and message routing need; the window has no bars or panes until
// Create has run.
CMainFrame::CMainFrame() : m_pMonitorBuffer(std::make_unique<CMonitElemBuffer>()) {
    setObjectName(ZQM::kMainFrameClass.toString());
    platform::RegisterMessageReceiver(this);
    m_pTabGroups = new CTabGroups(this);
    setCentralWidget(m_pTabGroups);
    // Documents open in the group of the active tab.
    GetDocManager().SetMdiArea(m_pTabGroups->ActiveGroup());
    // A new group takes the next documents at once, before a window in it has been activated.
    connect(m_pTabGroups, &CTabGroups::groupAdded, this,
            [](QMdiArea* area) { GetDocManager().SetMdiArea(area); });
    // The manager gets the active group first, because the menu bar is then chosen from that
    // manager's active frame.
    connect(m_pTabGroups, &CTabGroups::subWindowActivated, this, [this] {
        GetDocManager().SetMdiArea(m_pTabGroups->ActiveGroup());
        UpdateMenuBarForDocument();
        // After the document layer has taken the activation.
        QMetaObject::invokeMethod(
            this, [this] { UpdateInstructionBar(false); }, Qt::QueuedConnection);
    });
    GetCommandManager().AddRouteTarget(this);
    CreateMonitorTimers();
    CreateModemParts();
    setDockNestingEnabled(true);
    // Holds until LoadWorkspaceState finds a stored geometry to put in its place.
    resize(1024, 720);
}

// The pause is a flag, not a count: when scopes nest, the end of the inner one resumes polling for
// the outer one too. The frame is looked up at both ends, so a scope without a main frame does
// nothing.
ScopedPollingPause::ScopedPollingPause() {
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->PausePolling(1);
}

ScopedPollingPause::~ScopedPollingPause() {
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->PausePolling(0);
}

// The child widgets are still alive in this body; the base class deletes them afterwards, when the
// singletons destroyed here are already gone.
CMainFrame::~CMainFrame() {
    GetCommandManager().RemoveRouteTarget(this);
    ProjectHooks& hooks = theApp.GetProjectHooks();
    hooks.saveAllDocuments = {};
    hooks.repathDocuments = {};
    // The message store must not tell a pane that goes with the frame.
    CErrorCenter::Instance()->SetOutputWnd(nullptr);
    // The link and the singletons of the libraries go with the frame that used them.
    CCommunicater::Destroy();
    // Released by hand to fix its place, after the link and before the error center. Left to the
    // member's own destructor, it would outlive both singletons.
    m_pMonitorBuffer.reset();
    CErrorCenter::Destroy();
    CCrypter::Destroy();
}

bool CMainFrame::Create() {
    CSplashWnd::ShowSplashScreen(this);
    UpdateFrameTitle();
    // Command prompts come from the language table under the command's id.
    CCsvDataManager::SetStringResourceSource([](unsigned command) { return QString::number(command); });
    // The commands come before the toolbars, which fetch their actions by command id through
    // CommandAction.
    RegisterCommands();
    RegisterDocumentCommands();
    RegisterDialogCommands();
    RegisterToolCommands();
    // Evaluated left to right, stopping at the first false, which would also skip docking, the
    // timers and the stored layout.
    if (!CreateMenuBar() || !CreateToolBars() || !CreateStatusBarPanes() || !CreatePanes())
        return false;
    if (QWidget* sheet = CreateFindSheet(this))
        SetFindReplaceDlg(sheet);
    DockBars();
    RegisterSettingDefaults();
    ApplyStartupSettings(m_gdiItems, m_link, this);
    ShowOverwriteState();
    menuBar()->setFocus();
    m_pUsbTimer = new QTimer(this);
    m_pUsbTimer->setInterval(2000);
    connect(m_pUsbTimer, &QTimer::timeout, this, &CMainFrame::OnUsbPoll);
    m_pUsbTimer->start();
    m_pUpdateTimer = new QTimer(this);
    m_pUpdateTimer->setInterval(kCommandUpdateMs);
    connect(m_pUpdateTimer, &QTimer::timeout, this, &CMainFrame::UpdateCommandStates);
    m_pUpdateTimer->start();
    // The layout comes back only now because restoreState places existing bars and panes, which it
    // finds by object name.
    theApp.OnBeforeLoadState();
    LoadWorkspaceState();
    // Sets the states at once instead of leaving them until the timer's first tick.
    UpdateCommandStates();
    return true;
}

bool CMainFrame::CreateMenuBar() {
    RegisterFrameMenus();
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QString::number(frameid::kMenuBar));
    bar->setWindowTitle(Text("210278"));
    // Must precede RebuildMenuBar, which fills menuBar(): without a bar set, Qt would make a
    // default one there.
    setMenuBar(bar);
    RebuildMenuBar();
    return true;
}

void CMainFrame::RebuildMenuBar() {
    menuBar()->clear();
    if (m_nMenuResource == 0)
        m_nMenuResource = framemenu::kMainMenu;
    // A menu item may be what closed or activated the window: the old popups go once it has returned.
    if (QMenu* old = m_pMainMenu.release())
        old->deleteLater();
    m_pMainMenu = LoadDocumentMenu(framemenu::kMainMenu, m_nMenuResource);
    TranslateMenu(m_pMainMenu.get());
    BindMenu(m_pMainMenu.get());
    // The bar only shows these popups and does not own them; they live as long as m_pMainMenu.
    // Entries without a submenu are left out of the bar.
    for (QAction* popup : m_pMainMenu->actions()) {
        if (popup->menu())
            menuBar()->addMenu(popup->menu());
    }
}

// Falls back to the frame's own menus when there is no active child, document or template, or when
// the template's resource has no menu items. Switching between two documents with the same
// resource returns early and keeps the popups.
void CMainFrame::UpdateMenuBarForDocument() {
    int resource = framemenu::kMainMenu;
    const CMDIChildFrame* child = GetDocManager().GetActiveFrame();
    const CDocument* document = child ? child->GetActiveDocument() : nullptr;
    if (document && document->GetDocTemplate() && HasMenuItems(document->GetDocTemplate()->GetResourceId()))
        resource = document->GetDocTemplate()->GetResourceId();
    if (resource == m_nMenuResource)
        return;
    m_nMenuResource = resource;
    RebuildMenuBar();
}

// The index is the position in the bar as shown now, so it can mean another menu after a rebuild.
// Out of range gives null.
QMenu* CMainFrame::GetMenu(int index) const {
    const QList<QAction*> popups = menuBar()->actions();
    return index >= 0 && index < popups.size() ? popups[index]->menu() : nullptr;
}

// A bar's position in the table becomes its index in m_toolBars, which DockBars and GetToolBar
// rely on. The array holds seven, so the table must not have more.
bool CMainFrame::CreateToolBars() {
    const auto& specs = MainToolBars();
    for (size_t i = 0; i < specs.size(); ++i) {
        const ToolBarSpec& spec = specs[i];
        auto* bar = new CMyToolBar(spec.barId, Text(spec.titleKey), this);
        m_toolBars[i] = bar;
        for (const int command : spec.buttons) {
            // In the button table 0 stands for a separator and the zoom box id for a widget; other
            // ids become command buttons.
            if (command == 0) {
                bar->addSeparator();
            } else if (command == frameid::kZoomBox) {
                m_pZoomBox = new CZoomComboButton(bar);
                connect(m_pZoomBox, &CZoomComboButton::zoomChosen, this, &CMainFrame::ApplyZoom);
                bar->addWidget(m_pZoomBox);
            } else {
                bar->AddCommand(CommandAction(command));
            }
        }
    }
    return true;
}

bool CMainFrame::CreateStatusBarPanes() {
    m_pStatusBar = new CMainStatusBar(this);
    // A status pane's indicator id is itself run as a command id.
    connect(m_pStatusBar, &CMainStatusBar::paneCommand, this,
            [this](int indicator) { RunCommand(indicator); });
    setStatusBar(m_pStatusBar);
    return true;
}

bool CMainFrame::CreatePanes() {
    for (const PaneSpec& spec : kPanes) {
        auto* pane = new QDockWidget(Text(spec.titleKey), this);
        // restoreState matches panes by this name, so changing an id loses that pane's stored
        // place.
        pane->setObjectName(QString::number(spec.id));
        pane->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                          QDockWidget::DockWidgetFloatable);
        // A pane without content still gets an empty widget, so DockBars finds all three panes in
        // m_panes.
        QWidget* content = CreatePaneContent(spec.id, this);
        if (!content)
            content = new QWidget;
        content->setMinimumSize(60, 60);
        pane->setWidget(content);
        m_panes[spec.id] = pane;
        if (spec.id == frameid::kOutputPane) {
            // Null when the content does not implement the interface; the message store then gets
            // no window from here.
            m_pOutputWindow = dynamic_cast<IOutputWindow*>(content);
            if (m_pOutputWindow)
                CErrorCenter::Instance()->SetOutputWnd(m_pOutputWindow->MessageWindow());
        }
        if (spec.id == frameid::kPalettePane)
            m_pPaletteWindow = dynamic_cast<IPaletteWindow*>(content);
    }
    return true;
}

void CMainFrame::DockBars() {
    // Toolbars 1, 3 and 4 on the first row, 6 and 5 on the second; 2 and 7 start hidden.
    for (const int index : {0, 2, 3})
        addToolBar(Qt::TopToolBarArea, m_toolBars[size_t(index)]);
    addToolBarBreak(Qt::TopToolBarArea);
    // Indexes are one below the toolbar numbers above. Bars 2 and 7 are docked even though hidden,
    // so they appear at the end of the second row when shown.
    for (const int index : {5, 4, 1, 6})
        addToolBar(Qt::TopToolBarArea, m_toolBars[size_t(index)]);
    for (size_t i = 0; i < m_toolBars.size(); ++i)
        m_toolBars[i]->setVisible(MainToolBars()[i].visible);
    for (const int id : {frameid::kOutputPane, frameid::kPalettePane, frameid::kProjectTreePane}) {
        const auto spec =
            std::find_if(kPanes.begin(), kPanes.end(), [id](const PaneSpec& s) { return s.id == id; });
        // The search result is used unchecked because the three ids listed here are all in kPanes;
        // a new id needs an entry there too.
        addDockWidget(spec->area, m_panes[id]);
        resizeDocks({m_panes[id]},
                    {spec->area == Qt::BottomDockWidgetArea ? spec->size.height() : spec->size.width()},
                    spec->area == Qt::BottomDockWidgetArea ? Qt::Vertical : Qt::Horizontal);
    }
}

QMdiArea* CMainFrame::GetMdiArea() const {
    return m_pTabGroups->ActiveGroup();
}

// Null for an id that CreatePanes has not made.
QDockWidget* CMainFrame::GetPane(int paneId) const {
    const auto found = m_panes.find(paneId);
    return found != m_panes.end() ? found->second : nullptr;
}

// Does nothing until LoadWorkspaceState has failed to restore a layout. The insert stands last in
// the test, so a pane turned away by an earlier condition is not marked as fitted and can be tried
// again.
void CMainFrame::FitPaneToContent(int paneId) {
    QDockWidget* pane = GetPane(paneId);
    if (!m_bFirstLayout || !pane || !pane->widget() || dockWidgetArea(pane) == Qt::BottomDockWidgetArea ||
        !m_fittedPanes.insert(paneId).second)
        return;
    const auto spec =
        std::find_if(kPanes.begin(), kPanes.end(), [paneId](const PaneSpec& s) { return s.id == paneId; });
    // Before the window is shown its width is not settled, so the screen's available width stands
    // in.
    const int window = isVisible() ? width() : screen()->availableGeometry().width();
    const int frame = 2 * pane->style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, pane);
    // With a 1024 wide window the cap is 341: content wanting 400 gets 341, while content wanting
    // 150 stays at the default 160, as panes are only widened here.
    const int wanted = std::min(pane->widget()->sizeHint().width() + frame, window / 3);
    if (spec != kPanes.end() && wanted > spec->size.width())
        resizeDocks({pane}, {wanted}, Qt::Horizontal);
}

QString CMainFrame::FrameTitle(const QString& projectPath) {
    const QString product = g_language.GetString(shell::kProductNameKey.toString(), 1);
    return projectPath.isEmpty() ? product : product + u" - ["_qs + projectPath + u']';
}

void CMainFrame::UpdateFrameTitle(const QString& projectPath) {
    setWindowTitle(FrameTitle(projectPath));
}

void CMainFrame::LoadWorkspaceState() {
    // The menu bar is made anew before the stored placement comes back.
    RebuildMenuBar();
    const platform::Settings settings;
    const QString subKey = shell::kWorkspaceSubKey.toString();
    restoreGeometry(settings.ReadBinary(subKey, shell::kWindowGeometryValue.toString()));
    m_bFirstLayout = !restoreState(settings.ReadBinary(subKey, shell::kWindowStateValue.toString()));
}

// The geometry and state names must match those in LoadWorkspaceState. The skin is written here
// too, but not read back there.
void CMainFrame::SaveWorkspaceState() const {
    platform::Settings settings;
    const QString subKey = shell::kWorkspaceSubKey.toString();
    settings.WriteBinary(subKey, shell::kWindowGeometryValue.toString(), saveGeometry());
    settings.WriteBinary(subKey, shell::kWindowStateValue.toString(), saveState());
    settings.WriteLong(subKey, shell::kSkinValue.toString(), theApp.GetSkin());
}

// The status bar is null until Create has made it. A minimized window keeps the last pane widths.
void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_pStatusBar && !isMinimized())
        m_pStatusBar->SetPaneWidths(width());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A modified project is saved or given up first; cancelling keeps the window.
    if (!OnClose()) {
        event->ignore();
        return;
    }
    // Stored only once the close is certain, while the bars and panes still exist to be described.
    SaveWorkspaceState();
    event->accept();
}

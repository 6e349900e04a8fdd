/*
 * Builds the tools' shared main window and keeps its menus, toolbar, project pane and title in
 * step with CToolsApp. A derived window first adds its menus and commands, whose texts are
 * language keys at that point, and then calls FinishBars, which translates them and fills the
 * toolbar. AddCommand records each action by id in m_commands, and the toolbar, the look menu and
 * the state updates find it there through Command. User actions go to CToolsApp, which reports
 * back through UpdateFrameTitle, ProjectChanged and UpdateCommandStates.
 */
#include "tools/common/frame/toolsmainframe.h"

#include "tools/common/frame/fileview.h"
#include "tools/common/frame/mymenubar.h"
#include "tools/common/frame/toolsapp.h"
#include "tools/common/frame/viewtree.h"
#include "tools/common/frame/visualstyles.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/mytoolbar.h"
#include "platform/settings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>

namespace {

// Commands are re-evaluated about six times a second, so UpdateCommandStates and its overrides
// must stay cheap.
constexpr int kUpdateIntervalMs = 150;
constexpr int kPaneHeight = 200;

// The picture of a command, ours in the resources; none for a command without one.
QIcon CommandPicture(int id) {
    // Command 32771 looks for ":/tools/commands/32771.png".
    const QString path = u":/tools/commands/"_qs + QString::number(id) + u".png"_qs;
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

} // namespace

CToolsMainFrame::CToolsMainFrame(CToolsApp& app, CViewTree* tree, int paneWidth, QWidget* parent)
    : QMainWindow(parent), m_app(app),
      m_nLook(app.Profile().ReadLong(QString(), u"ApplicationLook"_qs, kDefaultLook)) {
    // Registers the compiled-in resources by hand, which Qt requires when they are linked from a
    // static library; it must precede the first picture lookup.
    Q_INIT_RESOURCE(toolsframe);
    ApplyVisualStyle(m_nLook);
    m_pMenuBar = new CMyMenuBar(this);
    setMenuBar(m_pMenuBar);
    m_pToolBar = new CMyToolBar(kMainToolBar, g_language.GetString(u"200203"_qs), this);
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    statusBar()->showMessage(QString());
    m_pFileView = new CFileView(tree, this);
    addDockWidget(Qt::LeftDockWidgetArea, m_pFileView);
    resizeDocks({m_pFileView}, {paneWidth}, Qt::Horizontal);
    m_pFileView->resize(paneWidth, kPaneHeight);
    resize(900, 600);
    // Items change in runs (a whole tree is rebuilt at once): the pane is fitted once after each run.
    auto* fit = new QTimer(this);
    // With interval 0 the timer fires when control is back in the event loop, and starting it
    // again while it waits only restarts it. A hundred inserted items thus cause one fit.
    fit->setSingleShot(true);
    fit->setInterval(0);
    connect(fit, &QTimer::timeout, this, &CToolsMainFrame::FitPaneToTree);
    const auto startFit = [fit] { fit->start(); };
    QAbstractItemModel* items = tree->model();
    connect(items, &QAbstractItemModel::rowsInserted, fit, startFit);
    connect(items, &QAbstractItemModel::dataChanged, fit, startFit);
    // Expanding can bring wider children into view without any change to the items.
    connect(tree, &QTreeWidget::itemExpanded, fit, startFit);

    // F6 and Shift+F6 move the focus between the project pane and the view.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_F6), QKeySequence(Qt::SHIFT | Qt::Key_F6)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, &CToolsMainFrame::FocusNextPane);
    }

    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &CToolsMainFrame::UpdateCommandStates);
    timer->start(kUpdateIntervalMs);
}

CToolsMainFrame::~CToolsMainFrame() = default;

void CToolsMainFrame::FitPaneToTree() {
    const CViewTree* tree = GetTree();
    // The pane is wider than the tree by its own borders, and that surplus is added to the tree's
    // need. With a pane of 220, a tree of 214 and a whole width of 300, the pane needs 300 + 220 -
    // 214 = 306.
    const int needed = tree->WholeWidth() + m_pFileView->width() - tree->width();
    if (needed > m_pFileView->width())
        resizeDocks({m_pFileView}, {std::min(needed, width() / 2)}, Qt::Horizontal);
}

// Looks up without inserting, so an unknown id leaves no empty entry behind; callers must expect
// null, as a tool need not add every command.
QAction* CToolsMainFrame::Command(int id) const {
    const auto found = m_commands.find(id);
    return found == m_commands.end() ? nullptr : found->second;
}

CViewTree* CToolsMainFrame::GetTree() const {
    return m_pFileView->GetTree();
}

QMenu* CToolsMainFrame::AddMenu(const char* key) {
    return m_pMenuBar->addMenu(QString::fromLatin1(key));
}

// The window owns the action and is the context of the connection, so the handler is not called
// after the window is gone. Without a menu the action is added to the window itself, because a
// shortcut works only for an action that belongs to a widget. Ids should be unique: a second
// action with the same id replaces the first in m_commands.
QAction* CToolsMainFrame::AddCommand(QMenu* menu, int id, const char* key, std::function<void()> handler,
                                     const QKeySequence& shortcut) {
    auto* action = new QAction(CommandPicture(id), QString::fromLatin1(key), this);
    action->setObjectName(QString::number(id));
    action->setShortcut(shortcut);
    action->setStatusTip(CMyToolBar::DescriptionText(id));
    connect(action, &QAction::triggered, this, std::move(handler));
    if (menu)
        menu->addAction(action);
    else
        addAction(action);
    m_commands[id] = action;
    return action;
}

QMenu* CToolsMainFrame::AddFileMenu() {
    m_pFileMenu = AddMenu("200000");
    AddCommand(
        m_pFileMenu, ID_NEW, "200011", [this] { m_app.OnNewProject(); }, QKeySequence::New);
    AddCommand(
        m_pFileMenu, ID_OPEN, "200012", [this] { m_app.OnOpenProject(); }, QKeySequence::Open);
    AddCommand(
        m_pFileMenu, ID_SAVE, "200013", [this] { m_app.SaveProject(); }, QKeySequence::Save);
    AddCommand(m_pFileMenu, ID_SAVE_AS, "200014", [this] { m_app.OnSaveProjectAs(); });
    AddCommand(m_pFileMenu, ID_CLOSE, "200015", [this] { m_app.CloseProject(); });
    m_pFileMenu->addSeparator();
    // This second separator marks the place of the list: recent entries are inserted before it, so
    // they stand between the two separators, above exit.
    m_pRecentAnchor = m_pFileMenu->addSeparator();
    AddCommand(m_pFileMenu, ID_EXIT, "200025", [this] { close(); });
    // The list is rebuilt at each opening of the menu, so changes made by opening or saving need
    // no notification.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, &CToolsMainFrame::FillRecentFiles);
    FillRecentFiles();
    return m_pFileMenu;
}

// Deleting an action also takes it out of the menu. This happens when the menu is about to show,
// not when the list changes, so an entry is not deleted while its own click is still being
// handled. The texts set here are final rather than keys, since refills happen after FinishBars
// has translated the menus.
void CToolsMainFrame::FillRecentFiles() {
    for (QAction* action : m_recentActions)
        delete action;
    m_recentActions.clear();
    const QStringList& entries = m_app.RecentFiles().Entries();
    if (entries.isEmpty()) {
        // The place of the list, grey while it is empty.
        auto* empty = new QAction(g_language.GetString(u"200024"_qs, 1), this);
        empty->setObjectName(QString::number(tools::CRecentFileList::kFirstCommand));
        empty->setEnabled(false);
        m_recentActions.push_back(empty);
    }
    for (int i = 0; i < entries.size(); ++i) {
        auto* action = new QAction(tools::CRecentFileList::MenuText(i, entries[i]), this);
        action->setObjectName(QString::number(tools::CRecentFileList::kFirstCommand + i));
        action->setStatusTip(CMyToolBar::DescriptionText(tools::CRecentFileList::kFirstCommand));
        // The index is captured at filling time and matches the list because the menu is refilled
        // before it is shown.
        connect(action, &QAction::triggered, this, [this, i] { m_app.OnOpenRecentFile(i); });
        m_recentActions.push_back(action);
    }
    // Inserting each one before the same anchor keeps the newest first.
    for (QAction* action : m_recentActions)
        m_pFileMenu->insertAction(m_pRecentAnchor, action);
}

QMenu* CToolsMainFrame::AddViewMenu(const char* key, std::function<void()> closeView) {
    QMenu* menu = AddMenu(key);
    QMenu* bars = menu->addMenu(u"200248"_qs);
    bars->addAction(m_pToolBar->toggleViewAction());
    bars->addAction(m_pFileView->toggleViewAction());
    QMenu* looks = menu->addMenu(u"200249"_qs);
    auto* group = new QActionGroup(this);
    for (const VisualStyle& style : VisualStyles()) {
        // The looks are registered like other commands, which lets SetVisualStyle find and check
        // them by id.
        QAction* action =
            AddCommand(looks, style.command, style.text, [this, id = style.command] { SetVisualStyle(id); });
        action->setCheckable(true);
        action->setChecked(style.command == m_nLook);
        // An action group is exclusive by default, so checking one look unchecks the others.
        group->addAction(action);
    }
    if (closeView) {
        menu->addSeparator();
        AddCommand(menu, ID_CLOSE_VIEW, "200254", std::move(closeView));
    }
    return menu;
}

// Call this once all menus and commands exist. The menus are translated before the buttons are
// made, and an id without a command is skipped.
void CToolsMainFrame::FinishBars(const std::vector<int>& toolBarButtons) {
    TranslateMenu(m_pMenuBar);
    for (const int id : toolBarButtons) {
        if (id == 0)
            m_pToolBar->addSeparator();
        else if (QAction* action = Command(id))
            m_pToolBar->AddCommand(action);
    }
    // The bars' own titles in the toolbar list.
    m_pToolBar->toggleViewAction()->setText(m_pToolBar->windowTitle());
    m_pFileView->toggleViewAction()->setText(m_pFileView->windowTitle());
}

void CToolsMainFrame::SetVisualStyle(int command) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_nLook = command;
    ApplyVisualStyle(command);
    m_app.Profile().WriteLong(QString(), u"ApplicationLook"_qs, command);
    // The check marks are set here too, as the look may be set by a call instead of a menu click.
    // setChecked does not emit triggered, so this does not call the handler again.
    for (const VisualStyle& style : VisualStyles()) {
        if (QAction* action = Command(style.command))
            action->setChecked(style.command == command);
    }
    update();
    QApplication::restoreOverrideCursor();
}

void CToolsMainFrame::FocusNextPane() {
    QWidget* tree = GetTree();
    // The focus may sit in a child of the tree, which counts as the tree. From anywhere else the
    // focus goes to the tree, and without a central widget it stays there.
    if (tree->hasFocus() || tree->isAncestorOf(QApplication::focusWidget())) {
        if (QWidget* view = centralWidget())
            view->setFocus(Qt::ShortcutFocusReason);
    } else {
        tree->setFocus(Qt::ShortcutFocusReason);
    }
}

void CToolsMainFrame::UpdateFrameTitle() {
    QString title = m_app.Names().title;
    if (m_app.HasProject())
        title += u" - ["_qs + QFileInfo(m_app.ProjectPath()).absoluteFilePath() + u']';
    setWindowTitle(title);
}

// Only the commands that need a project are switched; new, open and exit stay usable. An override
// should call this one to keep them right.
void CToolsMainFrame::UpdateCommandStates() {
    const bool project = m_app.HasProject();
    for (const int id : {ID_SAVE, ID_SAVE_AS, ID_CLOSE}) {
        if (QAction* action = Command(id))
            action->setEnabled(project);
    }
}

void CToolsMainFrame::closeEvent(QCloseEvent* event) {
    // A cancelled question or a failed save returns 0, and ignoring the event then keeps the
    // window and the program running. With no project open the close goes through at once.
    if (m_app.CloseProject())
        event->accept();
    else
        event->ignore();
}

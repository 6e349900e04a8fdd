// The main frame's commands: one action per command id, the accelerators, the enabling rules of the frame
// and the commands the frame runs itself (panes, toolbars, zoom, symbols, overwrite, tab groups, help).

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/framemenus.h"
#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/resourcecenter.h"
#include "platform/widgets/commandmanager.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"

#include <QAction>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QSet>
#include <QUrl>

namespace {

// The frame's accelerators.
const std::map<int, QKeySequence>& Accelerators() {
    // Built on the first call and keyed by command id. A command missing here gets no shortcut
    // from CommandAction(). No two entries share a key sequence, and new ones must keep to that,
    // since Qt triggers neither of two enabled actions whose shortcuts collide in the same window.
    static const std::map<int, QKeySequence> keys = {
        {33098, QKeySequence(Qt::Key_Insert)},
        {32893, QKeySequence(Qt::Key_F9)},
        {57632, QKeySequence(Qt::Key_Delete)},
        {33156, QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {33155, QKeySequence(Qt::CTRL | Qt::Key_Insert)},
        {57634, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {57635, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {57636, QKeySequence(Qt::CTRL | Qt::Key_F)},
        {33097, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
        {32866, QKeySequence(Qt::CTRL | Qt::Key_G)},
        {32865, QKeySequence(Qt::SHIFT | Qt::Key_Delete)},
        {32864, QKeySequence(Qt::SHIFT | Qt::Key_Insert)},
        {57637, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {57644, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {57641, QKeySequence(Qt::CTRL | Qt::Key_H)},
        {57642, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {57643, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {57607, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {57603, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {32992, QKeySequence(Qt::CTRL | Qt::Key_F7)},
        {32993, QKeySequence(Qt::Key_F7)},
        {32882, QKeySequence(Qt::Key_F8)},
        {32843, QKeySequence(Qt::Key_F5)},
        {32844, QKeySequence(Qt::Key_F6)},
        {32858, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {32859, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {33214, QKeySequence(Qt::CTRL | Qt::Key_Down)},
        {33213, QKeySequence(Qt::CTRL | Qt::Key_Up)},
    };
    return keys;
}

// Holds the replaceable opener in a function-local static. It starts out empty, which
// ShowInFileManager() takes as the sign to use OpenInFileManager().
CMainFrame::FileManagerOpener& FileManager() {
    static CMainFrame::FileManagerOpener opener;
    return opener;
}

// The desktop's file manager with the file selected (its D-Bus interface), else its folder; never a shell.
void OpenInFileManager(const QString& path) {
    const QString uri = QUrl::fromLocalFile(path).toString();
    const QStringList arguments = {u"--session"_qs,
                                   u"--dest=org.freedesktop.FileManager1"_qs,
                                   u"--type=method_call"_qs,
                                   u"/org/freedesktop/FileManager1"_qs,
                                   u"org.freedesktop.FileManager1.ShowItems"_qs,
                                   u"array:string:"_qs + uri,
                                   u"string:"_qs};
    // startDetached() returns false when the program cannot be started, for instance because
    // dbus-send is not installed. Then the folder holding the file is opened without a selection.
    if (!QProcess::startDetached(u"dbus-send"_qs, arguments))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

// Hands back the opener that was in force, so a caller can put it back later. An empty opener
// brings back the desktop's own file manager.
CMainFrame::FileManagerOpener CMainFrame::SetFileManagerOpener(FileManagerOpener opener) {
    FileManagerOpener previous = std::move(FileManager());
    FileManager() = std::move(opener);
    return previous;
}

// Fetches the command's single action from the command manager and completes it. It may be called
// repeatedly for one id, as AddCommand() and BindMenu() both do: an icon already set is kept and
// the shortcut is merely set again.
QAction* CMainFrame::CommandAction(int command) {
    QAction* action = GetCommandManager().GetAction(command);
    if (action->icon().isNull())
        action->setIcon(CommandIcon(command));
    const auto key = Accelerators().find(command);
    if (key != Accelerators().end())
        action->setShortcut(key->second);
    // Attached to the frame itself, the action's shortcut works even when no menu or toolbar shows
    // the command.
    addAction(action);
    return action;
}

// Registers one command with its optional rules. A missing enabled rule means enabled, while
// missing checked and visible rules leave those states untouched. With all three missing, an empty
// rule is passed on.
void CMainFrame::AddCommand(int id, std::function<void()> run, std::function<bool()> enabled,
                            std::function<bool()> checked, std::function<bool()> visible) {
    UpdateRule rule;
    if (enabled || checked || visible) {
        // The functions are moved into the rule, so the parameters must not be used below this
        // point. The test for whether a rule is needed therefore comes first.
        rule = [enabled = std::move(enabled), checked = std::move(checked),
                visible = std::move(visible)](CCmdUI& ui) {
            ui.Enable(!enabled || enabled());
            if (checked)
                ui.SetCheck(checked() ? 1 : 0);
            if (visible)
                ui.Show(visible());
        };
    }
    // An empty run means the action is carried out elsewhere and the frame contributes just the
    // rule, as for kInstructionGuides.
    if (run)
        OnCommand(
            id, [run = std::move(run)](int) { run(); }, std::move(rule));
    else
        OnCommandUpdate(id, std::move(rule));
    CommandAction(id);
}

bool CMainFrame::RunCommand(int command) {
    return GetCommandManager().Execute(command);
}

// Runs the command rules, then sets the controls that have no command rule of their own: the zoom
// box and two status bar panes. BindMenu() calls it each time a bound menu is about to open.
void CMainFrame::UpdateCommandStates() {
    GetCommandManager().UpdateActions();
    const int kind = GetActiveDocumentKind();
    if (m_pZoomBox)
        m_pZoomBox->setEnabled(theApp.IsProjectOpen() && (kind == 1 || kind == 2));
    if (m_pStatusBar) {
        m_pStatusBar->EnablePane(5, IsMonitoring());
        // Pane 6 carries the insert or overwrite text written by ShowOverwriteState().
        m_pStatusBar->EnablePane(6, kind == 0 || kind == 1 || kind == 4);
    }
}

// Swaps the items of a loaded menu for the shared command actions, so that state, icon and
// shortcut are kept in one place. Submenus are handled by recursion and separators stay as they
// are.
void CMainFrame::BindMenu(QMenu* menu) {
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
    // actions() returns a copy of the list, so inserting and deleting items in the loop does not
    // disturb the iteration.
    for (QAction* item : menu->actions()) {
        if (item->menu()) {
            BindMenu(item->menu());
            continue;
        }
        if (item->isSeparator())
            continue;
        // The item's data holds the command id. As the action is shared, its text is that of the
        // menu bound last.
        QAction* command = CommandAction(item->data().toInt());
        command->setText(item->text());
        // Inserting before the old item and removing that afterwards keeps the position in the
        // menu.
        menu->insertAction(item, command);
        menu->removeAction(item);
        delete item;
    }
}

// Registers the frame's commands and their rules. m_pTabGroups must exist by now, because its
// signal is connected at the end and several rules ask it.
void CMainFrame::RegisterCommands() {
    using namespace frameid;
    // These conditions are evaluated at each update rather than once here, so they follow the
    // frame's current state.
    const auto idle = [this] { return !m_bOnlineEdit && !m_bMonitoring && !IsBusy(); };
    const auto project = [] { return theApp.IsProjectOpen(); };
    const auto idleProject = [idle, project] { return idle() && project(); };
    const auto idleNoTrace = [idle] { return idle() && !g_bTraceRunning; };
    const auto notBusy = [this] { return !IsBusy(); };

    // Commands other parts run, with the frame's rules.
    // The project file commands and the recent files are the file command table's (filecommands.h).
    AddCommand(
        kUpload, [this] { OnUpload(); }, idle);
    AddCommand(kInstructionGuides, {}, idleProject);
    AddCommand(
        kEncryptUnits, [this] { OnEncryptUnits(); }, idleProject);
    AddCommand(32890, {}, project);
    // Two ids lead to the same settings. Both are hidden as long as no dialog is registered under
    // that key.
    for (const int id : {kLinkSettings, 33166})
        AddCommand(
            id, [this] { OnCommSettings(); }, idleNoTrace, {},
            [] { return HasDialog(dialogkey::kCommSettings); });
    AddCommand(33131, {}, idleNoTrace);
    AddCommand(
        kFirmwareUpdate, [this] { OnFirmwareUpdate(); }, idleNoTrace);
    AddCommand(
        kFpgaUpdate, [this] { OnFpgaUpdate(); }, idleNoTrace);
    // The rule leaves out m_bMonitoring, unlike idle, because the same command also has to switch
    // monitoring off again. Online edit below follows the same pattern.
    AddCommand(
        kMonitor, [this] { ToggleMonitor(); }, [this, project] { return project() && !IsBusy(); },
        [this] { return IsMonitoring(); });
    AddCommand(
        kOnlineEdit, [this] { OnOnlineEditCommand(); }, [this, project] { return project() && !IsBusy(); },
        [this] { return m_bOnlineEdit != 0; });
    AddCommand(
        kReadDataRegisters, [this] { OnReadDataRegisters(); },
        [this, project] { return project() && !m_bMonitoring && !IsBusy(); }, {},
        [] { return HasDialog(dialogkey::kReadDataRegisters); });
    // IsBusy() is deliberately absent from this rule: the command stays enabled during a busy
    // state, but not during online edit, monitoring or a trace.
    AddCommand(
        kDisconnect, [this] { OnCloseLink(); },
        [this] { return !m_bOnlineEdit && !m_bMonitoring && !g_bTraceRunning; });
    const auto serialLink = [this] { return m_link.linkInterface == INTERFACE_COM; };
    AddCommand(
        kModemInit, [this] { OnModemInit(); }, serialLink);
    AddCommand(
        kDial, [this] { OnDial(); }, serialLink);
    AddCommand(
        kHangUp, [this] { OnHangUp(); }, serialLink);
    AddCommand(kGprsConfig, [this] { OnGPRSConfig(); });
    RegisterOnlineCommands();

    // The frame's own commands.
    AddCommand(
        kExit, [this] { close(); }, notBusy);
    for (const int id : {kProjectTreePane, kPalettePane, kOutputPane}) {
        // The id is captured by value, since the loop variable is gone when the command runs.
        AddCommand(
            id, [this, id] { TogglePane(id); }, {},
            [this, id] {
                QDockWidget* pane = GetPane(id);
                return pane && pane->isVisible();
            });
    }
    AddCommand(kHideOutputPane, [this] { ShowOutputBar(false); });
    for (const ToolBarSpec& bar : MainToolBars()) {
        const int id = bar.barId;
        // The position in MainToolBars() is also the slot in m_toolBars: the third specification
        // gives index 2 and so m_toolBars[2]. This needs the loop to take the elements by
        // reference, as the address of a copy would give a meaningless index.
        const size_t index = size_t(&bar - MainToolBars().data());
        AddCommand(
            id, [this, id] { ToggleToolBar(id); }, {},
            [this, index] { return m_toolBars[index] && m_toolBars[index]->isVisible(); });
    }
    for (const int id : {kOverwriteMode, kIndicatorOverwrite})
        AddCommand(id, [this] { ToggleOverwriteMode(true); });
    for (int id = kZoomFirst; id <= kZoomLast; ++id) {
        // The zoom ids are consecutive and run parallel to kZoomLevels, so kZoomFirst + 2 applies
        // kZoomLevels[2]. Adding a level means extending both.
        const int level = CZoomComboButton::kZoomLevels[size_t(id - kZoomFirst)];
        AddCommand(
            id, [this, level] { ApplyZoom(level); }, {},
            [level] {
                // The check mark follows the stored setting that ApplyZoom() writes, with 100 as
                // the starting value.
                long zoom = 100;
                CResourceCenter::GetData(u"nZoomScale"_qs, zoom);
                return zoom == level;
            });
    }
    AddCommand(kShowSymbol, [this] { ToggleShowSymbol(); });
    AddCommand(kHelpContents, [] { ShowHelpContents(); });
    AddCommand(kAbout, [] { theApp.OnAppAbout(); });
    AddCommand(
        kNewHorizontalGroup, [this] { m_pTabGroups->NewGroup(Qt::Horizontal); },
        [this] { return (m_pTabGroups->AllowedMoves() & CTabGroups::ALLOW_HORIZONTAL_GROUP) != 0; });
    AddCommand(
        kNewVerticalGroup, [this] { m_pTabGroups->NewGroup(Qt::Vertical); },
        [this] { return (m_pTabGroups->AllowedMoves() & CTabGroups::ALLOW_VERTICAL_GROUP) != 0; });
    AddCommand(
        kMoveToNextGroup, [this] { m_pTabGroups->MoveToNextGroup(); },
        [this] { return (m_pTabGroups->AllowedMoves() & CTabGroups::ALLOW_NEXT_GROUP) != 0; });
    AddCommand(
        kMoveToPreviousGroup, [this] { m_pTabGroups->MoveToPreviousGroup(); },
        [this] { return (m_pTabGroups->AllowedMoves() & CTabGroups::ALLOW_PREVIOUS_GROUP) != 0; });
    // An empty lambda still counts as an action, unlike {}, so the command is registered as
    // handled and choosing it simply does nothing.
    AddCommand(kCancelTabMenu, [] {});
    AddCommand(
        kShowInFileManager, [this] { ShowInFileManager(); },
        [] {
            const CDocument* document = GetDocManager().GetActiveDocument();
            return document && !document->GetPathName().isEmpty();
        });
    connect(m_pTabGroups, &CTabGroups::tabMenuRequested, this,
            [this](const QPoint& pos) { ShowTabMenu(pos, false); });
}

void CMainFrame::ShowTabMenu(const QPoint& globalPos, bool dropped) {
    // The pointer owns the loaded menu until this function returns, so popup must not be kept
    // beyond that.
    std::unique_ptr<QMenu> menu = LoadMenu(dropped ? framemenu::kTabDroppedMenu : framemenu::kTabMenu);
    QMenu* popup = GetTemplatePopupMenu(menu.get());
    if (!popup)
        return;
    // Moves the kit does not allow are left out.
    const int allowed = m_pTabGroups->AllowedMoves();
    const std::map<int, int> needs = {{frameid::kNewHorizontalGroup, CTabGroups::ALLOW_HORIZONTAL_GROUP},
                                      {frameid::kNewVerticalGroup, CTabGroups::ALLOW_VERTICAL_GROUP},
                                      {frameid::kMoveToNextGroup, CTabGroups::ALLOW_NEXT_GROUP},
                                      {frameid::kMoveToPreviousGroup, CTabGroups::ALLOW_PREVIOUS_GROUP}};
    // Items whose id is not in the table always stay. If allowed holds just ALLOW_NEXT_GROUP, the
    // move to the next group remains and the other three moves are removed.
    for (QAction* item : popup->actions()) {
        const auto need = needs.find(item->data().toInt());
        if (need != needs.end() && !(allowed & need->second))
            popup->removeAction(item);
    }
    TrackContextMenu(*popup, globalPos, this);
}

// Does nothing for a document without a path, the same condition that disables the command.
void CMainFrame::ShowInFileManager() {
    const CDocument* document = GetDocManager().GetActiveDocument();
    const QString path = document ? document->GetPathName() : QString();
    if (path.isEmpty())
        return;
    if (FileManager())
        FileManager()(path);
    else
        OpenInFileManager(path);
}

void CMainFrame::TogglePane(int paneId) {
    if (QDockWidget* pane = GetPane(paneId))
        pane->setVisible(!pane->isVisible());
}

// Finds the bar by its object name, which holds the bar id as a number. Empty slots are skipped.
void CMainFrame::ToggleToolBar(int barId) {
    for (CMyToolBar* bar : m_toolBars) {
        if (bar && bar->objectName().toInt() == barId)
            bar->setVisible(!bar->isVisible());
    }
}

// Flips the flag between 0 and 1 and updates the status text. With repaint, the tab area is
// redrawn as well.
void CMainFrame::ToggleOverwriteMode(bool repaint) {
    m_bOverwriteMode = m_bOverwriteMode ? 0 : 1;
    ShowOverwriteState();
    if (repaint)
        m_pTabGroups->update();
}

void CMainFrame::ShowOverwriteState() {
    if (m_pStatusBar)
        m_pStatusBar->SetPaneText(6, g_language.GetString(m_bOverwriteMode ? u"210343"_qs : u"210342"_qs, 1));
}

// The level is stored before anybody is told, so a document or rule that reads the setting finds
// the new value.
void CMainFrame::ApplyZoom(int percent) {
    CResourceCenter::m_pSimpleDatas->SetValue(u"nZoomScale"_qs, long(percent));
    if (m_pZoomBox)
        m_pZoomBox->SelectZoom(percent);
    NotifyDocuments(DocumentSetting::Zoom, percent);
}

void CMainFrame::ToggleShowSymbol() {
    int show = 0;
    CResourceCenter::GetData(u"bShowSymbol"_qs, show);
    show = show ? 0 : 1;
    CResourceCenter::m_pSimpleDatas->SetValue(u"bShowSymbol"_qs, show);
    NotifyDocuments(DocumentSetting::Symbol, show);
}

// Passes a changed setting to the open documents, or to the sink alone if one is set.
void CMainFrame::NotifyDocuments(DocumentSetting setting, int value) {
    if (m_documentSettingSink) {
        m_documentSettingSink(setting, value);
        return;
    }
    // Two frames may show the same document. The set makes sure it is told once.
    QSet<CMDIDocBase*> told;
    for (CMDIChildFrame* frame : GetDocManager().GetFrames()) {
        auto* document = qobject_cast<CMDIDocBase*>(frame->GetActiveDocument());
        if (!document || told.contains(document))
            continue;
        told.insert(document);
        // Every setting other than Zoom goes to SetAddressingWay(), so a further setting needs a
        // branch of its own.
        if (setting == DocumentSetting::Zoom)
            document->SetZoom(value);
        else
            document->SetAddressingWay(value);
    }
}

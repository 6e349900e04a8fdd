// The command table of the chart view: the SFC accelerators, handlers and update rules, the keys, the
// context menus and the SFC menus.
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/ladder/drawsettings.h"
#include "platform/widgets/accelerators.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

#include <vector>

namespace {

constexpr Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
// The modifiers are part of each key: plain Right moves the cursor while Ctrl+Right draws a line,
// and plain Delete clears while Shift+Delete removes rows. A new entry must differ from the others
// in key or modifiers.
const std::vector<Accelerator> kAccelerators{
    {Qt::Key_1, kCtrl, CSFCView::ID_INSERT_LAD},
    {Qt::Key_2, kCtrl, CSFCView::ID_INSERT_INIT_STEP},
    {Qt::Key_3, kCtrl, CSFCView::ID_INSERT_STEP},
    {Qt::Key_4, kCtrl, CSFCView::ID_INSERT_TRANS},
    {Qt::Key_5, kCtrl, CSFCView::ID_INSERT_JUMP},
    {Qt::Key_6, kCtrl, CSFCView::ID_INSERT_RESET},
    {Qt::Key_7, kCtrl, CSFCView::ID_SELECTIVE_DIVERGENCE},
    {Qt::Key_8, kCtrl, CSFCView::ID_SELECTIVE_CONVERGENCE},
    {Qt::Key_9, kCtrl, CSFCView::ID_SIMULTANEOUS_DIVERGENCE},
    {Qt::Key_0, kCtrl, CSFCView::ID_SIMULTANEOUS_CONVERGENCE},
    {Qt::Key_Right, kCtrl, CSFCView::ID_HLINE},
    {Qt::Key_Down, kCtrl, CSFCView::ID_VLINE},
    {Qt::Key_O, {}, CSFCView::ID_OPEN_BLOCK},
    {Qt::Key_Z, kCtrl, CSFCView::ID_EDIT_UNDO},
    {Qt::Key_X, kCtrl, CSFCView::ID_EDIT_CUT},
    {Qt::Key_C, kCtrl, CSFCView::ID_EDIT_COPY},
    {Qt::Key_V, kCtrl, CSFCView::ID_EDIT_PASTE},
    {Qt::Key_Delete, {}, CSFCView::ID_EDIT_CLEAR},
    {Qt::Key_Insert, kShift, CSFCView::ID_INSERT_ROW},
    {Qt::Key_Delete, kShift, CSFCView::ID_DELETE_ROWS},
    {Qt::Key_Down, {}, CSFCView::ID_CURSOR_DOWN},
    {Qt::Key_Up, {}, CSFCView::ID_CURSOR_UP},
    {Qt::Key_Left, {}, CSFCView::ID_CURSOR_LEFT},
    {Qt::Key_Right, {}, CSFCView::ID_CURSOR_RIGHT},
    {Qt::Key_Home, {}, CSFCView::ID_CURSOR_HOME},
    {Qt::Key_End, {}, CSFCView::ID_CURSOR_END},
    {Qt::Key_Home, kCtrl, CSFCView::ID_CURSOR_FIRST},
    {Qt::Key_End, kCtrl, CSFCView::ID_CURSOR_LAST},
};

// The kinds of the single-element insert commands.
struct InsertCommand {
    int command;
    // One of the CSFCElemBase kinds, handed to InsertSingle as it stands.
    int kind;
};
// Read in both directions: RegisterEditCommands goes from command to kind, InsertCommandOfKind
// from kind to command, so neither column may hold a duplicate. A new row also needs a case in
// InsertSingle, which answers false for a kind it does not know.
constexpr InsertCommand kInserts[] = {
    {CSFCView::ID_INSERT_INIT_STEP, CSFCElemBase::SFC_INIT_STEP},
    {CSFCView::ID_INSERT_STEP, CSFCElemBase::SFC_STEP},
    {CSFCView::ID_INSERT_LAD, CSFCElemBase::SFC_LAD},
    {CSFCView::ID_INSERT_TRANS, CSFCElemBase::SFC_TRAN},
    {CSFCView::ID_INSERT_JUMP, CSFCElemBase::SFC_JUMP},
    {CSFCView::ID_INSERT_RESET, CSFCElemBase::SFC_RESET},
};

// Each id here is run by InsertBranch and enabled by the reach that sfcgrid::BranchReach gives for
// it, so sfcgrid has to know every id added.
constexpr int kBranchCommands[] = {CSFCView::ID_SELECTIVE_DIVERGENCE, CSFCView::ID_SELECTIVE_CONVERGENCE,
                                   CSFCView::ID_SIMULTANEOUS_DIVERGENCE,
                                   CSFCView::ID_SIMULTANEOUS_CONVERGENCE};
// A new id needs a case in both CanDrawLine and DrawLine; without the first its update rule keeps
// it disabled, without the second running it does nothing.
constexpr int kLineCommands[] = {CSFCView::ID_HLINE, CSFCView::ID_VLINE, CSFCView::ID_CORNER_DOWN,
                                 CSFCView::ID_CORNER_UP};

// Menus of the SFC units: the menu bar's additions, the editing context menu and the monitoring one.
constexpr int kSFCMenu = 181;
// Set in RegisterSFCMenus and looked up again in contextMenuEvent; both must use the same number.
constexpr int kSFCContextMenu = 206;
constexpr int kSFCDebugContextMenu = 271;

// A plain entry: text key, command id, no separator flag and no children. Submenus are written out
// by hand in RegisterSFCMenus because they carry command 0 and a list of children.
MenuItem Command(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
// The third field marks the separator; its text is empty and its command is 0.
MenuItem Separator() {
    return {{}, 0, true, {}};
}

std::vector<MenuItem> ChartItems() {
    using V = CSFCView;
    return {Command("200158", V::ID_INSERT_LAD),
            Command("200159", V::ID_INSERT_INIT_STEP),
            Command("200160", V::ID_INSERT_STEP),
            Command("200161", V::ID_INSERT_TRANS),
            Command("200162", V::ID_INSERT_JUMP),
            Command("200163", V::ID_INSERT_RESET),
            Separator(),
            Command("200164", V::ID_SELECTIVE_DIVERGENCE),
            Command("200165", V::ID_SELECTIVE_CONVERGENCE),
            Command("200166", V::ID_SIMULTANEOUS_DIVERGENCE),
            Command("200167", V::ID_SIMULTANEOUS_CONVERGENCE),
            Separator(),
            Command("200073", V::ID_HLINE),
            Command("200074", V::ID_VLINE),
            Command("200168", V::ID_CORNER_DOWN),
            Command("200169", V::ID_CORNER_UP),
            Separator(),
            Command("200170", V::ID_OPEN_BLOCK),
            Command("200171", V::ID_EDIT_ELEMENT)};
}

// Built afresh on each call, so the monitoring context menu can append its own entries without
// changing the menu bar's list.
std::vector<MenuItem> MonitorItems() {
    using V = CSFCView;
    return {Command("200108", V::ID_WRITE), Command("200109", V::ID_FORCE), Command("200110", V::ID_UNFORCE),
            Command("200111", V::ID_UNFORCE_ALL), Command("200112", V::ID_FORCED_LIST)};
}

void RegisterSFCMenus() {
    using V = CSFCView;
    // Three submenus for the menu bar, each with command 0 because the children hold the commands.
    SetMenuItems(kSFCMenu, {{u"200003"_qs, 0, false, {Command("200056", V::ID_COMMENT_LINES)}},
                            {u"200010"_qs, 0, false, ChartItems()},
                            {u"200004"_qs, 0, false, MonitorItems()}});
    // The popup's entries sit under one root entry, "SFC". Editing an element uses
    // ID_EDIT_ELEMENT_MENU here, not the ID_EDIT_ELEMENT of ChartItems, and the two have different
    // update rules.
    SetMenuItems(
        kSFCContextMenu,
        {{u"SFC"_qs,
          0,
          false,
          {Command("200037", V::ID_EDIT_UNDO), Command("200038", V::ID_EDIT_REDO), Separator(),
           Command("200039", V::ID_EDIT_CUT), Command("200040", V::ID_EDIT_COPY),
           Command("200041", V::ID_EDIT_PASTE), Command("200042", V::ID_EDIT_CLEAR),
           Command("200043", V::ID_EDIT_SELECT_ALL), Separator(), Command("200045", V::ID_INSERT_ROW),
           Command("200046", V::ID_DELETE_ROWS), Separator(), Command("200801", V::ID_EDIT_FIND),
           Command("200802", V::ID_EDIT_REPLACE), Command("200803", V::ID_EDIT_GOTO), Separator(),
           Command("200170", V::ID_OPEN_BLOCK), Command("200173", V::ID_EDIT_ELEMENT_MENU)}}});
    // The monitoring popup is the menu bar's monitor list plus a separator and the command that
    // opens a ladder block.
    std::vector<MenuItem> debug = MonitorItems();
    debug.push_back(Separator());
    debug.push_back(Command("200170", V::ID_OPEN_BLOCK));
    SetMenuItems(kSFCDebugContextMenu, {{u"SFC Debug"_qs, 0, false, std::move(debug)}});
}

} // namespace

// keyPressEvent reads 0 as "no accelerator", so no entry of the table may use 0 as its command.
int CSFCView::AcceleratorCommand(int key, Qt::KeyboardModifiers modifiers) {
    return FindAccelerator(kAccelerators, key, modifiers);
}

// Works from the same table as AcceleratorCommand, so the keys considered here and those
// keyPressEvent runs cannot drift apart. In Qt, accepting a ShortcutOverride event makes the key
// arrive as an ordinary key press instead of firing a shortcut.
bool CSFCView::TakeShortcutOverride(QEvent* event) {
    return TakeAcceleratorOverride(event, kAccelerators);
}

void CSFCView::RegisterCommands() {
    RegisterEditCommands();
    RegisterMonitorCommands();
    // The eight cursor commands share one handler; the id passes through to MoveCursorBy, which
    // picks the target cell.
    for (const int id : {ID_CURSOR_DOWN, ID_CURSOR_UP, ID_CURSOR_LEFT, ID_CURSOR_RIGHT, ID_CURSOR_HOME,
                         ID_CURSOR_END, ID_CURSOR_FIRST, ID_CURSOR_LAST})
        OnCommand(
            id, [this](int which) { MoveCursorBy(which); },
            [this](CCmdUI& ui) {
                // Only the moves towards the top left are switched off at the edge. Down, Right,
                // End and Last reach the default and leave the state alone; MoveCursorBy deals
                // with a step past the last row or column.
                switch (ui.GetID()) {
                case ID_CURSOR_UP:
                    ui.Enable(m_nCursorRow > 0);
                    break;
                case ID_CURSOR_LEFT:
                    ui.Enable(m_nCursorCol > 0);
                    break;
                case ID_CURSOR_HOME:
                    ui.Enable(m_nCursorCol != 0);
                    break;
                case ID_CURSOR_FIRST:
                    ui.Enable(m_nCursorRow != 0 || m_nCursorCol != 0);
                    break;
                default:
                    break;
                }
            });
    OnCommandUpdate(ID_INDICATOR_OVERWRITE, [](CCmdUI& ui) { ui.Enable(false); });
    OnCommand(
        ID_COMMENT_LINES,
        [](int) {
            // Toggles between 0 and 2 lines. Any value other than 0 counts as on, so a stored 1
            // also goes to 0, and the next run gives 2.
            const long lines = g_SettingLong(QStringLiteral("nElemCommentLine"), 0) != 0 ? 0 : 2;
            CResourceCenter::m_pSimpleDatas->SetValue(QStringLiteral("nElemCommentLine"), lines);
            // The setting is stored before this test, so it changes even when there is no main
            // frame to refresh.
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->UpdateLadderCommentLines();
        },
        [](CCmdUI& ui) { ui.SetCheck(g_SettingLong(QStringLiteral("nElemCommentLine"), 0) != 0 ? 1 : 0); });
}

void CSFCView::RegisterEditCommands() {
    // These two rules are shared by several commands below. They read the view when they are run,
    // not when they are registered, so they follow the current selection and edit state.
    const auto editable = [this](CCmdUI& ui) { ui.Enable(CanEdit()); };
    const auto withSelection = [this](CCmdUI& ui) { ui.Enable(CanEdit() && !m_selection.empty()); };
    // The init capture copies the kind into the handler, which outlives the loop variable.
    for (const InsertCommand& insert : kInserts)
        OnCommand(
            insert.command, [this, kind = insert.kind](int) { InsertSingle(kind); }, editable);
    for (const int id : kBranchCommands)
        OnCommand(
            id, [this](int which) { InsertBranch(which); },
            [this](CCmdUI& ui) {
                // The reach holds columns in x and rows in y, while tagCoordinate takes the row
                // first. With the cursor at row 3, column 4 and a reach of x 1, y 2, the cell
                // tested is row 5, column 5; if it lies outside the chart the branch is not
                // offered.
                const QPoint reach = sfcgrid::BranchReach(ui.GetID());
                ui.Enable(CanEdit() && CSFCDoc::IsInsideChart(tagCoordinate(m_nCursorRow + reach.y(),
                                                                            m_nCursorCol + reach.x())));
            });
    for (const int id : kLineCommands)
        OnCommand(
            id, [this](int which) { DrawLine(which); },
            [this](CCmdUI& ui) { ui.Enable(CanDrawLine(ui.GetID())); });
    OnCommand(
        ID_OPEN_BLOCK, [this](int) { OpenLadderBlock(); },
        [this](CCmdUI& ui) {
            // The size test comes first because GetSelectedElement is dereferenced at the end.
            // Opening a block needs an unlocked unit but not CanEdit, so it does not depend on the
            // right to change the chart.
            ui.Enable(m_selection.size() == 1 && !IsUnitLocked() && GetSelectedElement()->HasInnerLAD());
        });
    OnCommand(
        ID_EDIT_ELEMENT, [this](int) { EditElement(); },
        [this](CCmdUI& ui) {
            // -1 stands for "not exactly one element" and fails the range test below, which also
            // shuts out kinds above SFC_RESET such as lines. The range test depends on the order
            // of the enumerators.
            const int kind = m_selection.size() == 1 ? GetSelectedElement()->GetType() : -1;
            ui.Enable(CanEdit() && kind >= 0 && kind <= CSFCElemBase::SFC_RESET &&
                      kind != CSFCElemBase::SFC_TRAN);
        });
    // Registered without an update rule, so the checks inside EditElement decide. Unlike
    // ID_EDIT_ELEMENT, this way in also takes a transition, whose comment EditElement can change.
    OnCommand(ID_EDIT_ELEMENT_MENU, [this](int) { EditElement(); });
    OnCommand(
        ID_EDIT_UNDO, [this](int) { GetSFCDoc()->Undo(); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && GetSFCDoc()->CanUndo()); });
    OnCommand(
        ID_EDIT_REDO, [this](int) { GetSFCDoc()->Redo(); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && GetSFCDoc()->CanRedo()); });
    OnCommand(
        ID_EDIT_CUT, [this](int) { Cut(); }, withSelection);
    // Copying changes nothing in the chart, so it asks for an unlocked unit and a selection but
    // not for CanEdit, as cutting does.
    OnCommand(
        ID_EDIT_COPY, [this](int) { Copy(); },
        [this](CCmdUI& ui) { ui.Enable(!m_selection.empty() && !IsUnitLocked()); });
    OnCommand(
        ID_EDIT_PASTE, [this](int) { Paste(); },
        [this](CCmdUI& ui) { ui.Enable(CanEdit() && ClipboardHasChart()); });
    OnCommand(
        ID_EDIT_CLEAR,
        [this](int) {
            // The document gets a copy of the list, so a change to m_selection during the deletion
            // cannot disturb the list being worked through.
            CSFCElemList doomed = m_selection;
            GetSFCDoc()->DeleteElements(doomed);
        },
        withSelection);
    OnCommand(
        ID_EDIT_SELECT_ALL, [this](int) { SelectAll(); }, [this](CCmdUI& ui) { ui.Enable(!IsUnitLocked()); });
    OnCommand(
        ID_INSERT_ROW, [this](int) { GetSFCDoc()->InsertRow(m_nCursorRow); }, editable);
    OnCommand(
        ID_DELETE_ROWS, [this](int) { DeleteRows(); }, editable);
    const auto printable = [this](CCmdUI& ui) { ui.Enable(!IsUnitLocked()); };
    OnCommand(
        ID_FILE_PRINT, [this](int) { Print(); }, printable);
    OnCommand(ID_FILE_PRINT_DIRECT, [this](int) { Print(); });
    OnCommand(
        ID_FILE_PRINT_PREVIEW, [this](int) { PrintPreview(); }, printable);
    for (const int id : {ID_EDIT_FIND, ID_EDIT_REPLACE, ID_EDIT_GOTO})
        OnCommand(
            id,
            [](int which) {
                // Find is passed as 0, Replace as 1 and Goto as 3. A further id in the loop would
                // also be sent as 3 unless this expression is extended.
                if (CMainFrame* frame = theApp.GetMainFrame())
                    frame->ShowFindReplace(which == ID_EDIT_FIND ? 0 : which == ID_EDIT_REPLACE ? 1 : 3, {});
            },
            [this](CCmdUI& ui) {
                // Find and Goto need only an unlocked unit; Replace changes the chart and so needs
                // CanEdit as well.
                ui.Enable(!IsUnitLocked() && (ui.GetID() != ID_EDIT_REPLACE || CanEdit()));
            });
}

// The reverse lookup in kInserts. The callers test the result as a condition, so 0 for an unknown
// kind means that nothing is run.
int CSFCView::InsertCommandOfKind(int kind) {
    for (const InsertCommand& insert : kInserts) {
        if (insert.kind == kind)
            return insert.command;
    }
    return 0;
}

void CSFCView::InsertElementByKind(int kind) {
    // Brings the selected area into view before the insert, which happens at the cursor. The
    // insert goes through RunCommand, the same path as the accelerators.
    EnsureRectVisible(m_rcSelect);
    if (const int command = InsertCommandOfKind(kind))
        RunCommand(command);
}

void CSFCView::DropElementAt(const QPoint& screenPoint, int kind) {
    // The drop arrives in screen coordinates and is ignored outside the client area.
    const QPoint point = mapFromGlobal(screenPoint);
    if (!GetClientRect().contains(point))
        return;
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, ToClampedLogical(point));
    // The cursor has to be set before the command runs, because InsertSingle takes its cell from
    // the cursor and not from the drop point.
    SetCursorCell(cell.nRow, cell.nCol);
    if (const int command = InsertCommandOfKind(kind))
        RunCommand(command);
}

// Answers whether the point lies over the view, and lets the cursor follow the drag so the target
// cell can be seen.
bool CSFCView::TrackDropPoint(const QPoint& screenPoint) {
    const QPoint point = mapFromGlobal(screenPoint);
    if (!GetClientRect().contains(point))
        return false;
    const tagCoordinate cell = sfcgrid::CellAt(m_grid, ToClampedLogical(point));
    // Movement inside one cell is skipped, so the view is redrawn only when the target changes.
    if (cell.nRow != m_nCursorRow || cell.nCol != m_nCursorCol) {
        SetCursorCell(cell.nRow, cell.nCol);
        // In Qt, repaint draws at once, whereas update would wait for the event loop.
        repaint();
    }
    return true;
}

void CSFCView::MoveCursorBy(int command) {
    // The target is worked out in local copies, so an impossible step can be dropped before the
    // cursor is touched.
    int row = m_nCursorRow;
    int col = m_nCursorCol;
    switch (command) {
    case ID_CURSOR_DOWN:
        ++row;
        break;
    case ID_CURSOR_UP:
        --row;
        break;
    case ID_CURSOR_LEFT:
        --col;
        break;
    case ID_CURSOR_RIGHT:
        ++col;
        break;
    case ID_CURSOR_HOME:
        col = 0;
        break;
    case ID_CURSOR_END:
        // Columns count from 0: in a grid of 10 columns the last one is 9.
        col = m_grid.cols - 1;
        break;
    case ID_CURSOR_FIRST:
        row = col = 0;
        break;
    case ID_CURSOR_LAST:
        row = m_grid.rows - 1;
        col = m_grid.cols - 1;
        break;
    default:
        return;
    }
    // A step off the grid re-scrolls and re-selects the cursor where it is.
    if (!sfcgrid::IsInGrid(m_grid, row, col)) {
        row = m_nCursorRow;
        col = m_nCursorCol;
    }
    SetCursorCell(row, col);
}

// Moves the cursor by a screenful less one row, keeping its column.
void CSFCView::PageCursor(bool down) {
    CollapseSelectionToClick();
    QRect area = ClientDPtoLP(GetClientRect());
    // The visible area grows by one cell on each side, but not past logical 0 at the left and top.
    // With a cell height of 100, a top of 250 moves to 150 and a top of 30 moves to 0.
    area.adjust(-std::min(m_grid.width, std::max(area.left(), 0)),
                -std::min(m_grid.height, std::max(area.top(), 0)), m_grid.width, m_grid.height);
    // One row is taken off the page and the result is held inside the grid. With a page of 10, 100
    // rows and the cursor in row 4, Page Down goes to row 13 and Page Up, which would give -5, to
    // row 0.
    const int page = sfcgrid::HeightToRows(m_grid, area.height(), GetZoom());
    const int row =
        down ? std::min(m_grid.rows - 1, m_nCursorRow + page - 1) : std::max(0, m_nCursorRow - page + 1);
    SetCursorCell(row, m_nCursorCol);
}

void CSFCView::keyPressEvent(QKeyEvent* event) {
    // The table comes first, so a key listed there never reaches the switch below.
    if (const int command = AcceleratorCommand(event->key(), event->modifiers()); command != 0) {
        RunCommand(command);
        return;
    }
    switch (event->key()) {
    // Qt reports the main Return key and the keypad's Enter as different keys. The key is used up
    // even when EditElement declines.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EditElement();
        return;
    case Qt::Key_PageDown:
        PageCursor(true);
        return;
    case Qt::Key_PageUp:
        PageCursor(false);
        return;
    default:
        CZoomView::keyPressEvent(event);
    }
}

void CSFCView::contextMenuEvent(QContextMenuEvent* event) {
    // A locked unit shows no menu in either mode.
    if (IsUnitLocked())
        return;
    // Monitor mode 1 swaps the editing menu for the monitoring one and passes on whether a step is
    // selected.
    if (m_nMonitorMode == 1) {
        ShowContextMenu(kSFCDebugContextMenu, event->globalPos(), this, HasSelectedStep());
    } else if (QMenu* menu = GetEditorContextMenu(kSFCContextMenu)) {
        TrackContextMenu(*menu, event->globalPos(), this);
    }
}

// The factory returns a new view that its caller takes over. This has to run before a chart view
// is created by class name or one of its menus is looked up.
void RegisterSFCView() {
    RegisterViewClass(QString::fromLatin1(kSFCViewClass), [] { return new CSFCView; });
    RegisterSFCMenus();
}

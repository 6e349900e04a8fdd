// The local variable pane: set-up, binding, the edit locks, the grid's events and the commands; the two
// models, the compare mode and the CSV exchange have files of their own.
#include "ladrion/tables/lvtview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>

namespace {

// Column widths in twips.
constexpr int kWidths[CLVTView::COL_COUNT] = {800, 3200, 1600, 1200, 1200, 1200, 2400, 0};

} // namespace

// Wires the grid's events and the commands once; no list is bound yet, so the grid holds just its
// header. EnterCell reapplies the edit rule, which makes the drop-down and the edit mode suit the
// cell just entered.
CLVTView::CLVTView() {
    m_nHiddenCol = COL_CHECK;
    setFocusProxy(m_pGrid);
    SetUpGrid();
    m_strHold = g_language.GetString(QStringLiteral("211035"), 1);
    m_strNotHold = g_language.GetString(QStringLiteral("211036"), 1);
    connect(m_pGrid, &CVSFlexGrid::EnterCell, this, &CLVTView::ApplyEditRule);
    connect(m_pGrid, &CVSFlexGrid::AfterEdit, this, &CLVTView::OnAfterEdit);
    connect(m_pGrid, &CVSFlexGrid::ValidateEdit, this, &CLVTView::OnValidateEdit);
    connect(m_pGrid, &CVSFlexGrid::KeyDown, this, &CLVTView::OnKeyDown);
    connect(m_pGrid, &CVSFlexGrid::DblClick, this, &CLVTView::OnDblClick);
    // A type picked from the list is taken at once.
    connect(m_pGrid, &CVSFlexGrid::ComboCloseUp, this, [](int, int col, bool& finish) {
        if (col == COL_TYPE)
            finish = true;
    });
    connect(m_pGrid, &CVSFlexGrid::AfterScroll, this, [this] { FollowScroll(); });
    connect(m_pGrid, &CVSFlexGrid::RowColChange, this,
            [this] { FollowCell(m_pGrid->Row(), m_pGrid->Col()); });
    RegisterLVTCommands();
}

CLVTView::~CLVTView() = default;

// Runs in the constructor and again in OnInitialUpdate, so it must stay repeatable. It drops all
// rows below the header; the caller has to load the table afterwards.
void CLVTView::SetUpGrid() {
    QStringList headers = g_language.GetString(QStringLiteral("210148"), 1).split(u'|');
    // The header text is padded or cut to exactly COL_COUNT names, so a language text with fewer
    // or more parts cannot shift the column layout.
    while (headers.size() < COL_COUNT)
        headers.append(QString());
    m_pGrid->SetColumnHeaders(headers.mid(0, COL_COUNT).join(u'|'));
    m_pGrid->SetCols(COL_COUNT);
    m_pGrid->SetFixedRows(1);
    m_pGrid->SetRows(1);
    for (int column = 0; column < COL_COUNT; ++column)
        m_pGrid->SetColWidth(column, kWidths[column]);
    m_pGrid->SetColHidden(COL_CHECK, true);
    m_pGrid->SetEditable(CVSFlexGrid::EditNone);
}

// The type lists are refreshed before the rows are loaded, and the edit rule comes last because it
// depends on the current cell and the bound model.
void CLVTView::OnInitialUpdate() {
    CTableView::OnInitialUpdate();
    SetUpGrid();
    if (m_bCompare)
        m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionByRow);
    // SetPOUType may have run before this update, so its decision is taken from m_bHideInitColumns
    // and applied to the freshly set up grid.
    for (const int column : {int(COL_INIT), int(COL_RETAIN)})
        m_pGrid->SetColHidden(column, m_bHideInitColumns);
    RefreshTypeLists();
    LoadTable();
    ApplyEditRule();
}

// Catches up with the frame's monitor and online edit states, which may have changed while the
// pane was inactive. The type lists are refreshed on each activation outside compare mode, but the
// rows are reloaded only for a variable set whose states differ from the remembered ones.
void CLVTView::OnActivateView(bool activated) {
    CTableView::OnActivateView(activated);
    if (!activated || m_bCompare)
        return;
    const CMainFrame* frame = theApp.GetMainFrame();
    const int monitor = frame && frame->IsMonitoring() ? 1 : 0;
    const int online = frame ? frame->IsOnlineEdit() : 0;
    const bool changed = monitor != m_nMonitor || online != m_nOnlineEdit;
    m_nMonitor = monitor;
    m_nOnlineEdit = online;
    RefreshTypeLists();
    if (changed && HasVarSet())
        LoadTable();
    ApplyEditRule();
}

// Messages other than WM_COMPILE_DONE go on to the base class.
bool CLVTView::event(QEvent* event) {
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMPILE_DONE) {
        // The compile assigns the local addresses and may change the variable sets.
        LoadTable();
        ApplyEditRule();
        return true;
    }
    return CTableView::event(event);
}

// Stores the pointer without loading anything; the pane does not delete the list. Call SetPOUType
// next, since it returns at once without a list and otherwise does the loading.
void CLVTView::SetLVTList(CLVTList* list) {
    m_pList = list;
}

// Completes the binding begun by SetLVTList. The kind is written to the list before HasVarSet is
// asked, and a list that should have a variable set but holds none gets an empty one, so the later
// steps find a set to work on.
void CLVTView::SetPOUType(int kind) {
    if (!m_pList)
        return;
    m_pList->m_nPOUType = kind;
    m_nPOUType = kind;
    if (m_pList->HasVarSet() && !m_pList->GetVarData())
        m_pList->SetVarData(std::make_unique<CCustomVarData>());
    RefreshTypeLists();
    LoadTable();
    ApplyEditRule();
    if (kind != CLVTList::POU_FB) {
        // Once hidden they stay hidden for the life of the pane.
        m_bHideInitColumns = true;
        m_pGrid->SetColHidden(COL_INIT, true);
        m_pGrid->SetColHidden(COL_RETAIN, true);
    }
}

bool CLVTView::HasVarSet() const {
    return m_pList && m_pList->HasVarSet();
}

// Null covers three cases: no list bound, a list of the item model, and a list whose set has not
// been created.
CCustomVarData* CLVTView::GetVarSet() const {
    return HasVarSet() ? m_pList->GetVarData() : nullptr;
}

void CLVTView::SetMonitorMode(int flag) {
    ChangeOnlineState(m_nMonitor, flag, m_nOnlineEdit);
}

void CLVTView::SetOnlineEditMode(int flag) {
    ChangeOnlineState(m_nOnlineEdit, flag, m_nMonitor);
}

// Here state refers to the member being changed, and other is the value of the remaining flag.
// While other is nonzero the rows are not reloaded: switching online edit on during monitoring
// just reapplies the edit rule, whereas starting to monitor with online edit at 0 reloads a
// variable set.
void CLVTView::ChangeOnlineState(int& state, int flag, int other) {
    if (flag == state)
        return;
    state = flag;
    // A variable set colours its rows by the online state.
    if (!other && HasVarSet())
        LoadTable();
    ApplyEditRule();
}

// A lock changes what may be edited, not what is shown, so the rows are not reloaded.
void CLVTView::SetLocked(bool locked) {
    m_bLocked = locked;
    ApplyEditRule();
}

void CLVTView::RefreshRows() {
    LoadTable();
    ApplyEditRule();
}

void CLVTView::ClearHistory() {
    GetHistory().Clear();
}

// Null when there is no document or it is of another class; callers have to test for it.
CMDIDocBase* CLVTView::GetDoc() const {
    return qobject_cast<CMDIDocBase*>(GetDocument());
}

int CLVTView::GetFileID() {
    const CMDIDocBase* doc = GetDoc();
    return doc ? doc->GetFileId() : 0;
}

void CLVTView::OnDataModified() {
    if (CMDIDocBase* doc = GetDoc())
        doc->UpdateTitle();
}

void CLVTView::MarkDocModified() {
    MarkModified();
    OnDataModified();
}

// The set's cached text is cleared because it was made from the state before the change. With the
// item model GetVarSet is null, and only the application is told.
void CLVTView::MarkInterfaceChanged() {
    theApp.SetFbListChanged();
    if (CCustomVarData* set = GetVarSet())
        set->m_strCache.clear();
}

void CLVTView::Message(const QString& key) const {
    platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
}

// Does nothing for the item model. Without structure data a fixed list of types serves instead,
// and its element list leaves out ARRAY and POINTER.
void CLVTView::RefreshTypeLists() {
    if (!HasVarSet())
        return;
    const CVarStructData* structs = GetStructData();
    if (!structs) {
        m_strTypeList = QStringLiteral("ARRAY|BOOL|INT|DINT|REAL|STRING|POINTER");
        m_strElemTypeList = QStringLiteral("BOOL|INT|DINT|REAL|STRING");
        return;
    }
    // Only a function block passes its own display name and the flag 1 for the type column; the
    // element list is requested without either.
    const bool block = m_nPOUType == CLVTList::POU_FB;
    const QString own = block ? theApp.GetFileDisplayName(GetFileID()) : QString();
    structs->GetSupportDataType(m_strTypeList, own, 0, block ? 1 : 0);
    structs->GetSupportDataType(m_strElemTypeList, QString(), 1, 0);
}

// The common gate of the editing commands and grid events. Monitoring blocks editing unless online
// edit is on as well: monitor 1 with online edit 0 gives false, 1 with 1 goes on to the busy test.
// Without a main frame, nothing counts as busy.
bool CLVTView::IsEditable() {
    if (!m_pList || m_bLocked || m_bCompare || (m_nMonitor && !m_nOnlineEdit))
        return false;
    const CMainFrame* frame = theApp.GetMainFrame();
    return !(frame && frame->IsBusy());
}

bool CLVTView::CanChangeRows() {
    return IsEditable();
}

// Answers for the table base's cell operations. A variable set refuses them for every cell,
// because its edits go through the Var methods and not through the base's undo history.
bool CLVTView::CanEditCell(int /*row*/, int col) {
    if (HasVarSet())
        return false;
    return col != COL_CHECK && col != COL_ADDRESS && col != COL_IO && col != COL_TYPE;
}

bool CLVTView::CanCopyColumn(int col) {
    return col == COL_NAME || col == COL_TYPE || col == COL_INIT || col == COL_RETAIN || col == COL_COMMENT;
}

QString CLVTView::GetClipFormat() {
    return QStringLiteral("LVT Clip Format");
}

QString CLVTView::GetClipFormatAlt() {
    return QStringLiteral("CF LR_LVT");
}

// Chooses the model anew on each load, so a changed kind takes effect here. Without a list just
// the header row remains.
void CLVTView::LoadTable() {
    if (!m_pList) {
        m_pGrid->SetRows(1);
        return;
    }
    if (HasVarSet())
        LoadVarSet();
    else
        LoadItems();
}

// Run this after anything that changes the current cell, the locks or the model. The drop-down
// list is cleared first, as otherwise the list of the previous cell would remain. Row 0 is the
// header and column 0 the address, and neither is edited.
void CLVTView::ApplyEditRule() {
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    m_pGrid->SetComboList(QString());
    if (!IsEditable() || row < 1 || col < 1) {
        m_pGrid->SetEditable(CVSFlexGrid::EditNone);
        return;
    }
    // Editing is opened by default before the model's rule runs, so VarEditRule and ItemEditRule
    // need to act only where a cell differs from that.
    m_pGrid->SetEditable(CVSFlexGrid::EditKbdMouse);
    if (HasVarSet())
        VarEditRule(row, col);
    else
        ItemEditRule(row, col);
}

// The text is trimmed in the grid before the model's handler runs, so that handler reads the cell
// without surrounding blanks.
void CLVTView::OnAfterEdit(int row, int col) {
    if (!IsEditable() || row < 1 || col < 1)
        return;
    m_pGrid->SetTextMatrix(row, col, m_pGrid->TextMatrix(row, col).trimmed());
    if (HasVarSet())
        VarAfterEdit(row, col);
    else
        ItemAfterEdit(row, col);
}

// The key is passed by reference and set to 0 once it has been handled here, so the grid does not
// act on it as well.
void CLVTView::OnKeyDown(int& key, Qt::KeyboardModifiers shift) {
    // The pane's accelerators: Ctrl+Up and Ctrl+Down move the current variable.
    if ((shift & Qt::ControlModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        RunCommand(key == Qt::Key_Up ? ID_MOVE_UP : ID_MOVE_DOWN);
        key = 0;
        return;
    }
    if (!IsEditable())
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    const int last = m_pGrid->Rows() - 1;
    // Down on the last row appends a row. The row count is tested again afterwards because the
    // append may have added nothing, and selecting row + 1 would then leave the grid.
    if (key == Qt::Key_Down && row == last && row >= 1) {
        // A variable set selects its new variable itself.
        OnAppendVar();
        if (!HasVarSet() && row + 1 < m_pGrid->Rows())
            m_pGrid->Select(row + 1, col);
        key = 0;
        return;
    }
    // From here on only Enter in the item model is handled; a variable set leaves Enter to the
    // grid.
    if (HasVarSet() || (key != Qt::Key_Return && key != Qt::Key_Enter) || row < 1)
        return;
    // Indexed by the current column, 0 to 5, so it needs one entry for each column before
    // COL_COMMENT. Enter on the name (1) goes to the type (3), and the type goes to the comment
    // (6), passing the initial value and retain columns, which SetPOUType hides for kinds other
    // than POU_FB.
    static constexpr int kNextColumn[] = {1, 3, 3, 6, 5, 6};
    if (col < COL_COMMENT) {
        m_pGrid->Select(row, kNextColumn[col]);
    } else {
        // Enter on the comment goes to the name in the next row, appending that row first when the
        // current one is the last.
        if (row == last)
            OnAppendVar();
        if (row + 1 < m_pGrid->Rows())
            m_pGrid->Select(row + 1, COL_NAME);
    }
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
    key = 0;
}

void CLVTView::OnDblClick() {
    if (!IsEditable())
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row < 1 || col < 1)
        return;
    // The item model has an undo history in the grid, so the cell is edited in place, except in
    // the IO column.
    if (!HasVarSet()) {
        if (col != COL_IO && m_pGrid->Editable() != CVSFlexGrid::EditNone)
            m_pGrid->EditCell();
        return;
    }
    if (m_pGrid->Editable() != CVSFlexGrid::EditNone) {
        m_pGrid->EditCell();
        return;
    }
    // An initial value cell that the edit rule has closed to typing opens EditVarInitValues
    // instead.
    if (col == COL_INIT)
        EditVarInitValues(row);
}

void CLVTView::OnGridMouseDown(int button, int shift, int x, int y) {
    CTableView::OnGridMouseDown(button, shift, x, y);
    // A left click on the header drops the row selection, after the base class has handled the
    // click.
    if (button == 1 && IsEditable() && m_pGrid->MouseRow() == 0)
        ClearRowSelection();
}

// Keeps the column, unlike Enter in OnKeyDown, and serves both models. The second row test covers
// an append that added no row.
void CLVTView::OnNextLine() {
    if (!IsEditable())
        return;
    const int row = m_pGrid->Row();
    const int col = m_pGrid->Col();
    if (row == m_pGrid->Rows() - 1)
        OnAppendVar();
    if (row + 1 < m_pGrid->Rows())
        m_pGrid->Select(row + 1, col);
    m_pGrid->SetSelectionMode(CVSFlexGrid::SelectionFree);
}

void CLVTView::OnInsertVar() {
    if (!IsEditable())
        return;
    if (HasVarSet()) {
        // With the header current, Row() is 0 and the new variable goes to row 1, the first
        // variable row.
        InsertVar(std::max(m_pGrid->Row(), 1));
    } else {
        InsertItem();
    }
}

void CLVTView::OnDeleteVars() {
    if (!IsEditable())
        return;
    if (HasVarSet()) {
        // Asked here too, because a direct call does not pass through the command's enable rule.
        if (CanDeleteVars())
            DeleteVars();
    } else {
        DeleteItems();
    }
}

void CLVTView::OnAppendVar() {
    if (!IsEditable())
        return;
    if (HasVarSet())
        AppendVar();
    else
        AppendItem();
}

// There is no IsEditable test, so variables can be copied from a pane that is locked or
// monitoring.
void CLVTView::OnCopy() {
    if (m_pGrid->IsEditing() || !HasVarSet()) {
        Copy();
        return;
    }
    CopyVars();
}

void CLVTView::OnCut() {
    if (m_pGrid->IsEditing() || !HasVarSet()) {
        Cut();
        return;
    }
    // The test comes before the copy so that a refused cut leaves the clipboard as it was; the
    // copy comes before the deletion, which takes away the rows to be copied.
    if (!CanDeleteVars())
        return;
    CopyVars();
    DeleteVars();
}

void CLVTView::OnPaste() {
    // An open cell editor takes the paste as text, before any rule about rows is asked.
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditPaste();
        return;
    }
    if (!IsEditable())
        return;
    if (HasVarSet())
        PasteVars();
    else
        PasteItems();
}

// Pairs each command with its enable rule. The rules are evaluated when the state is asked for, so
// they follow the model and the locks without registering again.
void CLVTView::RegisterLVTCommands() {
    const auto editable = [this](CCmdUI& ui) { ui.Enable(IsEditable()); };
    const auto setEditable = [this](CCmdUI& ui) { ui.Enable(IsEditable() && HasVarSet()); };
    OnCommand(
        ID_INSERT_VAR, [this](int) { OnInsertVar(); }, editable);
    OnCommand(
        ID_DELETE_VARS, [this](int) { OnDeleteVars(); },
        [this](CCmdUI& ui) { ui.Enable(IsEditable() && (!HasVarSet() || CanDeleteVars())); });
    OnCommand(
        ID_APPEND_VAR, [this](int) { OnAppendVar(); }, editable);
    OnCommand(
        ID_MOVE_UP, [this](int) { OnMoveVar(true); }, setEditable);
    OnCommand(
        ID_MOVE_DOWN, [this](int) { OnMoveVar(false); }, setEditable);
    OnCommand(
        ID_ORDER_BY_IO, [this](int) { OnOrderByIo(); }, setEditable);
    // Stricter than IsEditable: with monitoring and online edit both on, cells can be edited but
    // an import stays disabled.
    OnCommand(
        ID_IMPORT, [this](int) { ImportCsv(); },
        [this](CCmdUI& ui) { ui.Enable(IsEditable() && HasVarSet() && !m_nOnlineEdit); });
    OnCommand(
        ID_EXPORT, [this](int) { ExportCsv(); }, setEditable);
    OnCommand(
        ID_EDIT_COPY, [this](int) { OnCopy(); },
        [this](CCmdUI& ui) {
            if (m_pGrid->IsEditing() || !HasVarSet()) {
                ui.Enable(m_pGrid->IsEditing() ||
                          (m_pGrid->Row() >= 1 && m_pGrid->Col() >= 1 && IsEditable()));
                return;
            }
            // Only the result counts here; the row numbers are required by the call.
            int first = 0, last = 0;
            ui.Enable(!m_bCompare && SelectedVarRows(first, last));
        });
    OnCommand(
        ID_EDIT_CUT, [this](int) { OnCut(); },
        [this](CCmdUI& ui) {
            ui.Enable(m_pGrid->IsEditing() || (IsEditable() && (!HasVarSet() || CanDeleteVars())));
        });
    OnCommand(
        ID_EDIT_PASTE, [this](int) { OnPaste(); },
        [this](CCmdUI& ui) {
            if (m_pGrid->IsEditing()) {
                ui.Enable(true);
                return;
            }
            // The item model needs a current cell below the header and right of the address
            // column, plus one of the two clip formats on the clipboard.
            ui.Enable(IsEditable() &&
                      (HasVarSet() ? CanPasteVars()
                                   : m_pGrid->Row() >= 1 && m_pGrid->Col() >= 1 &&
                                         ClipboardHasFormat(GetClipFormat(), GetClipFormatAlt())));
        });
    // Variables of a set are not cleared by this command unless a cell editor is open; they are
    // removed through ID_DELETE_VARS.
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { Clear(); },
        [this](CCmdUI& ui) { ui.Enable(m_pGrid->IsEditing() || (!HasVarSet() && HasDeletableSelection())); });
    // A pane without a document still passes this rule, which is why the print handlers test the
    // document again.
    const auto printable = [this](CCmdUI& ui) {
        const CMDIDocBase* doc = GetDoc();
        ui.Enable(!m_bCompare && !(doc && doc->IsLocked()));
    };
    OnCommand(
        ID_FILE_PRINT,
        [this](int) {
            if (CMDIDocBase* doc = GetDoc())
                doc->Print();
        },
        printable);
    OnCommand(
        ID_FILE_PRINT_PREVIEW,
        [this](int) {
            if (CMDIDocBase* doc = GetDoc())
                doc->PrintPreview();
        },
        printable);
    OnCommandUpdate(ID_EDIT_SELECT_ALL, printable);
    OnCommandUpdate(ID_FILE_SAVE, [this](CCmdUI& ui) {
        const CMDIDocBase* doc = GetDoc();
        ui.Enable(doc && doc->NeedsSave());
    });
    OnCommand(
        ID_NEXT_LINE, [this](int) { OnNextLine(); }, [](CCmdUI& ui) { ui.Enable(true); });
    // The frame's cursor commands reach the grid as keys.
    for (const auto& [command, key] :
         {std::pair{32956, int(Qt::Key_Up)}, std::pair{32957, int(Qt::Key_Left)},
          std::pair{32958, int(Qt::Key_Right)}, std::pair{33042, int(Qt::Key_Home)},
          std::pair{33044, int(Qt::Key_Home)}, std::pair{33043, int(Qt::Key_End)},
          std::pair{33045, int(Qt::Key_End)}}) {
        // The key is captured by value, since the loop variable is gone by the time the command
        // runs.
        OnCommand(
            command,
            [this, key](int) {
                // sendEvent delivers before it returns, so the event may live on the stack; a
                // posted event would have to be allocated.
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(m_pGrid, &press);
            },
            [](CCmdUI& ui) { ui.Enable(true); });
    }
    // One handler serves both commands and takes the direction from the command number it
    // receives.
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF})
        OnCommand(
            id, [this](int which) { StepToDifference(which == ID_NEXT_DIFF); },
            [](CCmdUI& ui) { ui.Enable(true); });
    OnCommandUpdate(ID_CLOSE_COMPARE, [this](CCmdUI& ui) { ui.Enable(m_bCompare); });
}

// The popup belongs to the loaded menu, so the unique_ptr has to keep that menu alive until
// tracking has returned.
void CLVTView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_bCompare)
        return;
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_LVT_MENU);
    if (QMenu* popup = GetTemplatePopupMenu(menu.get()))
        TrackContextMenu(*popup, event->globalPos(), this);
}

// The factory yields a pane with no list and no kind; it shows just its header until SetLVTList
// and SetPOUType have been called.
void RegisterLVTView() {
    RegisterViewClass(kLVTViewClass, [] { return new CLVTView; });
}

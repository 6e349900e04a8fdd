// The user variable table view: its commands (variables in and out, clipboard, clear, fill down, address
// assignment, folding, differences) with their update rules, and its context menu.
#include "ladrion/tables/customvarview.h"

#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"
#include "ladrion/tables/customvardoc.h"
#include "ladrion/tables/varaddressrule.h"
#include "ladrion/tables/vartypechange.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>

namespace {

// The fields are text key, command id, separator flag and submenu entries.
MenuItem Command(const char* key, int command) {
    return {QString::fromLatin1(key), command, false, {}};
}
MenuItem Separator() {
    return {{}, 0, true, {}};
}

// The columns fill down accepts. Each needs its own case in the switch of OnFillDown, because a
// column without one falls to the default there and no row changes.
constexpr int kFillColumns[] = {CCustomVarView::COL_TYPE,   CCustomVarView::COL_INIT,
                                CCustomVarView::COL_RETAIN, CCustomVarView::COL_ATTRIBUTE,
                                CCustomVarView::COL_NEW,    CCustomVarView::COL_COMMENT};

// The fill columns a member row can take. Type, retain and attribute are filled on the top-level
// variable only.
bool IsMemberColumn(int col) {
    return col == CCustomVarView::COL_INIT || col == CCustomVarView::COL_NEW ||
           col == CCustomVarView::COL_COMMENT;
}

// Width in words or bits of a variable in an address assignment.
int AssignWidth(const CVarItem& var) {
    // DINT and REAL take two words, the other word types one word and a BOOL one bit, so INT,
    // DINT, INT gives 1, 2, 1.
    return var.m_nDataType == VAR_TYPE_DINT || var.m_nDataType == VAR_TYPE_REAL ? 2 : 1;
}

// Relies on the order of the type constants: everything numbered from INT to REAL counts as a word
// type, and BOOL has to stay outside that range.
bool IsWordType(int type) {
    return type >= VAR_TYPE_INT && type <= VAR_TYPE_REAL;
}

} // namespace

// The commands sit one level down, inside a single popup entry, because contextMenuEvent takes the
// popup out of the loaded template and shows that.
void RegisterCustomVarMenus() {
    SetMenuItems(CCustomVarView::IDR_CONTEXT_MENU, {{u"Table"_qs,
                                                     0,
                                                     false,
                                                     {Command("200039", CTableView::ID_EDIT_CUT),
                                                      Command("200040", CTableView::ID_EDIT_COPY),
                                                      Command("200041", CTableView::ID_EDIT_PASTE),
                                                      Command("200042", CTableView::ID_EDIT_CLEAR),
                                                      Command("200043", CTableView::ID_EDIT_SELECT_ALL),
                                                      Separator(),
                                                      Command("200045", CCustomVarView::ID_INSERT_VAR),
                                                      Command("200046", CCustomVarView::ID_DELETE_VAR),
                                                      Command("200049", CCustomVarView::ID_ADD_VAR),
                                                      Separator(),
                                                      Command("200178", CCustomVarView::ID_FILL_DOWN),
                                                      Command("200199", CCustomVarView::ID_ASSIGN_ADDRESSES),
                                                      Command("1068", CCustomVarView::ID_FOLD_ALL),
                                                      Command("211412", CCustomVarView::ID_COPY_NAME),
                                                      Separator(),
                                                      Command("200140", CCustomVarView::ID_WRITE_SELECTED),
                                                      Command("200141", CCustomVarView::ID_WRITE_ALL),
                                                      Command("200179", CCustomVarView::ID_READ_ONCE),
                                                      Separator(),
                                                      Command("200150", CCustomVarView::ID_IMPORT),
                                                      Command("200151", CCustomVarView::ID_EXPORT),
                                                      Command("200201", CCustomVarView::ID_EXPORT_HMI)}}});
}

// Pairs each command with the rule that enables it. Fill down and address assignment call the same
// Can function in the rule and again in the handler, so a change to the condition belongs in that
// function.
void CCustomVarView::RegisterCustomVarCommands() {
    const auto notCompare = [this](CCmdUI& ui) { ui.Enable(!m_bCompare); };
    const auto always = [](CCmdUI& ui) { ui.Enable(true); };
    const auto editing = [this] { return m_pGrid->IsEditing(); };
    OnCommand(
        ID_INSERT_VAR, [this](int) { OnInsertVar(); }, notCompare);
    OnCommand(
        ID_ADD_VAR, [this](int) { OnAddVar(); }, notCompare);
    // Delete and cut: while online only variables made since.
    const auto deleteRule = [this, editing](CCmdUI& ui) {
        int first = 0, last = 0, firstCol = 0, lastCol = 0;
        bool enable = !m_bCompare && SelectedItemRows(first, last, firstCol, lastCol);
        // The list is empty unless the selection is usable and the table is online, so offline the
        // loop never runs. Online, one older variable among three selected ones is enough to
        // disable the command.
        for (CVarItem* var : enable&& m_bOnline ? TopLevelVars(first, last) : std::vector<CVarItem*>{})
            enable = enable && var->m_bNew;
        ui.Enable(editing() || enable);
    };
    OnCommand(
        ID_DELETE_VAR, [this](int) { OnDeleteVar(); }, deleteRule);
    OnCommand(
        ID_EDIT_COPY, [this](int) { OnCopy(); },
        [this, editing](CCmdUI& ui) {
            int first = 0, last = 0, firstCol = 0, lastCol = 0;
            // An open cell editor takes the command for its own text, as OnCopy does, so the row
            // selection does not matter then.
            ui.Enable(editing() || (!m_bCompare && SelectedItemRows(first, last, firstCol, lastCol)));
        });
    OnCommand(
        ID_EDIT_CUT, [this](int) { OnCut(); }, deleteRule);
    OnCommand(
        ID_EDIT_PASTE, [this](int) { OnPaste(); },
        [this, editing](CCmdUI& ui) {
            // Without an open editor, paste needs a current row below the header and variables in
            // the clipboard in the table's own format; plain text does not enable it.
            ui.Enable(editing() || (!m_bCompare && m_pGrid->Row() >= 1 &&
                                    ClipboardHasFormat(CCustomVarData::m_ClipFormatVar, QString())));
        });
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { OnClear(); },
        [this, editing](CCmdUI& ui) { ui.Enable(editing() || !m_bCompare); });
    OnCommandUpdate(ID_EDIT_SELECT_ALL, notCompare);
    OnCommandUpdate(ID_FILE_PRINT, notCompare);
    OnCommandUpdate(ID_FILE_PRINT_PREVIEW, notCompare);
    OnCommand(
        ID_FILL_DOWN, [this](int) { OnFillDown(); }, [this](CCmdUI& ui) { ui.Enable(CanFillDown()); });
    OnCommand(
        ID_ASSIGN_ADDRESSES, [this](int) { OnAssignAddresses(); },
        [this](CCmdUI& ui) { ui.Enable(CanAssignAddresses()); });
    OnCommand(
        ID_FOLD_ALL, [this](int) { OnFoldAll(); }, always);
    OnCommand(
        ID_COPY_NAME, [this](int) { OnCopyName(); }, always);
    // Import replaces the whole set, so it is barred online as well as in a compare. ImportCsv
    // tests both flags again.
    OnCommand(
        ID_IMPORT, [this](int) { ImportCsv(); },
        [this](CCmdUI& ui) { ui.Enable(!m_bOnline && !m_bCompare); });
    OnCommand(
        ID_EXPORT, [this](int) { ExportCsv(); }, always);
    OnCommand(
        ID_EXPORT_HMI, [this](int) { ExportForHmi(); }, always);
    OnCommandUpdate(ID_CLOSE_COMPARE, [this](CCmdUI& ui) { ui.Enable(m_bCompare); });
    // Both ids share one handler, which tells the direction from the id it is passed.
    for (const int id : {ID_PREV_DIFF, ID_NEXT_DIFF})
        OnCommand(
            id, [this](int which) { StepToDifference(which == ID_NEXT_DIFF); }, always);
}

void CCustomVarView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_bCompare)
        return;
    // Ending the cell edit first makes cut, copy, paste and clear in the menu act on the selected
    // rows instead of on the editor's text.
    m_pGrid->FinishEditing();
    // The popup belongs to this menu, so the menu has to live until TrackContextMenu is done.
    std::unique_ptr<QMenu> menu = LoadMenu(IDR_CONTEXT_MENU);
    if (QMenu* popup = GetTemplatePopupMenu(menu.get()))
        TrackContextMenu(*popup, event->globalPos(), this);
}

// Clamps the selection to the rows that hold an item, 1 to m_rows.size(). With 5 items, a
// selection of rows 0 to 7 becomes 1 to 5, while row 6 alone becomes 6 to 5 and gives false. The
// columns are passed on unclamped.
bool CCustomVarView::SelectedItemRows(int& firstRow, int& lastRow, int& firstCol, int& lastCol) {
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, int(m_rows.size()));
    return firstRow <= lastRow;
}

// Here index is the place in the variable set, -1 meaning the end, and row the grid row for the
// same place; the caller has to keep the two in agreement. With 5 item rows between the header and
// the last grid row, Rows() is 7, so OnAddVar passes row 6 and the item becomes entry 5 of m_rows.
void CCustomVarView::InsertNewVar(int index, int row) {
    CCustomVarData* set = GetVarData();
    if (!set)
        return;
    CVarItem* var = set->AddVar(CollectVarNamesForCopy(u"Var"_qs), index);
    var->UpdateSizeAndOffsetNew();
    var->UpdateAllName(QString());
    m_pGrid->InsertRow(row);
    m_pGrid->SetRowOutlineLevel(row, 0);
    m_pGrid->SetIsSubtotal(row, true);
    // m_rows has no entry for the header, so grid row 1 is entry 0. FillRow gets only a row
    // number, so the item has to be in place before it is called.
    m_rows.insert(m_rows.begin() + (row - 1), var);
    FillRow(row);
    // The rows below have moved down by one and still show their old numbers.
    for (int below = row + 1; below < m_pGrid->Rows(); ++below)
        m_pGrid->SetTextMatrix(below, COL_ROW, QString::number(below));
    m_pGrid->SetRow(row);
    // Keeps the cursor out of column 0.
    m_pGrid->SetCol(std::max(m_pGrid->Col(), 1));
    m_pGrid->ShowCell(row, m_pGrid->Col());
    ApplyEditRule();
    NoteChange();
}

// Inserts above the variable that holds the cursor. From a member row the new variable goes above
// the owner, never between its members; where no variable is found, it is appended.
void CCustomVarView::OnInsertVar() {
    const int top = TopLevelRow(std::max(m_pGrid->Row(), 1));
    if (top < 1) {
        OnAddVar();
        return;
    }
    InsertNewVar(TopLevelIndex(top), top);
}

void CCustomVarView::OnAddVar() {
    InsertNewVar(-1, m_pGrid->Rows() - 1);
}

// Works on whole variables: both ends of the selection are mapped to their top-level variable, so
// a selected member row stands for the variable it belongs to.
void CCustomVarView::OnDeleteVar() {
    CCustomVarData* set = GetVarData();
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    if (!set || !SelectedItemRows(first, last, firstCol, lastCol))
        return;
    const int from = TopLevelIndex(first);
    // Goes from the back so that the indexes still to be deleted do not shift: 2 to 4 is deleted
    // as 4, 3, 2. A start index of -1 deletes nothing.
    for (int i = TopLevelIndex(last); i >= from && from >= 0; --i)
        set->DeleteVar(i);
    // m_rows still points to the deleted variables, so the rows have to be rebuilt before anything
    // else uses them.
    Reload();
    NoteChange();
}

void CCustomVarView::OnCopy() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCopy();
        return;
    }
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    if (!SelectedItemRows(first, last, firstCol, lastCol))
        return;
    // Copies go into a set of their own, which leaves the table's variables untouched and frees
    // the copies on return.
    CCustomVarData scratch;
    for (int row = first; row <= last; ++row) {
        if (!IsMemberRow(row))
            scratch.InsertVar(RowItem(row)->Copy(1));
    }
    if (!scratch.CopyToClip(CCustomVarData::m_ClipFormatVar))
        platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
}

void CCustomVarView::OnCut() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCut();
        return;
    }
    OnCopy();
    OnDeleteVar();
}

void CCustomVarView::OnPaste() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditPaste();
        return;
    }
    CCustomVarData* set = GetVarData();
    if (!set)
        return;
    // Read whole into a scratch set first: a block that does not read leaves the table as it was.
    CCustomVarData pasted;
    if (!pasted.PasteFromClip(CCustomVarData::m_ClipFormatVar)) {
        platform::MessageBoxByKey(u"210576"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return;
    }
    // Collected once and extended with each pasted name, so that two pasted variables of the same
    // name also end up with different ones.
    QStringList used;
    CollectGlobalVarNames(used, true);
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    // Pasted variables go above the first selected one, or to the end when no item row is
    // selected.
    int index = SelectedItemRows(first, last, firstCol, lastCol) ? TopLevelIndex(first) : -1;
    while (pasted.GetCount() > 0) {
        std::unique_ptr<CVarItem> var = pasted.GetAt(0)->Copy(1);
        pasted.DeleteVar(0);
        var->m_strName = MakeUniqueName(var->m_strName, used, true);
        // Counts as made since going online, which lets the delete rule accept the variable while
        // online.
        var->m_bNew = 1;
        used << var->m_strName;
        set->InsertVar(std::move(var), index);
        // Keeps the order of the block: from index 2, three variables land at 2, 3 and 4, where a
        // fixed index would reverse them. An index of -1 stays as it is, since each variable is
        // then appended.
        if (index >= 0)
            ++index;
    }
    Reload();
    NoteChange();
}

// Empties only the new value and the address columns, and only where the selection covers them;
// other selected columns keep their content. With a cell editor open, the command goes to the
// editor.
void CCustomVarView::OnClear() {
    if (m_pGrid->IsEditing()) {
        Clear();
        return;
    }
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    if (m_bCompare || !SelectedItemRows(first, last, firstCol, lastCol))
        return;
    bool changed = false;
    if (firstCol <= COL_NEW && COL_NEW <= lastCol) {
        for (int row = first; row <= last; ++row) {
            CVarItem* item = RowItem(row);
            changed = changed || !item->m_strNewValue.isEmpty();
            item->m_strNewValue.clear();
            m_pGrid->SetTextMatrix(row, COL_NEW, QString());
        }
    }
    if (firstCol <= COL_ADDRESS && COL_ADDRESS <= lastCol) {
        for (int row = first; row <= last; ++row) {
            CVarItem* item = RowItem(row);
            // Member rows have no address of their own to clear, and skipping empty ones keeps an
            // unchanged table from being marked modified.
            if (IsMemberRow(row) || item->m_strAddress.isEmpty())
                continue;
            item->m_strAddress.clear();
            // What is derived from the address is brought up to date only after the text is
            // cleared.
            item->UpdateElem(theApp.GetHardwareDobrin());
            item->UpdateAddrNew(kNoElemAddress);
            changed = true;
            // The member rows below show no element any more.
            for (int member = row; member < m_pGrid->Rows() - 1 && TopLevelRow(member) == row; ++member)
                m_pGrid->SetTextMatrix(member, COL_ADDRESS, QString());
        }
    }
    if (!changed)
        return;
    if (CCustomVarDoc* doc = GetCustomVarDoc()) {
        doc->SetModifiedFlag(true);
        doc->UpdateTitle();
    }
}

// Needs one single column, at least two item rows and a column from kFillColumns.
bool CCustomVarView::CanFillDown() {
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    return !m_bCompare && SelectedItemRows(first, last, firstCol, lastCol) && firstCol == lastCol &&
           last > first &&
           std::find(std::begin(kFillColumns), std::end(kFillColumns), firstCol) != std::end(kFillColumns);
}

void CCustomVarView::OnFillDown() {
    if (!CanFillDown())
        return;
    int first = 0, last = 0, col = 0, lastCol = 0;
    SelectedItemRows(first, last, col, lastCol);
    const CVarItem* source = RowItem(first);
    const QString text = m_pGrid->TextMatrix(first, col);
    bool changed = false;
    bool reload = false;
    for (int row = first + 1; row <= last; ++row) {
        CVarItem* item = RowItem(row);
        // Member rows take only the columns of IsMemberColumn. Online, a variable that is not new
        // takes nothing but a new value.
        if ((IsMemberRow(row) && !IsMemberColumn(col)) || (m_bOnline && !item->m_bNew && col != COL_NEW))
            continue;
        // Filling the type skips rows that already have it, while initial and new values need it
        // equal, since a value of one type need not fit another.
        const bool sameType = item->GetDataTypeName() == source->GetDataTypeName();
        // In the cases below, continue moves on to the next row and so skips the cell text and the
        // changed flag; break leads to both.
        switch (col) {
        case COL_TYPE:
            if (sameType)
                continue;
            TakeVarType(*item, *source, GetStructData());
            // Values held under the old type do not carry over to the new one.
            item->m_strCurValue.clear();
            item->m_strNewValue.clear();
            reload = true;
            break;
        case COL_INIT:
            if (!sameType)
                continue;
            // The initial value is kept as integer, floating point and text, and all three have to
            // be copied together to agree.
            item->m_nInitVal = source->m_nInitVal;
            item->m_dInitVal = source->m_dInitVal;
            item->m_strInitVal = source->m_strInitVal;
            break;
        case COL_RETAIN:
            // A variable with an element address does not take the retain setting;
            // OnAssignAddresses and ImportRows likewise set it to 0 when they give an address.
            if (!item->m_strAddress.isEmpty())
                continue;
            item->m_bRetain = source->m_bRetain;
            break;
        case COL_ATTRIBUTE:
            item->m_bAttribute = source->m_bAttribute;
            break;
        case COL_NEW:
            // A value the variable refuses leaves the row as it was.
            if (!sameType || !item->SetNewVal(text))
                continue;
            break;
        case COL_COMMENT:
            item->SetRemark(text);
            break;
        default:
            continue;
        }
        m_pGrid->SetTextMatrix(row, col, text);
        changed = true;
    }
    if (!changed)
        return;
    // Filling new values does not alter the variables themselves, so the flag is false for that
    // column.
    NoteChange(col != COL_NEW);
    // Left until the loop is done, because it rebuilds the rows the loop walks through by number.
    if (reload)
        Reload();
}

// The first selected row has to be a top-level variable with an address and a type from BOOL to
// REAL. One fitting variable below it is enough, as OnAssignAddresses skips the others.
bool CCustomVarView::CanAssignAddresses() {
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    if (m_bCompare || !SelectedItemRows(first, last, firstCol, lastCol) || firstCol != COL_ADDRESS ||
        lastCol != COL_ADDRESS || IsMemberRow(first))
        return false;
    const CVarItem* head = RowItem(first);
    if (head->m_strAddress.isEmpty() || head->m_nDataType < VAR_TYPE_BOOL ||
        head->m_nDataType > VAR_TYPE_REAL)
        return false;
    for (int row = first + 1; row <= last; ++row) {
        const CVarItem* item = RowItem(row);
        // Below an INT, a DINT or REAL also fits, since all of them count in words; below a BOOL
        // only another BOOL does.
        if (!IsMemberRow(row) && (item->m_nDataType == head->m_nDataType ||
                                  (IsWordType(head->m_nDataType) && IsWordType(item->m_nDataType))))
            return true;
    }
    return false;
}

void CCustomVarView::OnAssignAddresses() {
    if (!CanAssignAddresses())
        return;
    int first = 0, last = 0, firstCol = 0, lastCol = 0;
    SelectedItemRows(first, last, firstCol, lastCol);
    const CVarItem* head = RowItem(first);
    std::vector<int> rows;
    // The widths start with the head, the rows only with the first variable after it: INT, DINT,
    // INT gives three widths and two rows. The addresses returned are matched to the rows by
    // index.
    std::vector<int> widths = {AssignWidth(*head)};
    for (int row = first + 1; row <= last; ++row) {
        const CVarItem* item = RowItem(row);
        if (IsMemberRow(row) || (item->m_nDataType != head->m_nDataType &&
                                 (head->m_nDataType == VAR_TYPE_BOOL || !IsWordType(item->m_nDataType))))
            continue;
        rows.push_back(row);
        widths.push_back(AssignWidth(*item));
    }
    const QStringList addresses =
        AssignConsecutiveAddresses(head->m_strAddress, widths, theApp.GetHardwareDobrin());
    // Runs over the addresses, not the rows, so with a shorter result only the first variables get
    // one.
    for (int i = 0; i < addresses.size(); ++i) {
        CVarItem* item = RowItem(rows[i]);
        item->m_strAddress = addresses[i];
        // An addressed variable does not keep its own retain setting.
        item->m_bRetain = 0;
        item->UpdateElem(theApp.GetHardwareDobrin());
        FillRow(rows[i]);
    }
    if (!addresses.isEmpty())
        NoteChange();
}

void CCustomVarView::OnFoldAll() {
    for (int row = 1; row <= int(m_rows.size()); ++row) {
        if (m_pGrid->RowOutlineLevel(row) != 0)
            continue;
        m_pGrid->SetIsCollapsed(row, CVSFlexGrid::OutlineCollapsed);
        // The fold state is stored in the variable too, since the grid row goes away on a reload.
        m_rows[row - 1]->m_nFoldState = CVSFlexGrid::OutlineCollapsed;
    }
}

void CCustomVarView::OnCopyName() {
    // For a row without an item the pointer is null and the clipboard stays as it was. On a member
    // row this is the member's own name, not the dotted path.
    const CVarItem* item = RowItem(m_pGrid->Row());
    if (item && g_WaitClipboardOpen(this))
        QGuiApplication::clipboard()->setText(item->m_strName);
}

// The global variable table view: its commands (rows, paste, address fill) and menus.
#include "ladrion/tables/gvtview.h"

#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gridcommand.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elemoperandcheck.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

#include <QLineEdit>

namespace {

// CheckAndFormatElemAddr's class of a plain element address (register and number).
constexpr int kPlainElementClass = 2;

// The table's own commands: rows, address fill and the CSV exchange.
std::vector<MenuItem> RowItems() {
    // Both the menu bar and the context menu are built from this list, so an entry added here
    // appears in both.
    return {MenuCommand("200045", CGVTView::ID_INSERT_ROW),
            MenuCommand("200046", CGVTView::ID_DELETE_ROWS),
            MenuCommand("200049", CGVTView::ID_APPEND_ROW),
            MenuSeparator(),
            MenuCommand("200145", CGVTView::ID_FILL_STEP1),
            MenuCommand("200146", CGVTView::ID_FILL_STEP2),
            MenuSeparator(),
            MenuCommand("200150", CGVTView::ID_IMPORT),
            MenuCommand("200151", CGVTView::ID_EXPORT)};
}

// The context menu: the editing commands first.
std::vector<MenuItem> TableItems() {
    std::vector<MenuItem> items = {MenuCommand("200037", CTableView::ID_EDIT_UNDO),
                                   MenuCommand("200038", CTableView::ID_EDIT_REDO),
                                   MenuSeparator(),
                                   MenuCommand("200039", CTableView::ID_EDIT_CUT),
                                   MenuCommand("200040", CTableView::ID_EDIT_COPY),
                                   MenuCommand("200041", CTableView::ID_EDIT_PASTE),
                                   MenuCommand("200042", CTableView::ID_EDIT_CLEAR),
                                   MenuCommand("200043", CTableView::ID_EDIT_SELECT_ALL),
                                   MenuSeparator()};
    for (MenuItem& item : RowItems())
        items.push_back(std::move(item));
    // The local variable pane shares the menu: its moves and ordering (disabled here).
    items.push_back(MenuSeparator());
    for (const auto& [key, command] :
         {std::pair{"200147", 33213}, std::pair{"200148", 33214}, std::pair{"200149", 33212}})
        items.push_back(MenuCommand(key, command));
    return items;
}

} // namespace

void RegisterGVTMenus() {
    // Edit menu additions of the table's menu bar (the frame's Edit menu has the editing commands).
    SetMenuItems(CGVTView::IDR_GVT_MENU, {{u"200002"_qs, 0, false, RowItems()}});
    // The context menu is shared, so entries that are already registered are kept.
    if (!HasMenuItems(CGVTView::IDR_TABLE_MENU))
        SetMenuItems(CGVTView::IDR_TABLE_MENU, {{u"Table"_qs, 0, false, TableItems()}});
}

// Joins each command to its action and to the test that enables it. The tests run when the
// interface asks, not at registration, so they follow the current tab, mode and selection.
void CGVTView::RegisterGVTCommands() {
    const auto onTableTab = [this](CCmdUI& ui) { ui.Enable(m_nCurTab == 0 && IsEditable()); };
    OnCommand(
        ID_INSERT_ROW, [this](int) { OnInsertRow(); }, onTableTab);
    OnCommand(
        ID_DELETE_ROWS, [this](int) { OnDeleteRows(); }, onTableTab);
    OnCommand(
        ID_APPEND_ROW, [this](int) { AppendRecordedRow(); }, onTableTab);
    const auto canFill = [this](CCmdUI& ui) { ui.Enable(CanFillAddresses()); };
    OnCommand(
        ID_FILL_STEP1, [this](int) { FillAddresses(1); }, canFill);
    OnCommand(
        ID_FILL_STEP2, [this](int) { FillAddresses(2); }, canFill);
    // Two ids lead to the same action. Export stays enabled in every mode because it does not need
    // an editable table, unlike import below.
    for (int id : {int(ID_EXPORT_CSV), int(ID_EXPORT)})
        OnCommand(
            id, [this](int) { ExportCsv(); }, [](CCmdUI& ui) { ui.Enable(true); });
    for (int id : {int(ID_IMPORT_CSV), int(ID_IMPORT)})
        OnCommand(
            id, [this](int) { ImportCsv(); }, [this](CCmdUI& ui) { ui.Enable(IsEditable()); });
    // While the in-place editor is open, cut, clear and paste act on its text.
    const auto keepWhileEditing = [this](CCmdUI& ui, bool enabled) {
        // An open editor enables the command whatever the grid's own condition says.
        ui.Enable(m_pGrid->IsEditing() || enabled);
    };
    OnCommand(
        ID_EDIT_PASTE, [this](int) { OnPaste(); },
        [this, keepWhileEditing](CCmdUI& ui) {
            keepWhileEditing(ui, IsEditable() && m_pGrid->Row() >= 1 && m_pGrid->Col() >= 1 &&
                                     ClipboardHasFormat(GetClipFormat(), GetClipFormatAlt()));
        });
    // Cut is limited to the table tab, while clear relies on HasDeletableSelection and can also
    // apply to element tabs.
    OnCommand(
        ID_EDIT_CUT, [this](int) { Cut(); },
        [this, keepWhileEditing](CCmdUI& ui) { keepWhileEditing(ui, m_nCurTab == 0 && IsEditable()); });
    OnCommand(
        ID_EDIT_CLEAR, [this](int) { Clear(); },
        [this, keepWhileEditing](CCmdUI& ui) { keepWhileEditing(ui, HasDeletableSelection()); });
    OnCommandUpdate(ID_STATUS_PANE, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetText(QString());
    });
}

void CGVTView::OnInsertRow() {
    const int row = m_pGrid->Row();
    // With the header or no row current, the new row goes to the top. InsertRow records the
    // command itself.
    InsertRow(row >= 1 ? row : 1);
}

// Deletes the selected rows as one undoable step. The header is cut from the selection first, and
// the old texts are collected in cells while the rows go.
void CGVTView::OnDeleteRows() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    firstRow = std::max(firstRow, 1);
    if (lastRow < firstRow || lastRow >= m_pGrid->Rows())
        return;
    GridRowList rows;
    GridCellEdits cells;
    // Two grid rows mean the header and a single symbol.
    if (m_pGrid->Rows() == 2) {
        // The last row stays; its cells are emptied, and redo empties them again.
        ClearRowCells(1, cells);
        AddGridCommand(CGridCommand::CELLS_CHANGED, {}, std::move(cells));
    } else {
        // Working from the bottom keeps the remaining numbers valid: for rows 3 to 5, removing 5
        // first leaves 3 and 4 in place.
        for (int row = lastRow; row >= firstRow; --row)
            RemoveRecordedRow(row, COL_NAME, COL_COUNT, rows, cells);
        AddGridCommand(CGridCommand::ROWS_DELETED, std::move(rows), std::move(cells));
    }
    // A deleted row may have been the other half of a duplicate, so the remaining rows are checked
    // again.
    CheckAll(-1);
    Refresh(firstRow);
    ClearRowSelection();
}

// The table tab uses the base's deletion. On element tabs the address rows stay, and each selected
// name or comment is emptied and stored by its address.
void CGVTView::DeleteSelection() {
    if (m_nCurTab == 0) {
        CTableView::DeleteSelection();
        return;
    }
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    for (int row = std::max(firstRow, 1); row <= lastRow; ++row) {
        for (int col = std::max(firstCol, 1); col <= lastCol; ++col) {
            // ApplyElementTabEdit drops a text equal to m_strOldText, so each cell's own text has
            // to be set here before it is emptied. Cells that are already empty are skipped.
            m_strOldText = m_pGrid->TextMatrix(row, col);
            if (!CanEditCell(row, col) || m_strOldText.isEmpty())
                continue;
            PrepareCellChange(row, col, 0);
            m_pGrid->SetTextMatrix(row, col, QString());
            OnCellChanged(row, col);
        }
    }
}

void CGVTView::OnPaste() {
    if (!IsEditable())
        return;
    // With the in-place editor open, the paste goes into its text instead of into cells.
    if (QLineEdit* editor = m_pGrid->GetEditor()) {
        editor->paste();
        return;
    }
    const GridCellEdits records = ReadPasteBlock();
    if (records.empty())
        return;
    // Shifts the copied block so that its first record lands on the current row: copied from row 5
    // and pasted at row 2, the offset is -3, and a record of row 7 goes to row 4.
    const int offset = m_pGrid->Row() - records.front().nRow;
    if (m_nCurTab > 0) {
        for (const tagGridCellEdit& record : records) {
            const int row = offset + record.nRow;
            // An element tab takes only the records of the current column, and none that fall
            // outside the existing rows, since its rows are fixed by the address range.
            if (record.nCol != m_pGrid->Col() || row < 1 || row >= m_pGrid->Rows())
                continue;
            // Taken before the cell is overwritten, so that OnCellChanged can see the change.
            m_strOldText = m_pGrid->TextMatrix(row, record.nCol);
            m_pGrid->SetTextMatrix(row, record.nCol, record.strText);
            OnCellChanged(row, record.nCol);
        }
        return;
    }
    WriteCellBuffer(offset);
}

// Filling needs at least two data rows selected in the address column alone, with a plain element
// address in the first as the start.
bool CGVTView::CanFillAddresses() {
    if (m_nCurTab != 0 || !IsEditable())
        return false;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    if (firstCol != COL_ADDRESS || lastCol != COL_ADDRESS || firstRow < 1 || lastRow <= firstRow)
        return false;
    QString text = m_pGrid->TextMatrix(firstRow, COL_ADDRESS);
    int symType = 0;
    // The check may reformat text, but that is a local copy and the cell keeps its own.
    return CheckAndFormatElemAddr(text, nullptr, &symType) && symType == kPlainElementClass;
}

// Continues the first selected address downwards, raising its number by step on each row, and
// records all changed cells as one command.
void CGVTView::FillAddresses(int step) {
    if (!CanFillAddresses())
        return;
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    QString first = m_pGrid->TextMatrix(firstRow, COL_ADDRESS);
    QString letters;
    // Puts the address in its standard form and yields the letters, so that the rest of the string
    // is the number.
    CheckAndFormatElemAddr(first, &letters);
    int offset = g_RegisterAddrLetterCheck(letters, first.mid(letters.size()));
    // Leaving here is harmless to recording, which is switched off only further down.
    if (offset < 0)
        return;
    const bool octal = letters == u"X" || letters == u"Y";
    IHardwareDobrin* hardware = theApp.GetHardwareDobrin();
    m_bRecording = false;
    GridCellEdits changes;
    for (int row = firstRow + 1; row <= lastRow; ++row) {
        offset += step;
        // The number has already advanced, so a rejected address leaves its row unchanged and the
        // following row still gets the next number.
        if (hardware && !hardware->CheckSpecRegister(letters, offset))
            continue;
        // From an offset of 6 with step 1, the X rows become X7, then X10, while D rows become D7,
        // then D8.
        const QString address = (letters + QString::number(offset, octal ? 8 : 10)).toUpper();
        // The old text is read here for undo, before the next line replaces it.
        changes.push_back({COL_ADDRESS, row, address, m_pGrid->TextMatrix(row, COL_ADDRESS)});
        m_pGrid->SetTextMatrix(row, COL_ADDRESS, address);
        AfterCellChange(row, COL_ADDRESS);
    }
    CheckAll(-1);
    // The row list is empty because no rows were appended; the command carries just the cell
    // texts.
    AddGridCommand(CGridCommand::ROWS_FILLED, {}, std::move(changes));
    m_bRecording = true;
}

void CGVTView::ApplySort(int col) {
    // Addresses are ordered by CompareRows, the other columns by the grid's generic sort in the
    // current direction. This moves grid rows only and leaves the list as it was.
    if (col == COL_ADDRESS)
        m_pGrid->Sort(CVSFlexGrid::SortCustom,
                      [this](int row1, int row2) { return CompareRows(row1, row2); });
    else
        m_pGrid->Sort(GetSortDirection() == SORT_ASCENDING ? CVSFlexGrid::SortGenericAscending
                                                           : CVSFlexGrid::SortGenericDescending);
}

// The local variable pane over the items of a main program, subroutine or interrupt routine: every change
// goes through the grid's undo history, the items follow the grid, addresses come from the model's local
// ranges.
#include "ladrion/tables/gridcommand.h"
#include "ladrion/tables/lvtview.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/lvtlist.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/messagebox.h"

namespace {

// Shows the item list in the grid and carries edits back, with grid row r standing for list index
// r - 1 below the header row. A cell edit passes from ItemEditRule, which limits the input and
// saves the old text, to ItemAfterEdit, which updates the item through OnCellChanged and then
// records the step or clears the history. Inserting, appending and removing change the list and
// the grid together, so both must keep the same order and length. Names and addresses are also
// held in lookup maps of the list, which need the old key whenever one changes.
const QColor kErrorColour(125, 0, 0);
const QString kIoChoices = QStringLiteral("IN|IN_OUT|OUT|TEMP");
const QString kTypeChoices = QStringLiteral("BOOL|INT|DINT|REAL");
constexpr int kLeftBottom = 2;

} // namespace

void CLVTView::LoadItems() {
    const bool recording = m_bRecording;
    // Recording is off while the grid is filled, so that loading leaves no undo steps. The former
    // state is put back at the end, since a caller may have switched it off already.
    m_bRecording = false;
    const int count = m_pList->GetSize();
    m_pGrid->SetRedraw(false);
    m_pGrid->SetRows(count + 1);
    if (count > 0)
        m_pGrid->SetRangeAlignment(1, 0, count, COL_RETAIN, kLeftBottom);
    for (int row = 1; row <= count; ++row)
        ShowItemRow(row);
    m_pGrid->SetRedraw(true);
    m_bRecording = recording;
}

void CLVTView::ShowItemRow(int row) {
    if (row < 1 || row > m_pList->GetSize())
        return;
    const CLVTItem* item = m_pList->GetAt(row - 1);
    const quint8 mark = item->GetCompareMark();
    // A placeholder row fills a gap against the other side. Its texts stay empty, but it still
    // gets a row number and its mark's colour.
    const bool placeholder = m_bCompare && (mark & CLVTItem::MARK_PLACEHOLDER);
    const auto text = [placeholder](const QString& value) { return placeholder ? QString() : value; };
    m_pGrid->SetTextMatrix(row, COL_ADDRESS, m_bCompare ? QString::number(row) : item->GetAddress());
    m_pGrid->SetTextMatrix(row, COL_NAME, text(item->GetValueName()));
    m_pGrid->SetTextMatrix(row, COL_IO, text(item->GetIOTypeStr()));
    m_pGrid->SetTextMatrix(row, COL_TYPE, text(item->GetDataTypeStr()));
    m_pGrid->SetTextMatrix(row, COL_COMMENT, text(item->GetComment()));
    m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(item->GetCheckResult()));
    if (m_bCompare) {
        ColourCompareRow(row, mark);
        // Going on would let ShowCellState overwrite the compare colours of the name and comment
        // cells.
        return;
    }
    ShowCellState(row, COL_NAME, item->GetCheckResult());
    ShowCellState(row, COL_COMMENT, item->GetCheckResult());
}

void CLVTView::ShowCellState(int row, int col, int checkBits) {
    // Each of the two columns looks only at its own check bits. Any other column gets mask 0 and
    // is left as it is.
    const int mask = col == COL_NAME ? CHECK_NAME_BITS : col == COL_COMMENT ? CHECK_COMMENT : 0;
    if (!mask || row < 1 || row >= m_pGrid->Rows())
        return;
    const bool faulty = (checkBits & mask) != 0;
    m_pGrid->SetCellFontUnderline(row, col, faulty);
    m_pGrid->SetCellForeColor(row, col, faulty ? kErrorColour : QColor(Qt::black));
}

void CLVTView::ItemEditRule(int row, int col) {
    // ItemAfterEdit puts this text back when the list refuses a new IO class.
    m_strOldText = m_pGrid->TextMatrix(row, col);
    int length = kMaxCellLength;
    // The check column is never edited by hand, and the IO class can be changed only in a
    // subroutine.
    if (col == COL_CHECK || (col == COL_IO && m_nPOUType != CLVTList::POU_SUB)) {
        m_pGrid->SetEditable(CVSFlexGrid::EditNone);
        return;
    }
    if (col == COL_IO)
        m_pGrid->SetComboList(kIoChoices);
    else if (col == COL_TYPE)
        m_pGrid->SetComboList(kTypeChoices);
    else if (col == COL_NAME)
        length = kMaxNameLength;
    else if (col == COL_COMMENT)
        length = kMaxCommentLength;
    m_pGrid->SetEditMaxLength(length);
}

void CLVTView::ItemAfterEdit(int row, int col) {
    if (row > m_pList->GetSize())
        return;
    const QString text = m_pGrid->TextMatrix(row, col);
    // The list is asked before the item changes, so a refusal only has to restore the cell.
    if (col == COL_IO && !m_pList->CanModifyIO(row - 1, text)) {
        m_pGrid->SetTextMatrix(row, col, m_strOldText);
        Message(QStringLiteral("210255"));
        return;
    }
    // The item takes the new text first, because the checks and the address assignment below work
    // on the items and not on the grid.
    OnCellChanged(row, col);
    QString message;
    switch (col) {
    case COL_NAME:
        RecordCellEdit();
        // A new name can create or end a clash with other rows, so the whole list is checked again
        // and not just this row.
        CheckAll(row);
        return;
    case COL_COMMENT:
        RecordCellEdit();
        return;
    case COL_TYPE:
        RecordCellEdit();
        // Addresses are assigned anew from this item's index, as the new type may need a different
        // size.
        m_pList->ReAssignAddress(message, 1, theApp.GetHardwareDobrin(), row - 1);
        break;
    case COL_IO:
        // The change re-orders the table: earlier steps no longer fit it.
        GetHistory().Clear();
        MarkDocModified();
        // The order must be settled before addresses are given out. The index -1 stands for no
        // particular row, since any item may have moved.
        m_pList->ReArrange();
        m_pList->ReAssignAddress(message, 1, theApp.GetHardwareDobrin(), -1);
        break;
    default:
        return;
    }
    // Types and IO classes can alter addresses and order beyond the edited row, so the grid is
    // filled again from the list.
    LoadItems();
    ShowAddressMessage(message);
}

void CLVTView::ShowAddressMessage(const QString& message) const {
    if (!message.isEmpty())
        platform::ShowMessageBox(message, platform::MB_OK | platform::MB_ICONWARNING);
}

void CLVTView::CheckItemName(int row) {
    CLVTItem* item = m_pList->GetAt(row - 1);
    const QString name = m_pGrid->TextMatrix(row, COL_NAME);
    // Clears the name bits except the duplicate bit, then adds the fresh result for this text. The
    // duplicate bit depends on the other names and is left to CheckNameUnique. If the name bits
    // were 7 and the duplicate bit 4, an old result of 5 would first become 4. The comment bit
    // stays as it was.
    const int bits =
        (item->GetCheckResult() & ~(CHECK_NAME_BITS & ~CHECK_NAME_DUPLICATE)) | CheckNameText(name);
    item->SetCheckResult(bits);
    m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(bits));
    // The old name has to be read before the item is renamed, since the name map is updated by the
    // former key.
    const QString oldName = item->GetValueName();
    item->SetValueName(name);
    m_pList->UpdateNameMap(oldName, item);
    ShowCellState(row, COL_NAME, bits);
}

// Copies one cell into its item and flags the variables as changed. It does nothing for the
// header, for rows past the list or when the pane shows a variable set. It records no undo step;
// that is left to the caller.
void CLVTView::OnCellChanged(int row, int col) {
    if (!m_pList || HasVarSet() || row < 1 || row > m_pList->GetSize())
        return;
    CLVTItem* item = m_pList->GetAt(row - 1);
    const QString text = m_pGrid->TextMatrix(row, col);
    switch (col) {
    case COL_ADDRESS: {
        const QString old = item->GetAddress();
        item->SetAddress(text);
        m_pList->UpdateAddrMap(old, item);
        break;
    }
    case COL_NAME:
        CheckItemName(row);
        break;
    case COL_IO:
        item->SetIOTypeStr(text);
        break;
    case COL_TYPE:
        item->SetDataTypeStr(text);
        break;
    case COL_COMMENT:
        item->SetComment(text.left(kMaxCommentLength));
        break;
    case COL_CHECK:
        item->SetCheckResult(text.toInt());
        break;
    default:
        return;
    }
    theApp.SetVarsChanged();
}

// Checks names across the list, assigns addresses and shows both results in the grid. A flag of 1
// or more is a grid row and becomes a list index, so 3 gives 2. Anything below 1 gives -1, as
// DeleteItems asks for after removing rows.
void CLVTView::CheckAll(int flag) {
    if (!m_pList || HasVarSet())
        return;
    m_pList->CheckNameUnique();
    QString message;
    m_pList->ReAssignAddress(message, 1, theApp.GetHardwareDobrin(), flag < 1 ? -1 : flag - 1);
    m_pGrid->SetRedraw(false);
    for (int row = 1; row < m_pGrid->Rows() && row <= m_pList->GetSize(); ++row) {
        const CLVTItem* item = m_pList->GetAt(row - 1);
        m_pGrid->SetTextMatrix(row, COL_NAME, item->GetValueName());
        m_pGrid->SetTextMatrix(row, COL_ADDRESS, item->GetAddress());
        m_pGrid->SetTextMatrix(row, COL_CHECK, QString::number(item->GetCheckResult()));
        ShowCellState(row, COL_NAME, item->GetCheckResult());
        ShowCellState(row, COL_COMMENT, item->GetCheckResult());
    }
    m_pGrid->SetRedraw(true);
    ShowAddressMessage(message);
}

void CLVTView::AppendRows(int count) {
    if (!m_pList || HasVarSet() || count < 1)
        return;
    // The list grows first, because ShowItemRow ignores rows the list does not have. With 3 items
    // the grid has 4 rows; appending 2 makes it 6, and rows 4 and 5 are filled. Whether there is
    // room is for the caller to ask, as AppendItem and PasteItems do.
    m_pList->AddElemToEnd(count);
    const int first = m_pGrid->Rows();
    m_pGrid->SetRows(first + count);
    m_pGrid->SetRangeAlignment(first, 0, first + count - 1, COL_RETAIN, kLeftBottom);
    for (int row = first; row < first + count; ++row)
        ShowItemRow(row);
    theApp.SetVarsChanged();
}

// Removes the item and its grid row together. Unlike InsertRow it records nothing, so a deletion
// that can be undone must be recorded by the caller.
void CLVTView::RemoveRow(int row) {
    if (!m_pList || HasVarSet() || row < 1 || row > m_pList->GetSize())
        return;
    (void)m_pList->RemoveAt(row - 1);
    m_pGrid->RemoveRow(row);
    theApp.SetVarsChanged();
}

void CLVTView::InsertRow(int row) {
    // One row past the last item is accepted, which inserts at the end.
    if (!m_pList || HasVarSet() || row < 1 || row > m_pList->GetSize() + 1)
        return;
    if (m_bRecording)
        AddGridCommand(CGridCommand::ROWS_INSERTED, {row}, {});
    m_pList->AddElemAt(row - 1);
    m_pGrid->InsertRow(row);
    m_pGrid->SetRangeAlignment(row, 0, row, COL_RETAIN, kLeftBottom);
    ShowItemRow(row);
    theApp.SetVarsChanged();
}

// Writes the grid back into the items, the opposite way to ShowItemRow. The address and name are
// read before they are overwritten, because both maps are updated by the old keys. Check results
// are taken from the grid as they stand and not worked out again.
void CLVTView::StoreGridRows() {
    if (!m_pList || HasVarSet())
        return;
    for (int row = 1; row < m_pGrid->Rows() && row <= m_pList->GetSize(); ++row) {
        CLVTItem* item = m_pList->GetAt(row - 1);
        const QString oldAddress = item->GetAddress();
        const QString oldName = item->GetValueName();
        item->SetAddress(m_pGrid->TextMatrix(row, COL_ADDRESS));
        item->SetValueName(m_pGrid->TextMatrix(row, COL_NAME));
        item->SetIOTypeStr(m_pGrid->TextMatrix(row, COL_IO));
        item->SetDataTypeStr(m_pGrid->TextMatrix(row, COL_TYPE));
        item->SetCheckResult(m_pGrid->TextMatrix(row, COL_CHECK).toInt());
        item->SetComment(m_pGrid->TextMatrix(row, COL_COMMENT));
        m_pList->UpdateAddrMap(oldAddress, item);
        m_pList->UpdateNameMap(oldName, item);
    }
}

void CLVTView::InsertItem() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    // The new row goes in at the last selected row and pushes it down. With only the header
    // selected, row 1 is used.
    const int row = std::max(lastRow, 1);
    if (!m_pList->CanInsertLine(row - 1)) {
        Message(QStringLiteral("210255"));
        return;
    }
    InsertRow(std::min(row, m_pList->GetSize() + 1));
}

void CLVTView::AppendItem() {
    if (!m_pList->CanAddLine(1)) {
        Message(QStringLiteral("210254"));
        return;
    }
    AppendRecordedRow();
}

void CLVTView::DeleteItems() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    GetSelection(firstRow, lastRow, firstCol, lastCol);
    firstRow = std::max(firstRow, 1);
    lastRow = std::min(lastRow, m_pList->GetSize());
    if (lastRow < firstRow)
        return;
    GridRowList rows;
    GridCellEdits cells;
    // Going from the bottom up keeps the numbers of the remaining rows valid. For rows 2 to 4,
    // removing row 4 first leaves 2 and 3 where they were.
    for (int row = lastRow; row >= firstRow; --row) {
        if (!m_pList->CanDelLine(row - 1)) {
            // The last variable of its IO class keeps its row: only its cells are emptied.
            ClearRowCells(row, cells);
            continue;
        }
        RemoveRecordedRow(row, 0, COL_COUNT, rows, cells);
    }
    // The whole selection goes into one command, with removed rows and emptied cells together.
    AddGridCommand(CGridCommand::ROWS_DELETED, std::move(rows), std::move(cells));
    CheckAll(-1);
    ClearRowSelection();
}

void CLVTView::PasteItems() {
    const GridCellEdits records = ReadPasteBlock();
    if (records.empty())
        return;
    // The first copied row lands on the current row and the others keep their distance. Rows 3 to
    // 5 pasted at row 7 give offset 4 and last row 9; if the grid ends at row 8, one row is
    // missing. The room is checked before anything is written, so a refusal leaves the table as it
    // was.
    const int offset = m_pGrid->Row() - records.front().nRow;
    int lastRow = 0;
    for (const tagGridCellEdit& record : records)
        lastRow = std::max(lastRow, offset + record.nRow);
    const int missing = lastRow - (m_pGrid->Rows() - 1);
    if (missing > 0 && !m_pList->CanAddLine(missing)) {
        Message(QStringLiteral("210254"));
        return;
    }
    WriteCellBuffer(offset);
}

// The global variable table view: the model side of the grid (rows, checks, stores).
#include "ladrion/tables/gvtview.h"

#include "ladrion/shell/varservices.h"
#include "ladrion/tables/gridcommand.h"

#include "baslet/elements/elemoperandcheck.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "baslet/widgets/flexgrid.h"

namespace {

constexpr Qt::Alignment kLeftCentre = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Gathered anew on each call, so a uniqueness check sees the names as they are at that moment.
QStringList CGVTView::OtherGlobalNames() const {
    QStringList names;
    CollectGlobalVarNames(names, false);
    return names;
}

// The hidden state column holds the bits as decimal text. An empty cell reads as 0, a row without
// faults.
int CGVTView::RowBits(int row) const {
    return m_pGrid->TextMatrix(row, COL_STATE).toInt();
}

// The bits live in two places, the hidden column and the list item, and this keeps them equal. A
// row beyond the list changes the grid alone.
void CGVTView::SetRowBits(int row, int bits) {
    m_pGrid->SetTextMatrix(row, COL_STATE, QString::number(bits));
    if (CGVTList* list = GetList(); list && row >= 1 && row <= list->GetSize())
        list->GetAt(row - 1)->SetCheckResult(bits);
}

void CGVTView::CheckNameCell(int row) {
    CGVTList* list = GetList();
    if (!list || row < 1 || row > list->GetSize())
        return;
    const QString name = m_pGrid->TextMatrix(row, COL_NAME);
    const int own = CHECK_NAME_INVALID | CHECK_NAME_TOO_LONG | CHECK_NAME_RESERVED;
    // Only the faults that the text itself shows are replaced. Other bits stay, such as 0x20 for
    // an invalid address; duplicates are settled later by CheckNameUnique, which needs all rows.
    const int bits = (RowBits(row) & ~own) | CheckNameText(name);
    SetRowBits(row, bits);
    list->SetRowName(row - 1, name);
    ShowCellState(row, COL_NAME, bits);
}

void CGVTView::CheckAddressCell(int row) {
    CGVTList* list = GetList();
    if (!list || row < 1 || row > list->GetSize())
        return;
    const QString text = m_pGrid->TextMatrix(row, COL_ADDRESS).toUpper();
    m_pGrid->SetTextMatrix(row, COL_ADDRESS, text);
    // The duplicate bit survives: 0x30 becomes 0x10 when the new text is valid, and
    // CheckAddressUnique decides about the rest.
    int bits = RowBits(row) & ~CHECK_ADDRESS_INVALID;
    QString stored = text;
    // An empty address is allowed and gets no fault. CheckAndFormatElemAddr rewrites its argument
    // in place, hence the separate copy in stored.
    if (IsLMOrVAddress(text) || (!text.isEmpty() && !CheckAndFormatElemAddr(stored)))
        bits |= CHECK_ADDRESS_INVALID;
    SetRowBits(row, bits);
    // The list keeps the canonical form; the cell shows what was typed until the table loads again.
    list->SetRowAddress(row - 1, stored);
    ShowCellState(row, COL_ADDRESS, bits);
}

void CGVTView::CheckCommentCell(int row) {
    CGVTList* list = GetList();
    if (!list || row < 1 || row > list->GetSize())
        return;
    QString comment = m_pGrid->TextMatrix(row, COL_COMMENT);
    if (comment.size() > kMaxCommentLength)
        comment.truncate(kMaxCommentLength);
    list->GetAt(row - 1)->SetComment(comment);
}

// Stores one changed cell into the model, for edits, pastes and deletions alike. Uniqueness over
// all rows is not checked for the table tab here; callers follow with CheckAll or the list's own
// checks.
void CGVTView::OnCellChanged(int row, int col) {
    if (m_nCurTab > 0) {
        ApplyElementTabEdit(row, col);
        return;
    }
    if (row < 1)
        return;
    switch (col) {
    case COL_NAME:
        CheckNameCell(row);
        break;
    case COL_ADDRESS:
        CheckAddressCell(row);
        break;
    case COL_COMMENT:
        CheckCommentCell(row);
        break;
    default:
        break;
    }
}

// Assigns a name or comment to the row's address instead of to a list row, since grid rows here do
// not match list rows. The caller must have put the cell's previous text into m_strOldText.
void CGVTView::ApplyElementTabEdit(int row, int col) {
    CGVTList* list = GetList();
    if (!list || row < 1)
        return;
    const QString address = m_pGrid->TextMatrix(row, COL_ADDRESS);
    QString text = m_pGrid->TextMatrix(row, col).trimmed();
    // Unchanged text is just written back trimmed, so leaving a cell does not mark the document
    // modified.
    if (text == m_strOldText) {
        m_pGrid->SetTextMatrix(row, col, text);
        return;
    }
    bool stored = false;
    if (col == COL_NAME) {
        stored = list->SetNameByAddress(address, text, CheckNameText(text)) != 0;
        if (stored)
            list->CheckNameUnique(OtherGlobalNames());
        QString name;
        // Read again after the uniqueness check, so that the cell shows a duplicate found just
        // now.
        const int bits = list->GetNameByAddress(address, name);
        ShowCellState(row, COL_NAME, bits);
        ShowAddressBackground(row, !text.isEmpty());
    } else if (col == COL_COMMENT) {
        text.truncate(kMaxCommentLength);
        stored = list->SetCommByAddr(address, text);
        // A comment that the list did not take is removed from the cell as well.
        if (!stored)
            text.clear();
    } else {
        return;
    }
    m_pGrid->SetTextMatrix(row, col, text);
    // Entering the same text again without leaving the cell must count as unchanged.
    m_strOldText = text;
    if (stored)
        MarkDocumentModified();
}

// Repeats the uniqueness checks over the whole table and copies the resulting bits to the grid.
// The flag is ignored, and element tabs are skipped because their rows are not list rows.
void CGVTView::CheckAll(int) {
    CGVTList* list = GetList();
    if (!list || m_nCurTab > 0)
        return;
    list->CheckNameUnique(OtherGlobalNames());
    list->CheckAddressUnique();
    for (int row = 1; row < m_pGrid->Rows() && row <= list->GetSize(); ++row) {
        const int bits = list->GetAt(row - 1)->GetCheckResult();
        m_pGrid->SetTextMatrix(row, COL_STATE, QString::number(bits));
        ShowCellState(row, COL_NAME, bits);
        ShowCellState(row, COL_ADDRESS, bits);
    }
}

void CGVTView::AppendRows(int count) {
    CGVTList* list = GetList();
    if (!list || count < 1)
        return;
    // The list grows first because ShowRow reads the new items. With three symbols the grid has 4
    // rows, so appending two fills grid rows 4 and 5 from list indexes 3 and 4.
    list->AddElemToEnd(count);
    const int first = m_pGrid->Rows();
    m_pGrid->SetRows(first + count);
    m_pGrid->SetRangeAlignment(first, 1, first + count - 1, COL_COUNT - 1, kLeftCentre);
    for (int row = first; row < first + count; ++row)
        ShowRow(row);
    RefreshRowNumbers(first);
}

// Removes the row from list and grid together to keep them parallel. It records nothing and does
// not renumber; that is left to the caller.
void CGVTView::RemoveRow(int row) {
    CGVTList* list = GetList();
    if (!list || row < 1 || row > list->GetSize())
        return;
    (void)list->RemoveAt(row - 1);
    m_pGrid->RemoveRow(row);
}

void CGVTView::InsertRow(int row) {
    CGVTList* list = GetList();
    // One row past the end is accepted: with three symbols, row 4 inserts at list index 3, after
    // the last.
    if (!list || row < 1 || row > list->GetSize() + 1)
        return;
    // With recording off, the insertion leaves the history alone.
    if (m_bRecording)
        AddGridCommand(CGridCommand::ROWS_INSERTED, {row}, {});
    list->InsertElemAt(row - 1);
    m_pGrid->InsertRow(row);
    m_pGrid->SetRangeAlignment(row, 1, row, COL_COUNT - 1, kLeftCentre);
    RefreshRowNumbers(row);
}

void CGVTView::StoreGridRows() {
    CGVTList* list = GetList();
    if (!list || m_nCurTab > 0)
        return;
    for (int row = 1; row < m_pGrid->Rows() && row <= list->GetSize(); ++row) {
        CGVTItem* item = list->GetAt(row - 1);
        // Name and address are kept before the setters overwrite them, because the lookup maps are
        // updated from the old key to the item's new one.
        const QString oldName = item->GetName();
        const QString oldAddress = item->GetAddress();
        item->SetCheckResult(RowBits(row));
        item->SetName(m_pGrid->TextMatrix(row, COL_NAME));
        item->SetAddress(m_pGrid->TextMatrix(row, COL_ADDRESS));
        item->SetComment(m_pGrid->TextMatrix(row, COL_COMMENT));
        list->UpdateNameMap(oldName, item);
        list->UpdateAddrMap(oldAddress, item);
    }
}

// Replaces the whole list by the grid's rows. Each item is added before its row is checked, as the
// cell checks ignore rows beyond the list.
void CGVTView::RebuildListFromGrid() {
    CGVTList* list = GetList();
    if (!list)
        return;
    m_pGrid->SetCols(COL_COUNT);
    list->ReleaseAll();
    for (int row = 1; row < m_pGrid->Rows(); ++row) {
        list->AddElemToEnd(1);
        // The cell checks keep bits they do not own, so an old duplicate mark would survive
        // without this reset. Duplicates are not looked for here.
        m_pGrid->SetTextMatrix(row, COL_STATE, QStringLiteral("0"));
        CheckAddressCell(row);
        CheckCommentCell(row);
        CheckNameCell(row);
    }
}

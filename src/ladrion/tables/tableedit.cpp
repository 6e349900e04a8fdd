// CTableView: copy, cut, paste and clear of the selected cells through the clipboard cell block.
#include "ladrion/tables/tableview.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/widgets/flexgrid.h"
#include "ladrion/tables/gridclipboard.h"
#include "ladrion/tables/gridcommand.h"
#include "platform/exceptions.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>

// While a cell is being edited, the command belongs to the text in the editor. Otherwise the
// selected cells go into m_cellBuffer row by row, and a selection that touches the headers empties
// the buffer but leaves the clipboard alone.
void CTableView::Copy() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCopy();
        return;
    }
    ClearCellBuffer();
    const Range sel = SelectedRange();
    if (sel.firstRow < 1 || sel.firstCol < 1) {
        return;
    }
    for (int row = sel.firstRow; row <= sel.lastRow; ++row) {
        for (int col = sel.firstCol; col <= sel.lastCol; ++col) {
            if (CanCopyColumn(col)) {
                // Records keep the grid's own column and row numbers. The last field, which holds
                // the old text in records of a change, stays empty for a copy.
                m_cellBuffer.push_back(tagGridCellEdit{col, row, m_pGrid->TextMatrix(row, col), QString()});
            }
        }
    }
    CopyToClipboard(GetClipFormatAlt());
}

void CTableView::Cut() {
    if (m_pGrid->IsEditing()) {
        m_pGrid->EditCut();
        return;
    }
    Copy();
    // Copying and deleting follow different rules: a cell that can be copied but not edited
    // reaches the clipboard and keeps its text.
    if (HasDeletableSelection()) {
        DeleteSelection();
    }
}

void CTableView::Clear() {
    if (m_pGrid->IsEditing()) {
        if (QLineEdit* editor = m_pGrid->GetEditor()) {
            // The editor gets a Delete key press as if it had been typed, so it removes its own
            // selection or the character after the cursor.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            QApplication::sendEvent(editor, &press);
        }
        return;
    }
    if (HasDeletableSelection()) {
        DeleteSelection();
    }
}

void CTableView::CopyToClipboard(const QString& format) {
    if (format.isEmpty() || !g_WaitClipboardOpen(this)) {
        return;
    }
    CWaitCursor wait;
    QByteArray block;
    try {
        // The block is built before the clipboard is touched, so when writing it throws, the
        // previous clipboard content remains.
        block = WriteGridCellBlock(m_cellBuffer);
    } catch (const CException&) {
        platform::MessageBoxByKey(QStringLiteral("210576"), platform::MB_OK);
        return;
    }
    auto* data = new QMimeData;
    data->setData(g_ClipboardMimeType(format), block);
    // The clipboard takes ownership of the data object, so it must not be deleted or used after
    // this call.
    QGuiApplication::clipboard()->setMimeData(data);
}

bool CTableView::ClipboardHasFormat(const QString& firstFormat, const QString& secondFormat) const {
    // The wait needs a non-const widget, hence the cast in a const query. A clipboard that cannot
    // be opened counts as not having the format.
    if (!g_WaitClipboardOpen(const_cast<CTableView*>(this))) {
        return false;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return false;
    }
    return (!firstFormat.isEmpty() && data->hasFormat(g_ClipboardMimeType(firstFormat))) ||
           (!secondFormat.isEmpty() && data->hasFormat(g_ClipboardMimeType(secondFormat)));
}

bool CTableView::PasteFromClipboard(const QString& firstFormat, const QString& secondFormat) {
    if (!g_WaitClipboardOpen(this)) {
        platform::MessageBoxByKey(QStringLiteral("210576"), platform::MB_OK);
        return false;
    }
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QString mime;
    // The first format wins when both are present, and empty format names are passed over. Finding
    // neither is no error and returns false without a message.
    for (const QString& format : {firstFormat, secondFormat}) {
        if (mime.isEmpty() && data != nullptr && !format.isEmpty() &&
            data->hasFormat(g_ClipboardMimeType(format))) {
            mime = g_ClipboardMimeType(format);
        }
    }
    if (mime.isEmpty()) {
        return false;
    }
    CWaitCursor wait;
    ClearCellBuffer();
    // A damaged block pastes nothing: half a block would write part of what was copied.
    return ReadGridCellBlock(data->data(mime), m_cellBuffer);
}

// One editable cell with text is enough. Without this test, clearing blank cells would mark the
// table modified and record a command that changes nothing.
bool CTableView::HasDeletableSelection() {
    if (!IsEditable()) {
        return false;
    }
    const Range sel = SelectedRange();
    if (sel.firstRow < 1 || sel.firstCol < 1) {
        return false;
    }
    for (int row = sel.firstRow; row <= sel.lastRow; ++row) {
        for (int col = sel.firstCol; col <= sel.lastCol; ++col) {
            if (CanEditCell(row, col) && !m_pGrid->TextMatrix(row, col).isEmpty()) {
                return true;
            }
        }
    }
    return false;
}

void CTableView::DeleteSelection() {
    const Range sel = SelectedRange();
    if (sel.firstRow < 1 || sel.firstCol < 1) {
        return;
    }
    GridCellEdits cells;
    for (int row = sel.firstRow; row <= sel.lastRow; ++row) {
        for (int col = sel.firstCol; col <= sel.lastCol; ++col) {
            if (!CanEditCell(row, col)) {
                continue;
            }
            // The old text must be recorded before the cell is emptied. PrepareCellChange has to
            // see the cell before the change and OnCellChanged after it.
            cells.push_back(tagGridCellEdit{col, row, QString(), m_pGrid->TextMatrix(row, col)});
            PrepareCellChange(row, col, 0);
            m_pGrid->SetTextMatrix(row, col, QString());
            OnCellChanged(row, col);
        }
    }
    CheckAll(-1);
    MarkModified();
    // The whole selection becomes one command, with an empty new text and the old text for each
    // editable cell.
    AddGridCommand(CGridCommand::CELLS_CHANGED, {}, std::move(cells));
}

// An empty result means there is nothing to paste. Callers must go by that result and not by
// m_cellBuffer, which stays filled when the column does not match.
GridCellEdits CTableView::ReadPasteBlock() {
    ClearCellBuffer();
    if (!PasteFromClipboard(GetClipFormat(), GetClipFormatAlt()) || m_cellBuffer.empty())
        return {};
    // The first record's column must be the current one: a block copied from column 2 can be
    // pasted only with the cursor in column 2, so that texts stay in the kind of column they came
    // from.
    if (m_cellBuffer.front().nCol != m_pGrid->Col()) {
        platform::MessageBoxByKey(QStringLiteral("210259"), platform::MB_OK | platform::MB_ICONWARNING);
        return {};
    }
    return m_cellBuffer;
}

void CTableView::WriteCellBuffer(int offset) {
    // The flag stays false until the last line, so a return added in between would have to set it
    // back.
    m_bRecording = false;
    int lastRow = 0;
    for (const tagGridCellEdit& record : m_cellBuffer)
        lastRow = std::max(lastRow, offset + record.nRow);
    GridRowList appended;
    // Missing rows are added in one go. With 10 rows, numbered 0 to 9, and a record aimed at row
    // 12, three rows are appended and 10, 11 and 12 are noted.
    if (lastRow > m_pGrid->Rows() - 1) {
        const int first = m_pGrid->Rows();
        AppendRows(lastRow - first + 1);
        for (int row = first; row <= lastRow; ++row)
            appended.push_back(row);
    }
    GridCellEdits changes;
    for (const tagGridCellEdit& record : m_cellBuffer) {
        const int row = offset + record.nRow;
        // An offset can move a record onto the header row or above it, and AppendRows may have
        // added fewer rows than asked for; such records are dropped.
        if (row < 1 || row >= m_pGrid->Rows())
            continue;
        changes.push_back({record.nCol, row, record.strText, m_pGrid->TextMatrix(row, record.nCol)});
        m_pGrid->SetTextMatrix(row, record.nCol, record.strText);
        OnCellChanged(row, record.nCol);
    }
    CheckAll(-1);
    // Added rows and changed cells go into the same command, so that they stay together as one
    // step.
    AddGridCommand(CGridCommand::ROWS_FILLED, std::move(appended), std::move(changes));
    m_bRecording = true;
}

// The changes are added to the caller's list and no command is recorded here, which lets a caller
// gather several rows into one. Column 0 and the hidden column are left out.
void CTableView::ClearRowCells(int row, GridCellEdits& cells) {
    for (int col = 1; col < m_pGrid->Cols(); ++col) {
        if (col == m_nHiddenCol || !CanEditCell(row, col))
            continue;
        cells.push_back(tagGridCellEdit{col, row, QString(), m_pGrid->TextMatrix(row, col)});
        m_pGrid->SetTextMatrix(row, col, QString());
        OnCellChanged(row, col);
    }
}

void CTableView::AppendRecordedRow() {
    AppendRows(1);
    // The row must be appended first, since its number is read from the new count: 10 rows become
    // 11, and row 10 is recorded.
    AddGridCommand(CGridCommand::ROWS_APPENDED, {m_pGrid->Rows() - 1}, {});
}

void CTableView::RemoveRecordedRow(int row, int firstCol, int endCol, GridRowList& rows,
                                   GridCellEdits& cells) {
    // The texts are read while the row still exists; endCol itself is not included.
    for (int col = firstCol; col < endCol; ++col)
        cells.push_back({col, row, QString(), m_pGrid->TextMatrix(row, col)});
    // Adding at the front suits a caller that removes from the bottom up: removing 7, 6 and 5
    // leaves the list as 5, 6, 7.
    rows.insert(rows.begin(), row);
    RemoveRow(row);
}

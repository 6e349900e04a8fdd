/*
 * Replays and reverts one recorded table change through the view. The kind decides how the row
 * list and the cell list are used: rows are inserted, appended or removed, and cells get their new
 * or old text. Execute and Undo both end in Finish.
 */
#include "ladrion/tables/gridcommand.h"

#include "ladrion/tables/tableview.h"

#include <algorithm>

CGridCommand::CGridCommand(CTableView* view, int kind, GridRowList rows, GridCellEdits cells)
    : m_pView(view), m_nKind(kind), m_rows(std::move(rows)), m_cells(std::move(cells)) {}

void CGridCommand::AppendEachRow() const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_pView->AppendRows(1);
    }
}

void CGridCommand::RemoveLastEachRow() const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_pView->RemoveLastRow();
    }
}

void CGridCommand::WriteTexts(bool newText) const {
    for (const tagGridCellEdit& cell : m_cells) {
        m_pView->SetCellText(cell.nRow, cell.nCol, newText ? cell.strText : cell.strOldText);
    }
}

bool CGridCommand::Execute() {
    switch (m_nKind) {
    case CELLS_CHANGED:
        WriteTexts(true);
        break;
    case ROWS_INSERTED:
        for (const qint32 row : m_rows) {
            m_pView->InsertRow(row);
        }
        break;
    case ROWS_APPENDED:
        AppendEachRow();
        break;
    case ROWS_DELETED:
        // Rows the delete kept had their cells emptied: empty them again before the rows below move.
        for (const tagGridCellEdit& cell : m_cells) {
            if (std::find(m_rows.begin(), m_rows.end(), cell.nRow) == m_rows.end())
                m_pView->SetCellText(cell.nRow, cell.nCol, cell.strText);
        }
        // Removed from the last entry to the first, so with an ascending list the earlier numbers
        // stay valid.
        for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
            m_pView->RemoveRow(*row);
        }
        break;
    case ROWS_FILLED:
        // The rows must exist before their texts can be written; Undo goes the other way round.
        AppendEachRow();
        WriteTexts(true);
        break;
    default:
        break;
    }
    return Finish();
}

bool CGridCommand::Undo() {
    switch (m_nKind) {
    case CELLS_CHANGED:
        WriteTexts(false);
        break;
    case ROWS_INSERTED:
        for (const qint32 row : m_rows) {
            m_pView->RemoveRow(row);
        }
        break;
    case ROWS_APPENDED:
        RemoveLastEachRow();
        break;
    case ROWS_DELETED:
        // Ascending order puts each row back at its old number: for 2 and 4, row 2 returns first
        // and so 4 is right again. The old texts follow once all rows exist.
        for (const qint32 row : m_rows) {
            m_pView->InsertRow(row);
        }
        WriteTexts(false);
        break;
    case ROWS_FILLED:
        WriteTexts(false);
        RemoveLastEachRow();
        break;
    default:
        break;
    }
    return Finish();
}

// Undo marks the table modified as well, and the whole table is checked again after either
// direction.
bool CGridCommand::Finish() const {
    m_pView->CheckAll(-1);
    m_pView->MarkModified();
    return true;
}

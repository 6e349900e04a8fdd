#include "ladrion/tables/gridcommand.h"

#include "ladrion/tables/tableview.h"

CGridCommand::CGridCommand(CTableView* view, int kind, GridRowList rows, GridCellEdits cells)
    : m_pView(view), m_nKind(kind), m_rows(std::move(rows)), m_cells(std::move(cells)) {}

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
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_pView->AppendRows(1);
        }
        break;
    case ROWS_DELETED:
        for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row) {
            m_pView->RemoveRow(*row);
        }
        break;
    case ROWS_FILLED:
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_pView->AppendRows(1);
        }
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
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_pView->RemoveLastRow();
        }
        break;
    case ROWS_DELETED:
        for (const qint32 row : m_rows) {
            m_pView->InsertRow(row);
        }
        WriteTexts(false);
        break;
    case ROWS_FILLED:
        WriteTexts(false);
        for (size_t i = 0; i < m_rows.size(); ++i) {
            m_pView->RemoveLastRow();
        }
        break;
    default:
        break;
    }
    return Finish();
}

bool CGridCommand::Finish() const {
    m_pView->CheckAll(-1);
    m_pView->MarkModified();
    return true;
}

#pragma once
// One recorded change of a table's grid, replayed through the table's own operations so that the table's
// model follows the grid.

#include "ladrion/tables/gridcelledit.h"
#include "platform/widgets/undostack.h"

class CTableView;

class CGridCommand : public UNDO::Command {
public:
    enum Kind : int {
        CELLS_CHANGED = 0, // texts of cells
        ROWS_INSERTED = 1, // rows inserted at the listed numbers
        ROWS_APPENDED = 2, // one appended row per entry
        ROWS_DELETED = 3,  // the listed rows deleted, kept rows' cells emptied; the records hold their texts
        ROWS_FILLED = 4,   // rows appended (one per entry), then cells written
    };

    CGridCommand(CTableView* view, int kind, GridRowList rows, GridCellEdits cells);

    bool Execute() override;
    bool Undo() override;

    int GetKind() const { return m_nKind; }

private:
    // One row appended, or the last row removed, per entry of the row list.
    void AppendEachRow() const;
    void RemoveLastEachRow() const;
    void WriteTexts(bool newText) const;
    bool Finish() const;

    CTableView* m_pView; // not owned: the view owns the history that owns the command
    int m_nKind;
    GridRowList m_rows;
    GridCellEdits m_cells;
};

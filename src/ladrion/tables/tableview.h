#pragma once
// The base of every table of the IDE (variables, cross reference, element usage, element monitor): a form
// with the grid and a tab strip, grid editing with its own undo history, cut, copy, paste and clear as
// undoable cell changes in a clipboard cell block, sorting by a column in element-address order, find and
// replace on the grid's texts and a plain-text printout. Each table supplies its model through the virtual
// operations below; the base never knows what a row means.

#include "ladrion/tables/gridcelledit.h"
#include "platform/widgets/undostack.h"
#include "platform/widgets/view.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <memory>

class CFontFormView;
class CVSFlexGrid;
class QPrinter;
class QTabBar;
struct FindSheetRequest;

class CTableView : public CView {
    Q_OBJECT
public:
    enum : int { IDD_TABLE_FORM = 279, IDC_GRID = 1229, IDC_TAB = 1863 };
    enum : int {
        ID_EDIT_CLEAR = 57632,
        ID_EDIT_COPY = 57634,
        ID_EDIT_CUT = 57635,
        ID_EDIT_PASTE = 57637,
        ID_EDIT_REPLACE = 57641,
        ID_EDIT_SELECT_ALL = 57642,
        ID_EDIT_UNDO = 57643,
        ID_EDIT_REDO = 57644,
        ID_FILE_PRINT = 57607,
        ID_FILE_PRINT_PREVIEW = 57609,
        ID_REFRESH_CROSSREF = 33113,
    };
    // Sort direction: every sort toggles it first, so the first sort is ascending.
    enum : int { SORT_DESCENDING = 0, SORT_ASCENDING = 1 };

    CTableView();
    ~CTableView() override;

    CVSFlexGrid* GetGrid() const { return m_pGrid; }
    QTabBar* GetTabCtrl() const { return m_pTab; }
    CFontFormView* GetForm() const { return m_pForm; }
    UNDO::CommandStack& GetHistory() { return m_history; }
    const GridCellEdits& GetCellBuffer() const { return m_cellBuffer; }
    bool IsRecording() const { return m_bRecording; }
    int GetSortDirection() const { return m_nSortDirection; }
    int GetHiddenColumn() const { return m_nHiddenCol; }

    void OnInitialUpdate() override;
    void CommitEdit() override;

    // The operations each table supplies, with what the base does.
    virtual void SetMonitorMode(int flag) { m_nMonitor = flag; }
    virtual void SetOnlineEditMode(int flag) { m_nOnlineEdit = flag; }
    virtual void AppendRows(int /*count*/) {}
    virtual void RemoveRow(int /*row*/) {}
    virtual void InsertRow(int /*row*/) {}
    // After a sort: the view writes every grid row back into its model in grid order.
    virtual void StoreGridRows() {}
    // A cell's text changed: the view checks it and stores it into its model.
    virtual void OnCellChanged(int /*row*/, int /*col*/) {}
    // After every change of several cells (flag -1).
    virtual void CheckAll(int /*flag*/) {}
    virtual bool CanEditCell(int /*row*/, int /*col*/) { return true; }
    // Only such columns are copied.
    virtual bool CanCopyColumn(int /*col*/) { return true; }
    virtual bool IsEditable() { return true; }
    virtual bool CanChangeRows() { return true; }
    // The table's two clipboard format names; empty: none.
    virtual QString GetClipFormat() { return {}; }
    virtual QString GetClipFormatAlt() { return {}; }
    // Before a cell is cleared (kind 0).
    virtual void PrepareCellChange(int /*row*/, int /*col*/, int /*kind*/) {}
    // Refills the grid from the model.
    virtual void LoadTable() {}
    virtual int GetFileID() { return 0; }
    // After a grid change was recorded.
    virtual void OnDataModified() {}
    virtual void ShowCellState(int /*row*/, int /*col*/, int /*checkBits*/) {}
    virtual void AfterCellChange(int row, int col) { OnCellChanged(row, col); }
    // Starts the grid's sort of the selected rows.
    virtual void ApplySort(int /*col*/) {}
    virtual void DeleteSelection();
    // The current cell and the far corner, each pair ordered.
    virtual void GetSelection(int& firstRow, int& lastRow, int& firstCol, int& lastCol);
    virtual void Refresh(int /*firstRow*/) {}
    virtual bool IsDataColumn(int col) { return col != m_nHiddenCol; }
    virtual void SetCellText(int row, int col, const QString& text);
    // Records the finished in-place edit of the current cell.
    virtual void RecordCellEdit();
    virtual void RemoveLastRow();

    // Records a change already made in the grid as one undo step (the command owns the lists).
    void AddGridCommand(int kind, GridRowList rows, GridCellEdits cells);
    void Undo();
    void Redo();
    void SortByColumn(int col);
    // Free selection of one cell (column 1 for column 0); a row outside the shown rows becomes the top row.
    void SelectCell(int row, int col);
    // Clears every row's selected mark and collapses the selection onto the current cell.
    void ClearRowSelection();
    void SelectAll();
    bool HasDeletableSelection();
    // Copy, cut and clear of the selection (the in-place editor's own while it is open).
    void Copy();
    void Cut();
    void Clear();
    void CopyToClipboard(const QString& format);
    // Reads the clipboard's block (first format, else second) into the copy buffer; false when there is
    // none or it is damaged (the buffer then stays empty).
    bool PasteFromClipboard(const QString& firstFormat, const QString& secondFormat);
    bool ClipboardHasFormat(const QString& firstFormat, const QString& secondFormat) const;
    void ClearCellBuffer() { m_cellBuffer.clear(); }
    // A table that copies its own way fills the buffer here before CopyToClipboard.
    void SetCellBuffer(GridCellEdits cells) { m_cellBuffer = std::move(cells); }
    // The clipboard's block for a paste at the current cell, read into the copy buffer; empty when there is
    // none, and when it starts in another column than the current one (the person is told so).
    GridCellEdits ReadPasteBlock();
    // Writes the copy buffer's cells offset rows down, appending the rows the block reaches past the last;
    // one undo step (rows filled) holds the appended rows and the written cells.
    void WriteCellBuffer(int offset);
    // Empties the row's editable data cells, each through OnCellChanged, and records them for one undo step.
    void ClearRowCells(int row, GridCellEdits& cells);
    // Appends one row and records it as one undo step.
    void AppendRecordedRow();
    // Removes the row, recording it and its texts in the columns [firstCol, endCol) for one undo step.
    void RemoveRecordedRow(int row, int firstCol, int endCol, GridRowList& rows, GridCellEdits& cells);
    // " %d " row numbers in column 0 from the row on (row 1 when 0 is given).
    void RefreshRowNumbers(int firstRow);
    // The key a cell text sorts by: element addresses with five-digit numbers, upper-cased; other texts
    // as they are.
    static QString MakeSortKey(const QString& text);
    // The comparison of the custom sort, on the current sort column (rows as before the sort).
    int CompareRows(int row1, int row2);
    // Marks the document modified.
    void MarkModified();

    // Find and replace on the grid's texts.
    bool FindInGrid(const QString& text, bool down, bool matchCase, bool whole);
    bool FindNext(const QString& text, bool down, bool matchCase, bool whole);
    bool CurrentCellMatches(const QString& text, bool matchCase, bool whole);
    int ReplaceInCell(const QString& find, const QString& replace, bool matchCase, bool whole);
    int ReplaceAll(const QString& find, const QString& replace, bool down, bool matchCase, bool whole);
    // One request of the find and replace sheet (0 find next, 1 replace, 2 replace all, 3 go to row).
    int OnFindReplaceRequest(int request, const FindSheetRequest& texts);

    // Printing: the layout for the printer, then page by page; the page count.
    int GetLineHeight(QPrinter* printer) const;
    void PreparePrintLayout(QPrinter* printer);
    int GetPageCount() const { return m_nPageCount; }
    int GetFirstPageRows() const { return m_nFirstPageRows; }
    int GetPageRows() const { return m_nPageRows; }
    // The lines of page p (from 1) without its footer.
    QStringList GetPageLines(int page);
    QString GetPageFooter(int page) const;
    // Prints every page on the printer; false when it cannot be drawn on.
    bool PrintTo(QPrinter* printer);
    void Print();
    void PrintPreview();

protected:
    bool event(QEvent* event) override;
    void AddPrintHeader(QStringList& lines);
    void AddPrintRows(QStringList& lines, int firstRow, int lastRow);
    // For ApplySort: the grid's sort of the selected rows, by element address (the custom comparison) or
    // in the grid's own order of the sort direction.
    void SortGridRows(bool byAddress);
    // The print font: the drawing pool's font 2, else the grid font.
    QFont GetPrintFont() const;

    // Grid events of the base.
    virtual void OnGridStartEdit(int row, int col, bool& cancel);
    virtual void OnGridMouseDown(int button, int shift, int x, int y);
    virtual void OnGridMouseUp(int button, int shift, int x, int y);

    CVSFlexGrid* m_pGrid;
    QTabBar* m_pTab;
    QFont m_gridFont;
    QString m_strOldText; // the current cell's text when its edit began
    QString m_strNewText; // the text of the last recorded edit
    int m_nMonitor = 0;
    int m_nOnlineEdit = 0;
    int m_nHiddenCol = -1;
    bool m_bRecording = true;
    int m_nSortDirection = SORT_DESCENDING;
    int m_nSortCol = -1;

private:
    // The selection as GetSelection gives it.
    struct Range {
        int firstRow = 0;
        int lastRow = 0;
        int firstCol = 0;
        int lastCol = 0;
        bool Contains(int row, int col) const {
            return row >= firstRow && row <= lastRow && col >= firstCol && col <= lastCol;
        }
    };
    Range SelectedRange();
    void RegisterCommands();
    bool SelectionStartsInData();
    // Undo (false) or redo (true) with recording off.
    void StepHistory(bool redo);
    bool IsSearchedColumn(int col) const;
    // Find from a cell: down, the cells right of it and the rows below; up, left of it and the rows above.
    bool FindFrom(int startRow, int startCol, const QString& text, bool down, bool matchCase, bool whole);

    CFontFormView* m_pForm;
    UNDO::CommandStack m_history;
    GridCellEdits m_cellBuffer;
    std::vector<QString> m_sortKeys; // the custom sort's keys by row, made once per sort
    // Print layout, in printer dots.
    int m_nFirstPageRows = 0;
    int m_nPageRows = 0;
    int m_nPageCount = 0;
    int m_nLineHeight = 1;
};

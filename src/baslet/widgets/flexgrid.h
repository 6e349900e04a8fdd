#pragma once

#include <QColor>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <vector>

class CFlexGridModel;
class QLineEdit;

// The grid of the dialogs and tables: a table view over our own cell store, addressed the way the tables
// address it. Rows and columns count the fixed (header) ones, so row 0 is the header row when FixedRows is 1.
// Widths and cell geometry are in twips (1440 per inch), converted by the screen's logical DPI. Events with a
// cancel flag take a bool& and are emitted directly, so a handler's answer is seen before the grid goes on.
//
// The first fixed row and column stay in place while the cells scroll: they show as the view's column and
// row headers, and mouse events on them count as events on row 0 or column 0.
//
// The selection is one rectangle between the current cell (Row, Col) and its far corner (RowSel, ColSel);
// besides it every row carries a selected mark of its own (IsSelected). An outline keeps flat row numbers:
// folding a node hides the rows below it of a deeper level.
class CVSFlexGrid : public QTableView {
    Q_OBJECT

public:
    // Who may start the cell editor besides EditCell.
    enum EditMode { EditNone = 0, EditKbd = 1, EditKbdMouse = 2 };
    // Free: any rectangle of cells; by row: the selection always spans whole rows.
    enum SelectionMode { SelectionFree = 0, SelectionByRow = 1 };
    enum SortOrder { SortNone = 0, SortGenericAscending = 1, SortGenericDescending = 2, SortCustom = 9 };
    // Fold state of an outline node.
    enum { OutlineExpanded = 0, OutlineCollapsed = 2 };
    // Custom sort: <0, 0 or >0 as row1 sorts before, with or after row2 (rows as before the sort).
    using CompareFn = std::function<int(int row1, int row2)>;

    explicit CVSFlexGrid(QWidget* parent = nullptr);
    ~CVSFlexGrid() override;

    CFlexGridModel* GetModel() const { return m_pModel; }

    int Rows() const;
    void SetRows(int rows);
    int Cols() const;
    void SetCols(int cols);
    int FixedRows() const;
    void SetFixedRows(int rows);
    int FixedCols() const;
    void SetFixedCols(int cols);
    // An empty row before `row` (appended when row is Rows()), or the row taken out.
    void InsertRow(int row);
    void RemoveRow(int row);

    // "|"-separated header texts: the grid takes the language table's "Font" face, as many columns as parts
    // and the parts as the texts of row 0. An empty text changes nothing.
    void SetColumnHeaders(const QString& texts);

    // Width in twips; a negative width goes back to the default.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    // The width in twips the column needs to show its heading and each shown cell whole, measured with the
    // fonts, pictures and margins the grid draws them with.
    int ContentWidth(int col) const;
    // The width given, or the content width where the heading or a cell needs more: nothing is cut.
    void FitColWidth(int col, int twips) { SetColWidth(col, std::max(twips, ContentWidth(col))); }
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    // Hidden by the caller or inside a folded outline node.
    bool RowHidden(int row) const;
    void SetRowHidden(int row, bool hidden);
    // The size of the area that shows cells, in twips.
    int ClientWidth() const;
    int ClientHeight() const;

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // The texts of a range (as SetRangeAlignment takes it) from text(row, col), with one notice to the
    // views: filled cell by cell, a large grid lays out its headers again for every cell.
    void SetTextRange(int row1, int col1, int row2, int col2, const std::function<QString(int, int)>& text);
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& colour);
    Qt::Alignment CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, Qt::Alignment align);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& colour);
    bool CellFontUnderline(int row, int col) const;
    void SetCellFontUnderline(int row, int col, bool underline);
    // Points; 0: the grid's own font size.
    int CellFontSize(int row, int col) const;
    void SetCellFontSize(int row, int col, int points);
    QPixmap CellPicture(int row, int col) const;
    void SetCellPicture(int row, int col, const QPixmap& picture);
    Qt::Alignment CellPictureAlignment(int row, int col) const;
    void SetCellPictureAlignment(int row, int col, Qt::Alignment align);
    QString CellToolTip(int row, int col) const;
    void SetCellToolTip(int row, int col, const QString& text);
    // Boolean cells: a cell shows a check box once its state is set, and a click ticks or clears it.
    bool CellChecked(int row, int col) const;
    void SetCellChecked(int row, int col, bool checked);
    // The same over a range of cells (corners in any order).
    void SetRangeBackColor(int row1, int col1, int row2, int col2, const QColor& colour);
    void SetRangeForeColor(int row1, int col1, int row2, int col2, const QColor& colour);
    void SetRangeFontUnderline(int row1, int col1, int row2, int col2, bool underline);
    void SetRangeFontSize(int row1, int col1, int row2, int col2, int points);
    // Alignment by code: 0 to 8 are left, centre and right (by threes) with top, centre and bottom, so 1 is
    // left centre and 2 left bottom; other codes change nothing.
    void SetRangeAlignment(int row1, int col1, int row2, int col2, int code);
    static Qt::Alignment AlignmentFromCode(int code);
    // Background of the area beyond the last row and column.
    void SetBackColorBkg(const QColor& colour);

    // The current cell; -1 when there is none.
    int Row() const;
    int Col() const;
    // Moving the current cell collapses the selection onto it.
    void SetRow(int row);
    void SetCol(int col);
    // The selection's far corner; the current cell's when nothing more is selected.
    int RowSel() const;
    int ColSel() const;
    void SetRowSel(int row);
    void SetColSel(int col);
    // Current cell (row, col) and far corner (rowSel, colSel; -1: the current cell's) in one step.
    void Select(int row, int col, int rowSel = -1, int colSel = -1);
    SelectionMode GetSelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(SelectionMode mode);
    // A row's selected mark, apart from the selection rectangle.
    bool IsSelected(int row) const;
    void SetIsSelected(int row, bool selected);

    // Scrolling: the first and last rows (and first column) shown below and right of the fixed ones.
    int TopRow() const;
    void SetTopRow(int row);
    int BottomRow() const;
    int LeftCol() const;
    void SetLeftCol(int col);
    // Scrolls as little as needed to show the cell.
    void ShowCell(int row, int col);

    // Outline: which column shows the tree (-1: none), each row's level and node flag, and a node's fold
    // state (OutlineExpanded or OutlineCollapsed). A node holds the rows below it up to the next row of its
    // own level or a lower one.
    int OutlineCol() const { return m_nOutlineCol; }
    void SetOutlineCol(int col);
    int RowOutlineLevel(int row) const;
    void SetRowOutlineLevel(int row, int level);
    bool IsSubtotal(int row) const;
    void SetIsSubtotal(int row, bool node);
    int IsCollapsed(int row) const;
    void SetIsCollapsed(int row, int state);
    // Folds every node of that level.
    void CollapseLevel(int level);

    // Sorts the selected rows by the selected columns (generic orders: numbers by value, other texts without
    // case) or by `compare` (SortCustom).
    void Sort(SortOrder order, const CompareFn& compare = {});

    // While off, the grid does not paint; turning it on paints once.
    bool Redraw() const { return m_bRedraw; }
    void SetRedraw(bool redraw);

    EditMode Editable() const { return m_editMode; }
    void SetEditable(EditMode mode);
    // Drop-down choices of the cell editor, "|"-separated; empty: free text. A list that starts with "|"
    // also takes a typed text. The grid's list (set for the cell about to be edited) wins over the column's.
    QString ComboList() const { return m_strComboList; }
    void SetComboList(const QString& list) { m_strComboList = list; }
    QString ColComboList(int col) const;
    void SetColComboList(int col, const QString& list);
    // A column whose list is this shows an ellipsis button in its current cell; a click on the button
    // raises CellButtonClick instead of a drop-down list, and the cell's editor stays a plain edit.
    static QString EllipsisList() { return QStringLiteral("..."); }
    // The current cell's button, in the viewport's pixels; empty when the cell shows none.
    QRect CellButtonRect(int row, int col) const;
    // The edit rule of the cell being entered: editable or not, its drop-down list and longest text.
    void SetCellEdit(bool editable, const QString& list = {}, int maxLength = 0) {
        SetComboList(editable ? list : QString());
        SetEditMaxLength(maxLength);
        SetEditable(editable ? EditKbdMouse : EditNone);
    }
    // Opens the cell editor on the current cell (BeforeEdit and StartEdit still may cancel it).
    void EditCell();
    bool IsEditing() const;
    // The open text editor (the line of an editable drop-down too); null when none is open.
    QLineEdit* GetEditor() const;
    // Ends the open cell editor keeping its text (ValidateEdit may still refuse it).
    void FinishEditing();
    // Called from ValidateEdit when it refuses the text: the editor stays open with it, for the person to
    // correct (Escape still closes it).
    void KeepEditorOpen() { m_bKeepEditor = true; }
    // The text of the open cell editor; empty and ignored when none is open.
    QString EditText() const;
    void SetEditText(const QString& text);
    // 0: no limit.
    int EditMaxLength() const { return m_nEditMaxLength; }
    void SetEditMaxLength(int length);
    // The open editor's clipboard commands; false when no text editor is open.
    bool EditCopy();
    bool EditCut();
    bool EditPaste();

    // Geometry of the current cell in twips, relative to the grid's client area.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // The cell under the mouse pointer at its last move or press; -1 outside the cells.
    int MouseRow() const { return m_nMouseRow; }
    int MouseCol() const { return m_nMouseCol; }

    int TwipsToPixels(int twips) const;
    int PixelsToTwips(int pixels) const;

signals:
    void Click();
    void DblClick();
    // A key pressed in the grid (not in the cell editor); setting key to 0 swallows it.
    void KeyDown(int& key, Qt::KeyboardModifiers shift);
    void BeforeEdit(int row, int col, bool& cancel);
    void StartEdit(int row, int col, bool& cancel);
    // The cell editor's text changed (also when SetEditText wrote it).
    void ChangeEdit();
    // The editor is closing with its text: cancel keeps the cell's old text.
    void ValidateEdit(int row, int col, bool& cancel);
    void AfterEdit(int row, int col);
    // A choice was made in a cell's drop-down list; finishEdit (false on entry) ends the edit with it.
    void ComboCloseUp(int row, int col, bool& finishEdit);
    // The person moves the current cell by mouse or key; cancel keeps it.
    void BeforeRowColChange(int oldRow, int oldCol, int newRow, int newCol, bool& cancel);
    void RowColChange();
    // The current cell changed (after RowColChange).
    void EnterCell();
    void AfterScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol);
    // The person folded or unfolded a node.
    void AfterCollapse(int row, int state);
    // Mouse buttons over the grid, before the grid acts on a press; x and y in twips of the client area,
    // button 1 left, 2 right, 4 middle; shift 1 Shift, 2 Ctrl, 4 Alt.
    void MouseDown(int button, int shift, int x, int y);
    void MouseUp(int button, int shift, int x, int y);
    // The ellipsis button of the cell was clicked.
    void CellButtonClick(int row, int col);

protected:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class CFlexGridDelegate;
    enum class Drag { None, Cells, Rows, Cols };

    void TrackMouse(const QPoint& pos);
    // The mouse on a cell (row 0 and column 0 from the headers); fromCells: the event is the viewport's.
    void PressAt(int row, int col, QMouseEvent* event, bool fromCells);
    void DragAt(int row, int col, QMouseEvent* event, bool fromCells);
    void ReleaseAt(int row, int col, QMouseEvent* event, bool fromCells);
    // The cell of a header point; false when the object is no header of the grid.
    bool HeaderCell(QObject* watched, const QPoint& pos, int& row, int& col) const;
    void ApplyFixedHeaders();
    void ApplyColVisibility(int col);
    void ApplyEditTriggers();
    void ApplySelection();
    void NormaliseSelection();
    // Marks the rows from `first` on for showing or hiding anew; ApplyRowVisibility does it.
    void InvalidateRows(int first);
    void ApplyRowVisibility();
    bool HasChildren(int row) const;
    bool HitsOutlineBox(int row, int col, const QPoint& pos) const;
    QRect OutlineBoxRect(const QRect& cell, int row) const;
    void ToggleNode(int row);
    void NoticeScroll();
    // The scroll position AfterScroll reports moves from, after the shown rows or columns changed.
    void RememberScroll();
    void EmitMouse(bool down, const QMouseEvent* event);
    QString ComboListFor(int col) const;

    CFlexGridModel* m_pModel;
    EditMode m_editMode = EditNone;
    SelectionMode m_selectionMode = SelectionFree;
    int m_nEditMaxLength = 0;
    int m_nMouseRow = -1;
    int m_nMouseCol = -1;
    int m_nRowSel = -1;
    int m_nColSel = -1;
    bool m_bSettingCurrent = false; // the grid moves the current cell itself: keep the far corner
    Drag m_drag = Drag::None;
    int m_nOutlineCol = -1;
    bool m_bRedraw = true;
    int m_nLastTop = 0;
    int m_nLastLeft = 0;
    QString m_strComboList;
    std::vector<QString> m_colComboLists;
    std::vector<int> m_colTwips;    // -1: default width
    std::vector<char> m_colHidden;  // hidden by the caller
    bool m_bHeaderResizing = false; // a column header edge is being dragged
    int m_nDirtyFrom = -1;          // the first row whose shown state is out of date; -1: none
    bool m_bFlushPosted = false;
    QPointer<QWidget> m_pEditor;
    bool m_bKeepEditor = false;   // the last commit was refused
    QWidget* m_pCorner = nullptr; // the button where the two headers meet: cell (0, 0)
};

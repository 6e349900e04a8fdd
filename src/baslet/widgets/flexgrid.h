#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <vector>

class CFlexGridModel;
class QLineEdit;

// The grid of the dialogs and tables: a table view over our own cell store, addressed the way the tables
// address it. Rows and columns count the fixed (header) ones, so row 0 is the header row when FixedRows is 1.
// Widths and cell geometry are in twips (1440 per inch), converted by the screen's logical DPI. Events with a
// cancel flag take a bool& and are emitted directly, so a handler's answer is seen before the grid goes on.
class CVSFlexGrid : public QTableView {
    Q_OBJECT

public:
    // Who may start the cell editor besides EditCell.
    enum EditMode { EditNone = 0, EditKbd = 1, EditKbdMouse = 2 };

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

    // "|"-separated header texts: the grid takes the language table's "Font" face, as many columns as parts
    // and the parts as the texts of row 0. An empty text changes nothing.
    void SetColumnHeaders(const QString& texts);

    // Width in twips; a negative width goes back to the default.
    int ColWidth(int col) const;
    void SetColWidth(int col, int twips);
    bool ColHidden(int col) const;
    void SetColHidden(int col, bool hidden);
    // The size of the area that shows cells, in twips.
    int ClientWidth() const;
    int ClientHeight() const;

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor& colour);
    Qt::Alignment CellAlignment(int row, int col) const;
    void SetCellAlignment(int row, int col, Qt::Alignment align);
    QColor CellForeColor(int row, int col) const;
    void SetCellForeColor(int row, int col, const QColor& colour);
    bool CellFontUnderline(int row, int col) const;
    void SetCellFontUnderline(int row, int col, bool underline);
    // Boolean cells: a cell shows a check box once its state is set, and a click ticks or clears it.
    bool CellChecked(int row, int col) const;
    void SetCellChecked(int row, int col, bool checked);
    // Background of the area beyond the last row and column.
    void SetBackColorBkg(const QColor& colour);

    // The current cell; -1 when there is none.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);

    EditMode Editable() const { return m_editMode; }
    void SetEditable(EditMode mode);
    // Opens the cell editor on the current cell (BeforeEdit and StartEdit still may cancel it).
    void EditCell();
    bool IsEditing() const;
    // The open cell editor; null when none is open.
    QLineEdit* GetEditor() const;
    // Ends the open cell editor keeping its text (ValidateEdit may still refuse it).
    void FinishEditing();
    // The text of the open cell editor; empty and ignored when none is open.
    QString EditText() const;
    void SetEditText(const QString& text);
    // 0: no limit.
    int EditMaxLength() const { return m_nEditMaxLength; }
    void SetEditMaxLength(int length);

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
    void RowColChange();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    class CEditDelegate;
    friend class CEditDelegate;

    void TrackMouse(const QPoint& pos);
    void ApplyEditTriggers();

    CFlexGridModel* m_pModel;
    EditMode m_editMode = EditNone;
    int m_nEditMaxLength = 0;
    int m_nMouseRow = -1;
    int m_nMouseCol = -1;
    std::vector<int> m_colTwips; // -1: default width
    QPointer<QLineEdit> m_pEditor;
};

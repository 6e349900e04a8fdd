#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// The cell store behind CVSFlexGrid: a rows x columns matrix that counts its fixed rows and columns in the
// same indexes as the data (row 0 is the header row when there is one), so that callers address cells by the
// grid's own row and column numbers. Besides the cells it keeps what belongs to a whole row (outline level,
// node and fold state, hidden and selected marks), so that a sort moves it with the row.
class CFlexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // The looks a few cells have; kept apart so that the many plain cells stay small.
    struct CellStyle {
        QColor back; // invalid: the grid's own background
        QColor fore; // invalid: the grid's own text colour
        bool underline = false;
        int fontSize = 0; // points; 0: the grid's font
        QPixmap picture;
        Qt::Alignment pictureAlign = Qt::AlignLeft | Qt::AlignVCenter;
        QString toolTip;
    };
    struct Cell {
        QString text;
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        int check = -1; // a check box cell holds its Qt::CheckState; -1: no check box
        std::unique_ptr<CellStyle> style;
    };
    struct Row {
        std::vector<Cell> cells;
        int outlineLevel = 0;
        bool node = false;
        int collapsed = 0; // 0 expanded, 2 collapsed
        bool hidden = false;
        bool selected = false;
    };
    // The role that answers whether a cell's text is underlined.
    static constexpr int UnderlineRole = Qt::UserRole + 1;
    // Alignment of a cell's picture.
    static constexpr int PictureAlignRole = Qt::UserRole + 2;
    // The row's selected mark.
    static constexpr int RowSelectedRole = Qt::UserRole + 3;

    explicit CFlexGridModel(QObject* parent = nullptr);
    ~CFlexGridModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The first fixed row and column show as the view's headers: their cells answer for the sections, with
    // their pictures and tool tips.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // New cells are empty; cells outside the new size are dropped.
    void SetRows(int rows);
    void SetCols(int cols);
    // A new empty row before `row` (at the end when row is the row count), or the row removed.
    void InsertRow(int row);
    void RemoveRow(int row);
    int FixedRows() const { return m_nFixedRows; }
    int FixedCols() const { return m_nFixedCols; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);
    bool IsFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
    bool IsValid(int row, int col) const;
    bool IsValidRow(int row) const { return row >= 0 && row < m_nRows; }

    // Out-of-range cells read as empty and ignore writes.
    QString Text(int row, int col) const;
    void SetText(int row, int col, const QString& text);
    QColor BackColor(int row, int col) const;
    void SetBackColor(int row, int col, const QColor& colour);
    Qt::Alignment Alignment(int row, int col) const;
    void SetAlignment(int row, int col, Qt::Alignment align);
    QColor ForeColor(int row, int col) const;
    void SetForeColor(int row, int col, const QColor& colour);
    bool Underline(int row, int col) const;
    void SetUnderline(int row, int col, bool underline);
    int FontSize(int row, int col) const;
    void SetFontSize(int row, int col, int points);
    QPixmap Picture(int row, int col) const;
    void SetPicture(int row, int col, const QPixmap& picture);
    Qt::Alignment PictureAlignment(int row, int col) const;
    void SetPictureAlignment(int row, int col, Qt::Alignment align);
    QString ToolTip(int row, int col) const;
    void SetToolTip(int row, int col, const QString& text);
    // A cell becomes a check box cell once its state is set; the person ticks it with a click.
    bool Checked(int row, int col) const;
    void SetChecked(int row, int col, bool checked);

    // One change over the cells of a range (corners in any order, clipped to the grid), with one notice;
    // the change is given each cell with its row and column.
    void ForRange(int row1, int col1, int row2, int col2, const std::function<void(Cell&, int, int)>& change);
    void ForRangeStyle(int row1, int col1, int row2, int col2, const std::function<void(CellStyle&)>& change);

    // Whole-row state; rows out of range read as defaults and ignore writes.
    const Row* RowAt(int row) const { return IsValidRow(row) ? &m_rows[row] : nullptr; }
    Row* RowAt(int row) { return IsValidRow(row) ? &m_rows[row] : nullptr; }
    void SetRowSelected(int row, bool selected);
    void ClearRowSelected();

    // Puts rows first..last in the order of the stable sort by `less`, which compares rows by their numbers
    // before the sort (the rows do not move while it runs).
    void SortRows(int first, int last, const std::function<bool(int, int)>& less);

    // Background of the fixed cells (the button face unless set).
    void SetFixedBackColor(const QColor& colour) { m_fixedBack = colour; }
    // Background of the other cells without a colour of their own (invalid: the view's base colour).
    void SetDefaultBackColor(const QColor& colour) { m_defaultBack = colour; }
    QColor DefaultBackColor() const { return m_defaultBack; }
    // Background of rows with the selected mark.
    void SetMarkedBackColor(const QColor& colour) { m_markedBack = colour; }

private:
    Cell* At(int row, int col);
    const Cell* At(int row, int col) const;
    const CellStyle* StyleAt(int row, int col) const;
    CellStyle* EditStyle(int row, int col);
    void CellChanged(int row, int col, int role);
    void HeadersChanged(int top, int left, int bottom, int right);
    QVariant Background(int row, int col, const Cell& cell) const;

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<Row> m_rows;
    QColor m_fixedBack;
    QColor m_defaultBack;
    QColor m_markedBack;
};

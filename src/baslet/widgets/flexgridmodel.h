#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <vector>

// The cell store behind CVSFlexGrid: a rows x columns matrix that counts its fixed rows and columns in the
// same indexes as the data (row 0 is the header row when there is one), so that callers address cells by the
// grid's own row and column numbers.
class CFlexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Cell {
        QString text;
        QColor back; // invalid: the grid's own background
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        QColor fore; // invalid: the grid's own text colour
        bool underline = false;
        int check = -1; // a check box cell holds its Qt::CheckState; -1: no check box
    };
    // The role that answers whether a cell's text is underlined.
    static constexpr int UnderlineRole = Qt::UserRole + 1;

    explicit CFlexGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // New cells are empty; cells outside the new size are dropped.
    void SetRows(int rows);
    void SetCols(int cols);
    int FixedRows() const { return m_nFixedRows; }
    int FixedCols() const { return m_nFixedCols; }
    void SetFixedRows(int rows);
    void SetFixedCols(int cols);
    bool IsFixed(int row, int col) const { return row < m_nFixedRows || col < m_nFixedCols; }
    bool IsValid(int row, int col) const;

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
    // A cell becomes a check box cell once its state is set; the person ticks it with a click.
    bool Checked(int row, int col) const;
    void SetChecked(int row, int col, bool checked);

    // Background of the fixed cells (the button face unless set).
    void SetFixedBackColor(const QColor& colour) { m_fixedBack = colour; }
    // Background of the other cells without a colour of their own (invalid: the view's base colour).
    void SetDefaultBackColor(const QColor& colour) { m_defaultBack = colour; }
    QColor DefaultBackColor() const { return m_defaultBack; }

private:
    Cell* At(int row, int col);
    const Cell* At(int row, int col) const;
    void CellChanged(int row, int col, int role);

    int m_nRows = 0;
    int m_nCols = 0;
    int m_nFixedRows = 0;
    int m_nFixedCols = 0;
    std::vector<std::vector<Cell>> m_cells; // [row][col]
    QColor m_fixedBack;
    QColor m_defaultBack;
};

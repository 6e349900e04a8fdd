#include "baslet/widgets/flexgridmodel.h"

#include <QApplication>
#include <QPalette>

#include <algorithm>

CFlexGridModel::CFlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

int CFlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int CFlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nCols;
}

QVariant CFlexGridModel::data(const QModelIndex& index, int role) const {
    const Cell* cell = At(index.row(), index.column());
    if (cell == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell->text;
    case Qt::TextAlignmentRole:
        return static_cast<int>(cell->align);
    case Qt::BackgroundRole:
        if (cell->back.isValid()) {
            return cell->back;
        }
        if (IsFixed(index.row(), index.column())) {
            return m_fixedBack.isValid() ? m_fixedBack : QApplication::palette().color(QPalette::Button);
        }
        return m_defaultBack.isValid() ? QVariant(m_defaultBack) : QVariant();
    case Qt::ForegroundRole:
        return cell->fore.isValid() ? QVariant(cell->fore) : QVariant();
    case Qt::CheckStateRole:
        return cell->check >= 0 ? QVariant(cell->check) : QVariant();
    case UnderlineRole:
        return cell->underline;
    default:
        return {};
    }
}

bool CFlexGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role == Qt::CheckStateRole && IsValid(index.row(), index.column())) {
        SetChecked(index.row(), index.column(), value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || !IsValid(index.row(), index.column())) {
        return false;
    }
    SetText(index.row(), index.column(), value.toString());
    return true;
}

Qt::ItemFlags CFlexGridModel::flags(const QModelIndex& index) const {
    if (!IsValid(index.row(), index.column())) {
        return Qt::NoItemFlags;
    }
    if (IsFixed(index.row(), index.column())) {
        return Qt::ItemIsEnabled;
    }
    if (At(index.row(), index.column())->check >= 0) {
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

void CFlexGridModel::SetRows(int rows) {
    rows = std::max(0, rows);
    if (rows == m_nRows) {
        return;
    }
    if (rows > m_nRows) {
        beginInsertRows({}, m_nRows, rows - 1);
        m_cells.resize(rows, std::vector<Cell>(m_nCols));
        m_nRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_nRows - 1);
        m_cells.resize(rows);
        m_nRows = rows;
        endRemoveRows();
    }
}

void CFlexGridModel::SetCols(int cols) {
    cols = std::max(0, cols);
    if (cols == m_nCols) {
        return;
    }
    const bool grow = cols > m_nCols;
    if (grow) {
        beginInsertColumns({}, m_nCols, cols - 1);
    } else {
        beginRemoveColumns({}, cols, m_nCols - 1);
    }
    for (auto& row : m_cells) {
        row.resize(cols);
    }
    m_nCols = cols;
    if (grow) {
        endInsertColumns();
    } else {
        endRemoveColumns();
    }
}

void CFlexGridModel::SetFixedRows(int rows) {
    m_nFixedRows = std::max(0, rows);
    if (m_nRows > 0 && m_nCols > 0) {
        emit dataChanged(index(0, 0), index(m_nRows - 1, m_nCols - 1));
    }
}

void CFlexGridModel::SetFixedCols(int cols) {
    m_nFixedCols = std::max(0, cols);
    if (m_nRows > 0 && m_nCols > 0) {
        emit dataChanged(index(0, 0), index(m_nRows - 1, m_nCols - 1));
    }
}

bool CFlexGridModel::IsValid(int row, int col) const {
    return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols;
}

QString CFlexGridModel::Text(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->text : QString();
}

void CFlexGridModel::SetText(int row, int col, const QString& text) {
    if (Cell* cell = At(row, col); cell != nullptr && cell->text != text) {
        cell->text = text;
        CellChanged(row, col, Qt::DisplayRole);
    }
}

QColor CFlexGridModel::BackColor(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->back : QColor();
}

void CFlexGridModel::SetBackColor(int row, int col, const QColor& colour) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        cell->back = colour;
        CellChanged(row, col, Qt::BackgroundRole);
    }
}

Qt::Alignment CFlexGridModel::Alignment(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->align : Qt::AlignLeft | Qt::AlignVCenter;
}

void CFlexGridModel::SetAlignment(int row, int col, Qt::Alignment align) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        cell->align = align;
        CellChanged(row, col, Qt::TextAlignmentRole);
    }
}

QColor CFlexGridModel::ForeColor(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->fore : QColor();
}

void CFlexGridModel::SetForeColor(int row, int col, const QColor& colour) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        cell->fore = colour;
        CellChanged(row, col, Qt::ForegroundRole);
    }
}

bool CFlexGridModel::Underline(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr && cell->underline;
}

void CFlexGridModel::SetUnderline(int row, int col, bool underline) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        cell->underline = underline;
        CellChanged(row, col, UnderlineRole);
    }
}

bool CFlexGridModel::Checked(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr && cell->check == Qt::Checked;
}

void CFlexGridModel::SetChecked(int row, int col, bool checked) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        cell->check = checked ? Qt::Checked : Qt::Unchecked;
        CellChanged(row, col, Qt::CheckStateRole);
    }
}

CFlexGridModel::Cell* CFlexGridModel::At(int row, int col) {
    return IsValid(row, col) ? &m_cells[row][col] : nullptr;
}

const CFlexGridModel::Cell* CFlexGridModel::At(int row, int col) const {
    return IsValid(row, col) ? &m_cells[row][col] : nullptr;
}

void CFlexGridModel::CellChanged(int row, int col, int role) {
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {role});
}

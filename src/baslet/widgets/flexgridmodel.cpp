/*
 * Stores the grid's cells row by row and serves them to the view through Qt's table model
 * interface. A cell holds its text, alignment and check state itself, while colours, font, picture
 * and tooltip sit in a style object created on the first write. Setters find the cell, change it
 * and send a notice, which also reaches the headers because these show row 0 and column 0. Changes
 * of size are wrapped in Qt's begin and end calls, and the row and column counts must match the
 * stored vectors once they finish.
 */
#include "baslet/widgets/flexgridmodel.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <numeric>

CFlexGridModel::CFlexGridModel(QObject* parent) : QAbstractTableModel(parent) {}

CFlexGridModel::~CFlexGridModel() = default;

// A table has no child items, so a valid parent gives 0; the same holds for columnCount.
int CFlexGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nRows;
}

int CFlexGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_nCols;
}

// The first rule that fits wins: the cell's own colour, the fixed colour, the colour of a marked
// row, then the default. So a coloured cell keeps its colour in a marked row, and so does a fixed
// column. The row must be valid, since m_rows is indexed without a check; data has made sure of it
// through At.
QVariant CFlexGridModel::Background(int row, int col, const Cell& cell) const {
    if (cell.style && cell.style->back.isValid()) {
        return cell.style->back;
    }
    if (IsFixed(row, col)) {
        return m_fixedBack.isValid() ? m_fixedBack : QApplication::palette().color(QPalette::Button);
    }
    if (m_rows[row].selected) {
        return m_markedBack.isValid() ? m_markedBack
                                      : QApplication::palette().color(QPalette::Highlight).lighter(160);
    }
    // An empty variant leaves the background to the view.
    return m_defaultBack.isValid() ? QVariant(m_defaultBack) : QVariant();
}

QVariant CFlexGridModel::data(const QModelIndex& index, int role) const {
    const Cell* cell = At(index.row(), index.column());
    if (cell == nullptr) {
        return {};
    }
    const CellStyle* style = cell->style.get();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell->text;
    case Qt::TextAlignmentRole:
        return static_cast<int>(cell->align);
    case Qt::BackgroundRole:
        return Background(index.row(), index.column(), *cell);
    case Qt::ForegroundRole:
        return style && style->fore.isValid() ? QVariant(style->fore) : QVariant();
    case Qt::CheckStateRole:
        // A negative state means that the cell has no check box, so no value is given and none is
        // drawn.
        return cell->check >= 0 ? QVariant(cell->check) : QVariant();
    case Qt::FontRole:
        if (style && style->fontSize > 0) {
            QFont font;
            // Only the size is set. The delegate's base class resolves this font against the
            // view's, so the family and other attributes still come from the grid.
            font.setPointSize(style->fontSize);
            return font;
        }
        return {};
    case Qt::DecorationRole:
        return style && !style->picture.isNull() ? QVariant(style->picture) : QVariant();
    case Qt::ToolTipRole:
        return style && !style->toolTip.isEmpty() ? QVariant(style->toolTip) : QVariant();
    case UnderlineRole:
        return style && style->underline;
    case PictureAlignRole:
        return static_cast<int>(style ? style->pictureAlign : Qt::AlignLeft | Qt::AlignVCenter);
    case RowSelectedRole:
        return m_rows[index.row()].selected;
    default:
        return {};
    }
}

// Takes the two kinds of write an item delegate makes: ticks of a check box and texts from an
// editor. A partly checked value counts as not checked, and other roles or an index outside the
// grid are refused.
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

QVariant CFlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const bool horizontal = orientation == Qt::Horizontal;
    // Without fixed rows or columns that header has nothing to show.
    if ((horizontal ? m_nFixedRows : m_nFixedCols) == 0) {
        return {};
    }
    // The column headers mirror row 0 and the row headers column 0, even when more rows or columns
    // are fixed. In a grid without such a cell the index is invalid, its row and column are -1,
    // and the lookups below return nothing.
    const QModelIndex cell = horizontal ? index(0, section) : index(section, 0);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ForegroundRole:
    case Qt::FontRole:
    case Qt::DecorationRole:
    case Qt::ToolTipRole:
        return data(cell, role);
    case Qt::TextAlignmentRole:
        // Column headings are centred whatever the cell's own alignment; row headings follow their
        // cell.
        return horizontal ? QVariant(int(Qt::AlignCenter)) : data(cell, role);
    case Qt::BackgroundRole: {
        // Only a colour set on the cell itself is passed on. Going through Background would also
        // hand out the general fixed colour and replace the header's own look.
        const CellStyle* style = StyleAt(cell.row(), cell.column());
        return style && style->back.isValid() ? QVariant(style->back) : QVariant();
    }
    default:
        return {};
    }
}

Qt::ItemFlags CFlexGridModel::flags(const QModelIndex& index) const {
    if (!IsValid(index.row(), index.column())) {
        return Qt::NoItemFlags;
    }
    if (IsFixed(index.row(), index.column())) {
        // Fixed cells stay enabled but can be neither selected nor edited.
        return Qt::ItemIsEnabled;
    }
    if (At(index.row(), index.column())->check >= 0) {
        // A check box cell is not editable, so the view opens no text editor on it.
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

// Adds or drops rows at the end. Going from 3 to 5 announces rows 3 to 4 as new, and going back
// from 5 to 3 announces the same two as removed. Dropped rows lose their contents for good.
void CFlexGridModel::SetRows(int rows) {
    rows = std::max(0, rows);
    // An equal count must stop here: with 3 rows the branch below would announce the removal of
    // rows 3 to 2, which is no valid range.
    if (rows == m_nRows) {
        return;
    }
    if (rows > m_nRows) {
        beginInsertRows({}, m_nRows, rows - 1);
        m_rows.resize(rows);
        // Each new row gets its full width before the count goes up, because At relies on IsValid
        // alone and does not look at the length of the row's own vector. The loop starts at the
        // old count, so m_nRows may change only after it.
        for (int row = m_nRows; row < rows; ++row) {
            m_rows[row].cells.resize(m_nCols);
        }
        m_nRows = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, m_nRows - 1);
        m_rows.resize(rows);
        m_nRows = rows;
        endRemoveRows();
    }
}

// A row equal to the count is allowed and appends; anything further out is ignored.
void CFlexGridModel::InsertRow(int row) {
    if (row < 0 || row > m_nRows) {
        return;
    }
    beginInsertRows({}, row, row);
    Row fresh;
    // The new row must be as wide as the others before views are told about it.
    fresh.cells.resize(m_nCols);
    m_rows.insert(m_rows.begin() + row, std::move(fresh));
    ++m_nRows;
    endInsertRows();
}

void CFlexGridModel::RemoveRow(int row) {
    // Unlike InsertRow, this does not accept the position just past the last row.
    if (!IsValidRow(row)) {
        return;
    }
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    --m_nRows;
    endRemoveRows();
}

// Adds or drops columns at the right edge, in every row at once. From 4 to 6 columns, 4 to 5 are
// announced as new; narrowing destroys the cut cells, so widening again brings fresh ones.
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
    // The rows are resized and the count updated between the begin and end calls, because views
    // read the model again as soon as the end call is made.
    for (auto& row : m_rows) {
        row.cells.resize(cols);
    }
    m_nCols = cols;
    if (grow) {
        endInsertColumns();
    } else {
        endRemoveColumns();
    }
}

// Moves no cells; it only changes which of them count as fixed. That affects their background, so
// the whole grid is announced as changed. An empty grid has no corner indexes to announce.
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

// The gate for cell access through At: a row or column of -1, used for "no cell", fails here, so
// getters fall back to a default and setters do nothing.
bool CFlexGridModel::IsValid(int row, int col) const {
    return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols;
}

QString CFlexGridModel::Text(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->text : QString();
}

void CFlexGridModel::SetText(int row, int col, const QString& text) {
    // Writing the same text again sends no notice and so costs no repaint.
    if (Cell* cell = At(row, col); cell != nullptr && cell->text != text) {
        cell->text = text;
        CellChanged(row, col, Qt::DisplayRole);
    }
}

// The colour set on the cell itself, invalid when there is none. It is not the colour painted,
// which Background works out.
QColor CFlexGridModel::BackColor(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr ? style->back : QColor();
}

void CFlexGridModel::SetBackColor(int row, int col, const QColor& colour) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        // An invalid colour undoes the setting: Background then falls through to its next rule.
        style->back = colour;
        CellChanged(row, col, Qt::BackgroundRole);
    }
}

// Alignment lives in the cell and not in its style, so setting it creates no style object.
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
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr ? style->fore : QColor();
}

void CFlexGridModel::SetForeColor(int row, int col, const QColor& colour) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        style->fore = colour;
        CellChanged(row, col, Qt::ForegroundRole);
    }
}

bool CFlexGridModel::Underline(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr && style->underline;
}

void CFlexGridModel::SetUnderline(int row, int col, bool underline) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        style->underline = underline;
        CellChanged(row, col, UnderlineRole);
    }
}

int CFlexGridModel::FontSize(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr ? style->fontSize : 0;
}

void CFlexGridModel::SetFontSize(int row, int col, int points) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        // 0 stands for the grid's own size, and negative values are taken as 0.
        style->fontSize = std::max(0, points);
        CellChanged(row, col, Qt::FontRole);
    }
}

QPixmap CFlexGridModel::Picture(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr ? style->picture : QPixmap();
}

void CFlexGridModel::SetPicture(int row, int col, const QPixmap& picture) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        style->picture = picture;
        CellChanged(row, col, Qt::DecorationRole);
    }
}

Qt::Alignment CFlexGridModel::PictureAlignment(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    // The same default as data gives for a cell without a style, so the getter and the painting
    // agree.
    return style != nullptr ? style->pictureAlign : Qt::AlignLeft | Qt::AlignVCenter;
}

void CFlexGridModel::SetPictureAlignment(int row, int col, Qt::Alignment align) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        style->pictureAlign = align;
        CellChanged(row, col, PictureAlignRole);
    }
}

QString CFlexGridModel::ToolTip(int row, int col) const {
    const CellStyle* style = StyleAt(row, col);
    return style != nullptr ? style->toolTip : QString();
}

void CFlexGridModel::SetToolTip(int row, int col, const QString& text) {
    if (CellStyle* style = EditStyle(row, col); style != nullptr) {
        style->toolTip = text;
        CellChanged(row, col, Qt::ToolTipRole);
    }
}

bool CFlexGridModel::Checked(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr && cell->check == Qt::Checked;
}

void CFlexGridModel::SetChecked(int row, int col, bool checked) {
    if (Cell* cell = At(row, col); cell != nullptr) {
        // Either value gives the cell a check box: false shows an empty one and does not take it
        // away. From then on flags reports the cell as checkable and no longer as editable text.
        cell->check = checked ? Qt::Checked : Qt::Unchecked;
        CellChanged(row, col, Qt::CheckStateRole);
    }
}

// Calls `change` for each cell of a rectangle, with the corners in any order and clipped to the
// grid. With 10 rows, 12 and 7 become rows 7 to 9. `change` gets a direct reference into the
// store, so it must not add or remove rows or columns.
void CFlexGridModel::ForRange(int row1, int col1, int row2, int col2,
                              const std::function<void(Cell&, int, int)>& change) {
    const int top = std::max(0, std::min(row1, row2));
    const int bottom = std::min(m_nRows - 1, std::max(row1, row2));
    const int left = std::max(0, std::min(col1, col2));
    const int right = std::min(m_nCols - 1, std::max(col1, col2));
    // A range wholly outside ends here: with 10 rows, 12 to 15 gives top 12 and bottom 9, and -1
    // to -1 gives top 0 and bottom -1.
    if (top > bottom || left > right) {
        return;
    }
    for (int row = top; row <= bottom; ++row) {
        for (int col = left; col <= right; ++col) {
            change(m_rows[row].cells[col], row, col);
        }
    }
    // One notice for the whole rectangle, without a role list, which tells views that any role may
    // have changed.
    emit dataChanged(index(top, left), index(bottom, right));
    HeadersChanged(top, left, bottom, right);
}

void CFlexGridModel::ForRangeStyle(int row1, int col1, int row2, int col2,
                                   const std::function<void(CellStyle&)>& change) {
    // Cells in the range that have no style yet get one first, so `change` can write without a
    // check.
    ForRange(row1, col1, row2, col2, [&change](Cell& cell, int, int) {
        if (!cell.style) {
            cell.style = std::make_unique<CellStyle>();
        }
        change(*cell.style);
    });
}

void CFlexGridModel::SetRowSelected(int row, bool selected) {
    // The notice is sent only on a real change, so ClearRowSelected, which visits each row, causes
    // repaints only for rows that were marked.
    if (Row* info = RowAt(row); info != nullptr && info->selected != selected) {
        info->selected = selected;
        if (m_nCols > 0) {
            // The mark belongs to the row and shows in the background of its cells, so the notice
            // spans all columns.
            emit dataChanged(index(row, 0), index(row, m_nCols - 1), {Qt::BackgroundRole, RowSelectedRole});
        }
    }
}

void CFlexGridModel::ClearRowSelected() {
    for (int row = 0; row < m_nRows; ++row) {
        SetRowSelected(row, false);
    }
}

// Sorts the rows first to last, both included, and clips them to the grid. A row moves as a whole,
// with its cells and its selected mark. `less` gets row numbers from before the sort and must be a
// strict ordering, false for equal rows, as std::stable_sort requires.
void CFlexGridModel::SortRows(int first, int last, const std::function<bool(int, int)>& less) {
    first = std::max(0, first);
    last = std::min(m_nRows - 1, last);
    if (first >= last) {
        return;
    }
    std::vector<int> order(static_cast<size_t>(last - first + 1));
    std::iota(order.begin(), order.end(), first);
    // Only the row numbers are sorted here, while the rows stay in place, so `less` can look up
    // cells by the old numbers throughout. Rows that compare equal keep their order.
    std::stable_sort(order.begin(), order.end(), less);

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOf(static_cast<size_t>(m_nRows));
    // Starts with each row mapped to itself, so rows outside the sorted part keep their numbers.
    std::iota(newRowOf.begin(), newRowOf.end(), 0);
    std::vector<Row> sorted;
    sorted.reserve(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // If first is 2 and the order came out as 4, 2, 3, old row 4 becomes row 2, row 2 becomes
        // 3 and row 3 becomes 4. A separate vector is needed because writing straight into m_rows
        // would overwrite rows not yet moved.
        sorted.push_back(std::move(m_rows[order[i]]));
        newRowOf[order[i]] = first + static_cast<int>(i);
    }
    std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
    QModelIndexList after;
    after.reserve(before.size());
    // Persistent indexes, such as the view's current cell, are pointed at the new place of their
    // row, so they stay with the contents and not with the position. This has to be done before
    // layoutChanged is sent.
    for (const QModelIndex& old : before) {
        after.append(index(newRowOf[old.row()], old.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// The pointer leads into the row's vector and is good only until rows or columns are added,
// removed or sorted.
CFlexGridModel::Cell* CFlexGridModel::At(int row, int col) {
    return IsValid(row, col) ? &m_rows[row].cells[col] : nullptr;
}

const CFlexGridModel::Cell* CFlexGridModel::At(int row, int col) const {
    return IsValid(row, col) ? &m_rows[row].cells[col] : nullptr;
}

// Null both for a cell outside the grid and for one never styled; reading creates no style.
const CFlexGridModel::CellStyle* CFlexGridModel::StyleAt(int row, int col) const {
    const Cell* cell = At(row, col);
    return cell != nullptr ? cell->style.get() : nullptr;
}

// The writing counterpart of StyleAt: it creates the missing style, so null here means only that
// the cell is outside the grid.
CFlexGridModel::CellStyle* CFlexGridModel::EditStyle(int row, int col) {
    Cell* cell = At(row, col);
    if (cell == nullptr) {
        return nullptr;
    }
    if (!cell->style) {
        cell->style = std::make_unique<CellStyle>();
    }
    return cell->style.get();
}

// Setters of a single cell end here. The cell must exist, since its index goes into the notice.
void CFlexGridModel::CellChanged(int row, int col, int role) {
    const QModelIndex cell = index(row, col);
    emit dataChanged(cell, cell, {role});
    HeadersChanged(row, col, row, col);
}

// Headers do not follow dataChanged, so a change that touches row 0 or column 0 is announced to
// them separately. With one fixed row and one fixed column, a change of rows 0 to 5 in columns 2
// to 4 renews column headings 2 to 4 only, while one of cell (0, 0) reaches both headers.
void CFlexGridModel::HeadersChanged(int top, int left, int bottom, int right) {
    if (top == 0 && m_nFixedRows > 0) {
        emit headerDataChanged(Qt::Horizontal, left, right);
    }
    if (left == 0 && m_nFixedCols > 0) {
        emit headerDataChanged(Qt::Vertical, top, bottom);
    }
}

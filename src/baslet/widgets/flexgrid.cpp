/*
 * Presents a Qt table view, its model and its delegate as one grid addressed by row and column
 * numbers, with sizes given in twips. Texts and styles go straight to the model, while column
 * widths, hidden flags and choice lists are kept here in vectors that SetCols sizes together. A
 * fixed column 0 is drawn by the vertical header instead of a table column, so its visibility and
 * width are handled apart. Editing starts in edit, where BeforeEdit and StartEdit can cancel it,
 * and ends in closeEditor, where m_bKeepEditor can hold the editor open.
 */
#include "baslet/widgets/flexgrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgriddelegate.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

namespace {
constexpr int kTwipsPerInch = 1440;
} // namespace

// The model and the delegate have the grid as parent and are deleted with it.
CVSFlexGrid::CVSFlexGrid(QWidget* parent) : QTableView(parent), m_pModel(new CFlexGridModel(this)) {
    setModel(m_pModel);
    setItemDelegate(new CFlexGridDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The grid keeps its own selection rectangle and shows it through the selection model.
    QTableView::setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerItem);
    // Move events then arrive without a button pressed.
    setMouseTracking(true);
    setWordWrap(false); // a cell keeps one line; what does not fit is elided
    ApplyEditTriggers();
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CVSFlexGrid::NoticeScroll);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &CVSFlexGrid::NoticeScroll);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        // Mouse events of a header go to its viewport, so the filter has to sit there and not on
        // the header.
        header->viewport()->installEventFilter(this);
    }
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The corner button is an internal child of QTableView with no accessor, so it is looked up by
    // type and may be null.
    m_pCorner = findChild<QAbstractButton*>();
    if (m_pCorner != nullptr) {
        m_pCorner->installEventFilter(this);
    }
    // A width the person drags is kept in twips like the ones the program sets.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        // sectionResized also comes for widths set by SetColWidth. Storing those back would lose
        // precision: at 96 dpi, 100 twips are 7 pixels, which read back as 105.
        if (m_bHeaderResizing && col >= 0 && col < Cols()) {
            m_colTwips[static_cast<size_t>(col)] = PixelsToTwips(size);
        }
    });
    ApplyFixedHeaders();
}

CVSFlexGrid::~CVSFlexGrid() = default;

int CVSFlexGrid::Rows() const {
    return m_pModel->rowCount();
}

void CVSFlexGrid::SetRows(int rows) {
    const int before = Rows();
    m_pModel->SetRows(rows);
    // Existing rows are unaffected by growth, so only the added ones are invalidated.
    if (Rows() > before) {
        InvalidateRows(before);
    }
}

int CVSFlexGrid::Cols() const {
    return m_pModel->columnCount();
}

void CVSFlexGrid::SetCols(int cols) {
    m_pModel->SetCols(cols);
    // The model comes first because Cols reads its count. The three vectors must match that count,
    // as range checks elsewhere test Cols before indexing them. New columns start with width -1
    // (default), visible and without a list; the remaining ones keep their settings.
    m_colTwips.resize(static_cast<size_t>(Cols()), -1);
    m_colHidden.resize(static_cast<size_t>(Cols()), 0);
    m_colComboLists.resize(static_cast<size_t>(Cols()));
    ApplyColVisibility(0);
    NormaliseSelection();
    RememberScroll();
}

int CVSFlexGrid::FixedRows() const {
    return m_pModel->FixedRows();
}

void CVSFlexGrid::SetFixedRows(int rows) {
    m_pModel->SetFixedRows(rows);
    ApplyFixedHeaders();
}

int CVSFlexGrid::FixedCols() const {
    return m_pModel->FixedCols();
}

void CVSFlexGrid::SetFixedCols(int cols) {
    m_pModel->SetFixedCols(cols);
    ApplyFixedHeaders();
}

void CVSFlexGrid::ApplyFixedHeaders() {
    InvalidateRows(0);
    // Column 0 is the only one whose display depends on the number of fixed columns.
    ApplyColVisibility(0);
}

// Brings one column's display in line with its hidden flag. It has to run again for column 0
// whenever the fixed columns, the flag or the width change.
void CVSFlexGrid::ApplyColVisibility(int col) {
    if (col < 0 || col >= Cols()) {
        return;
    }
    const bool hidden = m_colHidden[static_cast<size_t>(col)] != 0;
    if (col == 0 && FixedCols() > 0) {
        // The row-number column shows as the row header.
        setColumnHidden(0, true);
        // The header does not follow a width of 0 by itself as a table column would, so that width
        // hides it here.
        verticalHeader()->setVisible(!hidden && m_colTwips[0] != 0);
        updateGeometries(); // the cells move right of the header even before the grid is shown
        return;
    }
    // Without fixed columns, column 0 is an ordinary column: the header goes and the column
    // follows its own flag below.
    if (col == 0) {
        verticalHeader()->hide();
        updateGeometries();
    }
    setColumnHidden(col, hidden);
}

void CVSFlexGrid::InsertRow(int row) {
    m_pModel->InsertRow(row);
    InvalidateRows(row);
}

void CVSFlexGrid::RemoveRow(int row) {
    m_pModel->RemoveRow(row);
    InvalidateRows(qMax(0, row - 1));
    // Pulls the selection's row back to the last row: after the last of five rows goes, 4 becomes
    // 3, and in an emptied grid it becomes -1. This comes before the selection is shown again.
    if (m_nRowSel >= Rows()) {
        m_nRowSel = Rows() - 1;
    }
    ApplySelection();
}

// Splits the captions at "|" and sets the column count to match: "A||C" gives three columns, the
// middle one without a caption. An empty string changes nothing.
void CVSFlexGrid::SetColumnHeaders(const QString& texts) {
    if (texts.isEmpty()) {
        return;
    }
    const QString face = g_language.GetString(QStringLiteral("Font"));
    if (!face.isEmpty()) {
        QFont gridFont = font();
        gridFont.setFamily(face);
        setFont(gridFont);
    }
    const QStringList parts = texts.split(QLatin1Char('|'));
    SetCols(static_cast<int>(parts.size()));
    // The captions are stored in row 0, which must exist first.
    if (Rows() == 0) {
        SetRows(1);
    }
    for (int col = 0; col < parts.size(); ++col) {
        m_pModel->SetText(0, col, parts[col]);
    }
}

// Returns the stored twips unchanged where a width was set, and otherwise measures what is shown.
int CVSFlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) {
        return 0;
    }
    const int twips = m_colTwips[static_cast<size_t>(col)];
    if (twips >= 0) {
        return twips;
    }
    // As row header, column 0 is hidden in the table and its column width reads 0, so the header
    // is measured.
    return PixelsToTwips(col == 0 && FixedCols() > 0 ? verticalHeader()->sizeHint().width()
                                                     : columnWidth(col));
}

void CVSFlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) {
        return;
    }
    // Every negative width is stored as -1, the sign for the default width.
    m_colTwips[static_cast<size_t>(col)] = twips < 0 ? -1 : twips;
    setColumnWidth(col, twips < 0 ? horizontalHeader()->defaultSectionSize() : TwipsToPixels(twips));
    // Column 0 may be shown as header or as column, so both get the width and a later change of
    // the fixed columns finds it right.
    if (col == 0) {
        if (twips < 0) {
            // Lifts the limits an earlier setFixedWidth left; otherwise the header would stay at
            // that width.
            verticalHeader()->setMinimumWidth(0);
            verticalHeader()->setMaximumWidth(QWIDGETSIZE_MAX);
        } else {
            verticalHeader()->setFixedWidth(TwipsToPixels(twips));
        }
        // A width changing to or from 0 also changes whether the header is visible.
        ApplyColVisibility(0);
    }
}

// Finds the width the column needs without setting it: the widest of the header's hint and the
// size hints of the visible rows below the fixed ones. A widest cell of 60 pixels plus the grid
// line gives 61 pixels, or 915 twips at 96 dpi.
int CVSFlexGrid::ContentWidth(int col) const {
    if (col < 0 || col >= Cols()) {
        return 0;
    }
    int pixels = FixedRows() > 0 ? horizontalHeader()->sectionSizeHint(col) : 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = FixedRows(); row < Rows(); ++row) {
        if (!RowHidden(row)) {
            const QModelIndex cell = m_pModel->index(row, col);
            pixels = qMax(pixels, itemDelegateForIndex(cell)->sizeHint(option, cell).width());
        }
    }
    // The grid line right of the cell.
    return PixelsToTwips(pixels + (showGrid() ? 1 : 0));
}

bool CVSFlexGrid::ColHidden(int col) const {
    return col >= 0 && col < Cols() && m_colHidden[static_cast<size_t>(col)] != 0;
}

void CVSFlexGrid::SetColHidden(int col, bool hidden) {
    if (col >= 0 && col < Cols()) {
        m_colHidden[static_cast<size_t>(col)] = hidden ? 1 : 0;
        ApplyColVisibility(col);
    }
}

// The viewport leaves out headers and scroll bars, so a fixed column 0 is not part of this width.
int CVSFlexGrid::ClientWidth() const {
    return PixelsToTwips(viewport()->width());
}

int CVSFlexGrid::ClientHeight() const {
    return PixelsToTwips(viewport()->height());
}

// Here and in the cell accessors below, row and column go to the model unchecked; how it treats
// cells outside the grid is decided there.
QString CVSFlexGrid::TextMatrix(int row, int col) const {
    return m_pModel->Text(row, col);
}

void CVSFlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    m_pModel->SetText(row, col, text);
}

QColor CVSFlexGrid::CellBackColor(int row, int col) const {
    return m_pModel->BackColor(row, col);
}

void CVSFlexGrid::SetCellBackColor(int row, int col, const QColor& colour) {
    m_pModel->SetBackColor(row, col, colour);
}

QColor CVSFlexGrid::CellForeColor(int row, int col) const {
    return m_pModel->ForeColor(row, col);
}

void CVSFlexGrid::SetCellForeColor(int row, int col, const QColor& colour) {
    m_pModel->SetForeColor(row, col, colour);
}

bool CVSFlexGrid::CellFontUnderline(int row, int col) const {
    return m_pModel->Underline(row, col);
}

void CVSFlexGrid::SetCellFontUnderline(int row, int col, bool underline) {
    m_pModel->SetUnderline(row, col, underline);
}

int CVSFlexGrid::CellFontSize(int row, int col) const {
    return m_pModel->FontSize(row, col);
}

void CVSFlexGrid::SetCellFontSize(int row, int col, int points) {
    m_pModel->SetFontSize(row, col, points);
}

QPixmap CVSFlexGrid::CellPicture(int row, int col) const {
    return m_pModel->Picture(row, col);
}

void CVSFlexGrid::SetCellPicture(int row, int col, const QPixmap& picture) {
    m_pModel->SetPicture(row, col, picture);
}

Qt::Alignment CVSFlexGrid::CellPictureAlignment(int row, int col) const {
    return m_pModel->PictureAlignment(row, col);
}

void CVSFlexGrid::SetCellPictureAlignment(int row, int col, Qt::Alignment align) {
    m_pModel->SetPictureAlignment(row, col, align);
}

QString CVSFlexGrid::CellToolTip(int row, int col) const {
    return m_pModel->ToolTip(row, col);
}

void CVSFlexGrid::SetCellToolTip(int row, int col, const QString& text) {
    m_pModel->SetToolTip(row, col, text);
}

bool CVSFlexGrid::CellChecked(int row, int col) const {
    return m_pModel->Checked(row, col);
}

void CVSFlexGrid::SetCellChecked(int row, int col, bool checked) {
    m_pModel->SetChecked(row, col, checked);
}

Qt::Alignment CVSFlexGrid::CellAlignment(int row, int col) const {
    return m_pModel->Alignment(row, col);
}

void CVSFlexGrid::SetCellAlignment(int row, int col, Qt::Alignment align) {
    m_pModel->SetAlignment(row, col, align);
}

// The range setters change one member of each style and leave the others as they are.
void CVSFlexGrid::SetRangeBackColor(int row1, int col1, int row2, int col2, const QColor& colour) {
    m_pModel->ForRangeStyle(row1, col1, row2, col2,
                            [&](CFlexGridModel::CellStyle& style) { style.back = colour; });
}

void CVSFlexGrid::SetRangeForeColor(int row1, int col1, int row2, int col2, const QColor& colour) {
    m_pModel->ForRangeStyle(row1, col1, row2, col2,
                            [&](CFlexGridModel::CellStyle& style) { style.fore = colour; });
}

void CVSFlexGrid::SetRangeFontUnderline(int row1, int col1, int row2, int col2, bool underline) {
    m_pModel->ForRangeStyle(row1, col1, row2, col2,
                            [&](CFlexGridModel::CellStyle& style) { style.underline = underline; });
}

void CVSFlexGrid::SetRangeFontSize(int row1, int col1, int row2, int col2, int points) {
    m_pModel->ForRangeStyle(row1, col1, row2, col2,
                            [&](CFlexGridModel::CellStyle& style) { style.fontSize = qMax(0, points); });
}

Qt::Alignment CVSFlexGrid::AlignmentFromCode(int code) {
    static constexpr Qt::AlignmentFlag kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::AlignmentFlag kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    if (code < 0 || code > 8) {
        return {};
    }
    // The codes run down the columns of a 3 by 3 square: 5 / 3 = 1 is centred and 5 % 3 = 2 is
    // bottom. Codes outside 0 to 8 give no flags.
    return kHorizontal[code / 3] | kVertical[code % 3];
}

void CVSFlexGrid::SetRangeAlignment(int row1, int col1, int row2, int col2, int code) {
    const Qt::Alignment align = AlignmentFromCode(code);
    // An unknown code leaves the cells' alignment alone instead of clearing it.
    if (align == Qt::Alignment()) {
        return;
    }
    m_pModel->ForRange(row1, col1, row2, col2,
                       [align](CFlexGridModel::Cell& cell, int, int) { cell.align = align; });
}

void CVSFlexGrid::SetTextRange(int row1, int col1, int row2, int col2,
                               const std::function<QString(int, int)>& text) {
    // The function is captured by reference, which relies on ForRange calling it before it
    // returns.
    m_pModel->ForRange(row1, col1, row2, col2,
                       [&text](CFlexGridModel::Cell& cell, int row, int col) { cell.text = text(row, col); });
}

void CVSFlexGrid::SetBackColorBkg(const QColor& colour) {
    // Cells without a colour of their own keep the base colour they had; only the empty area changes.
    if (!m_pModel->DefaultBackColor().isValid()) {
        // Taken before the palette changes, and only once: on a second call the viewport already
        // has the earlier empty-area colour, which the cells would then take on.
        m_pModel->SetDefaultBackColor(viewport()->palette().color(QPalette::Base));
    }
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, colour);
    viewport()->setPalette(pal);
}

void CVSFlexGrid::SetRedraw(bool redraw) {
    // The state is a flag and not a counter, so nested calls do not add up: one call with true
    // ends any number of calls with false.
    if (redraw == m_bRedraw) {
        return;
    }
    m_bRedraw = redraw;
    viewport()->setUpdatesEnabled(redraw);
    if (redraw) {
        viewport()->update();
    }
}

void CVSFlexGrid::SetEditable(EditMode mode) {
    m_editMode = mode;
    ApplyEditTriggers();
}

QString CVSFlexGrid::ColComboList(int col) const {
    return col >= 0 && col < Cols() ? m_colComboLists[static_cast<size_t>(col)] : QString();
}

void CVSFlexGrid::SetColComboList(int col, const QString& list) {
    if (col >= 0 && col < Cols()) {
        m_colComboLists[static_cast<size_t>(col)] = list;
    }
}

QString CVSFlexGrid::ComboListFor(int col) const {
    // A list in m_strComboList takes precedence over the column's own. The ellipsis list stands
    // for the button in the cell and offers no choices, so it counts as no list.
    const QString list = m_strComboList.isEmpty() ? ColComboList(col) : m_strComboList;
    return list == EllipsisList() ? QString() : list;
}

QRect CVSFlexGrid::CellButtonRect(int row, int col) const {
    // Only the current cell outside the fixed area has a button. The column's raw list is tested
    // because ComboListFor would return the ellipsis list as empty.
    if (row < FixedRows() || col < FixedCols() || row != Row() || col != Col() ||
        ColComboList(col) != EllipsisList())
        return {};
    const QRect cell = visualRect(m_pModel->index(row, col));
    if (!cell.isValid())
        return {};
    // A square at the right edge, narrower only if the cell is. QRect's right edge is inclusive,
    // hence the + 1: for a cell from 100 to 179 and 20 high, the button covers 160 to 179.
    const int width = qMin(cell.height(), cell.width());
    return {cell.right() - width + 1, cell.top(), width, cell.height()};
}

void CVSFlexGrid::EditCell() {
    const QModelIndex cell = currentIndex();
    if (cell.isValid()) {
        // AllEditTriggers makes Qt open the editor whatever triggers are set. The cell must still
        // be editable, and the signals in edit can still cancel.
        edit(cell, AllEditTriggers, nullptr);
    }
}

bool CVSFlexGrid::IsEditing() const {
    // Qt deletes a closed editor later, so the pointer may outlive the edit; the view's state
    // settles it.
    return m_pEditor != nullptr && state() == EditingState;
}

QLineEdit* CVSFlexGrid::GetEditor() const {
    if (!IsEditing()) {
        return nullptr;
    }
    if (auto* combo = qobject_cast<QComboBox*>(m_pEditor.data())) {
        // Null for a combo box that is not editable, so callers must test the result even during
        // an edit.
        return combo->lineEdit();
    }
    return qobject_cast<QLineEdit*>(m_pEditor.data());
}

void CVSFlexGrid::FinishEditing() {
    if (!IsEditing())
        return;
    QWidget* editor = m_pEditor;
    // Closing alone would drop the typed text, so it is committed first. The close goes through
    // the override below, where m_bKeepEditor can still hold the editor.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString CVSFlexGrid::EditText() const {
    return IsEditing() ? CFlexGridDelegate::EditorText(m_pEditor) : QString();
}

void CVSFlexGrid::SetEditText(const QString& text) {
    if (IsEditing()) {
        CFlexGridDelegate::SetEditorText(m_pEditor, text);
    }
}

void CVSFlexGrid::SetEditMaxLength(int length) {
    m_nEditMaxLength = qMax(0, length);
    if (QLineEdit* line = GetEditor()) {
        // 0 means no limit, and 32767 is the default of QLineEdit. An open editor takes the new
        // limit at once.
        line->setMaxLength(m_nEditMaxLength > 0 ? m_nEditMaxLength : 32767);
    }
}

// Here and in the cut and paste below, the result tells whether a line edit was there to take the
// command, not whether any text was moved.
bool CVSFlexGrid::EditCopy() {
    QLineEdit* line = GetEditor();
    if (line != nullptr) {
        line->copy();
    }
    return line != nullptr;
}

bool CVSFlexGrid::EditCut() {
    QLineEdit* line = GetEditor();
    if (line != nullptr) {
        line->cut();
    }
    return line != nullptr;
}

bool CVSFlexGrid::EditPaste() {
    QLineEdit* line = GetEditor();
    if (line != nullptr) {
        line->paste();
    }
    return line != nullptr;
}

int CVSFlexGrid::CellLeft() const {
    // The position is relative to the viewport, so it is negative for a column scrolled out to the
    // left.
    return Col() < 0 ? 0 : PixelsToTwips(columnViewportPosition(Col()));
}

int CVSFlexGrid::CellTop() const {
    return Row() < 0 ? 0 : PixelsToTwips(rowViewportPosition(Row()));
}

int CVSFlexGrid::CellWidth() const {
    return Col() < 0 ? 0 : ColWidth(Col());
}

int CVSFlexGrid::CellHeight() const {
    return Row() < 0 ? 0 : PixelsToTwips(rowHeight(Row()));
}

int CVSFlexGrid::TwipsToPixels(int twips) const {
    // Half the divisor is added to round to the nearest pixel: 1000 twips at 96 dpi give 67. Both
    // conversions use the horizontal resolution, for heights too.
    return (twips * logicalDpiX() + kTwipsPerInch / 2) / kTwipsPerInch;
}

int CVSFlexGrid::PixelsToTwips(int pixels) const {
    // Keeps the division below from a zero divisor.
    const int dpi = qMax(1, logicalDpiX());
    return (pixels * kTwipsPerInch + dpi / 2) / dpi;
}

void CVSFlexGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Cancelling an edit closes with RevertModelCache, and that must get through even when the
    // editor is to be kept; otherwise the person could not leave the cell.
    const bool keep = m_bKeepEditor && editor == m_pEditor && hint != QAbstractItemDelegate::RevertModelCache;
    // The request holds for one close only, so it is cleared whether or not it was used.
    m_bKeepEditor = false;
    if (keep) {
        if (auto* line = GetEditor())
            line->selectAll();
        editor->setFocus();
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool CVSFlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Qt calls this for many events that open nothing. The test repeats Qt's own conditions so
    // that the signals come only when an editor is about to open.
    const bool opening = index.isValid() && !IsEditing() && (m_pModel->flags(index) & Qt::ItemIsEditable) &&
                         (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (opening) {
        bool cancel = false;
        emit BeforeEdit(index.row(), index.column(), cancel);
        // A cancelled BeforeEdit also suppresses StartEdit.
        if (!cancel) {
            emit StartEdit(index.row(), index.column(), cancel);
        }
        if (cancel) {
            return false;
        }
    }
    // Calls that open nothing still go on, because the base class also offers their events to the
    // delegate.
    return QTableView::edit(index, trigger, event);
}

// These triggers govern only edits begun by the person; EditCell gets past them, even with
// EditNone.
void CVSFlexGrid::ApplyEditTriggers() {
    switch (m_editMode) {
    case EditNone:
        setEditTriggers(NoEditTriggers);
        break;
    case EditKbd:
        setEditTriggers(AnyKeyPressed | EditKeyPressed);
        break;
    case EditKbdMouse:
        setEditTriggers(AnyKeyPressed | EditKeyPressed); // double clicks: mouseDoubleClickEvent
        break;
    }
}

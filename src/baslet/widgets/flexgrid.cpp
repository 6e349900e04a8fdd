#include "baslet/widgets/flexgrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {
constexpr int kTwipsPerInch = 1440;
} // namespace

// The in-place editor: a line edit that reports its changes and lets the owner refuse the text it ends with.
class CVSFlexGrid::CEditDelegate : public QStyledItemDelegate {
public:
    explicit CEditDelegate(CVSFlexGrid* grid) : QStyledItemDelegate(grid), m_pGrid(grid) {}

    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(CFlexGridModel::UnderlineRole).toBool()) {
            option->font.setUnderline(true);
        }
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        if (m_pGrid->m_nEditMaxLength > 0) {
            editor->setMaxLength(m_pGrid->m_nEditMaxLength);
        }
        m_pGrid->m_pEditor = editor;
        connect(editor, &QLineEdit::textChanged, m_pGrid, &CVSFlexGrid::ChangeEdit);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        const QSignalBlocker quiet(edit); // the cell's own text is no change of the user's
        edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        bool cancel = false;
        emit m_pGrid->ValidateEdit(index.row(), index.column(), cancel);
        if (cancel) {
            return;
        }
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
        emit m_pGrid->AfterEdit(index.row(), index.column());
    }

private:
    CVSFlexGrid* m_pGrid;
};

CVSFlexGrid::CVSFlexGrid(QWidget* parent) : QTableView(parent), m_pModel(new CFlexGridModel(this)) {
    setModel(m_pModel);
    setItemDelegate(new CEditDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setMouseTracking(true);
    setWordWrap(false); // a cell keeps one line; what does not fit is elided
    ApplyEditTriggers();
}

CVSFlexGrid::~CVSFlexGrid() = default;

int CVSFlexGrid::Rows() const {
    return m_pModel->rowCount();
}

void CVSFlexGrid::SetRows(int rows) {
    m_pModel->SetRows(rows);
}

int CVSFlexGrid::Cols() const {
    return m_pModel->columnCount();
}

void CVSFlexGrid::SetCols(int cols) {
    m_pModel->SetCols(cols);
    m_colTwips.resize(static_cast<size_t>(Cols()), -1);
}

int CVSFlexGrid::FixedRows() const {
    return m_pModel->FixedRows();
}

void CVSFlexGrid::SetFixedRows(int rows) {
    m_pModel->SetFixedRows(rows);
}

int CVSFlexGrid::FixedCols() const {
    return m_pModel->FixedCols();
}

void CVSFlexGrid::SetFixedCols(int cols) {
    m_pModel->SetFixedCols(cols);
}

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
    if (Rows() == 0) {
        SetRows(1);
    }
    for (int col = 0; col < parts.size(); ++col) {
        m_pModel->SetText(0, col, parts[col]);
    }
}

int CVSFlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= Cols()) {
        return 0;
    }
    const int twips = m_colTwips[static_cast<size_t>(col)];
    return twips >= 0 ? twips : PixelsToTwips(columnWidth(col));
}

void CVSFlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= Cols()) {
        return;
    }
    m_colTwips[static_cast<size_t>(col)] = twips < 0 ? -1 : twips;
    setColumnWidth(col, twips < 0 ? horizontalHeader()->defaultSectionSize() : TwipsToPixels(twips));
}

bool CVSFlexGrid::ColHidden(int col) const {
    return isColumnHidden(col);
}

void CVSFlexGrid::SetColHidden(int col, bool hidden) {
    setColumnHidden(col, hidden);
}

int CVSFlexGrid::ClientWidth() const {
    return PixelsToTwips(viewport()->width());
}

int CVSFlexGrid::ClientHeight() const {
    return PixelsToTwips(viewport()->height());
}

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

void CVSFlexGrid::SetBackColorBkg(const QColor& colour) {
    // Cells without a colour of their own keep the base colour they had; only the empty area changes.
    if (!m_pModel->DefaultBackColor().isValid()) {
        m_pModel->SetDefaultBackColor(viewport()->palette().color(QPalette::Base));
    }
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, colour);
    viewport()->setPalette(pal);
}

int CVSFlexGrid::Row() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int CVSFlexGrid::Col() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void CVSFlexGrid::SetRow(int row) {
    setCurrentIndex(m_pModel->index(row, qMax(0, Col())));
}

void CVSFlexGrid::SetCol(int col) {
    setCurrentIndex(m_pModel->index(qMax(0, Row()), col));
}

void CVSFlexGrid::SetEditable(EditMode mode) {
    m_editMode = mode;
    ApplyEditTriggers();
}

void CVSFlexGrid::EditCell() {
    const QModelIndex cell = currentIndex();
    if (cell.isValid()) {
        edit(cell, AllEditTriggers, nullptr);
    }
}

bool CVSFlexGrid::IsEditing() const {
    return m_pEditor != nullptr && state() == EditingState;
}

QLineEdit* CVSFlexGrid::GetEditor() const {
    return IsEditing() ? m_pEditor.data() : nullptr;
}

void CVSFlexGrid::FinishEditing() {
    if (!IsEditing())
        return;
    QLineEdit* editor = m_pEditor;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QString CVSFlexGrid::EditText() const {
    return IsEditing() ? m_pEditor->text() : QString();
}

void CVSFlexGrid::SetEditText(const QString& text) {
    if (IsEditing()) {
        m_pEditor->setText(text);
    }
}

void CVSFlexGrid::SetEditMaxLength(int length) {
    m_nEditMaxLength = qMax(0, length);
    if (IsEditing()) {
        m_pEditor->setMaxLength(m_nEditMaxLength > 0 ? m_nEditMaxLength : 32767);
    }
}

int CVSFlexGrid::CellLeft() const {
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
    return (twips * logicalDpiX() + kTwipsPerInch / 2) / kTwipsPerInch;
}

int CVSFlexGrid::PixelsToTwips(int pixels) const {
    const int dpi = qMax(1, logicalDpiX());
    return (pixels * kTwipsPerInch + dpi / 2) / dpi;
}

bool CVSFlexGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool opening = index.isValid() && !IsEditing() && (m_pModel->flags(index) & Qt::ItemIsEditable) &&
                         (trigger == AllEditTriggers || (editTriggers() & trigger));
    if (opening) {
        bool cancel = false;
        emit BeforeEdit(index.row(), index.column(), cancel);
        if (!cancel) {
            emit StartEdit(index.row(), index.column(), cancel);
        }
        if (cancel) {
            return false;
        }
    }
    return QTableView::edit(index, trigger, event);
}

void CVSFlexGrid::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    emit KeyDown(key, event->modifiers());
    if (key == 0) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CVSFlexGrid::mousePressEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void CVSFlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    QTableView::mouseReleaseEvent(event);
    emit Click();
}

void CVSFlexGrid::mouseMoveEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    QTableView::mouseMoveEvent(event);
}

void CVSFlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    TrackMouse(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    emit DblClick();
    const QModelIndex cell = indexAt(event->position().toPoint());
    if (m_editMode == EditKbdMouse && cell.isValid() && !IsEditing()) {
        setCurrentIndex(cell);
        edit(cell, AllEditTriggers, nullptr);
    }
}

void CVSFlexGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current != previous) {
        emit RowColChange();
    }
}

void CVSFlexGrid::TrackMouse(const QPoint& pos) {
    m_nMouseRow = rowAt(pos.y());
    m_nMouseCol = columnAt(pos.x());
}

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

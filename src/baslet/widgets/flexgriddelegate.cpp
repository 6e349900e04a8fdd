/*
 * Paints the grid's cells and runs their in-place editor, asking the grid for what a cell needs:
 * its button, its fold box, its drop-down list and its text limit. The colours, pictures and texts
 * come from the model's roles. An edit goes through createEditor, setEditorData and setModelData,
 * with the grid's signals raised along the way so that handlers can refuse or finish it. The grid
 * keeps a pointer to the open editor, which createEditor sets.
 */
#include "baslet/widgets/flexgriddelegate.h"

#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>

// The grid is also the QObject parent, so it deletes the delegate and m_pGrid stays valid as long
// as the delegate is in use.
CFlexGridDelegate::CFlexGridDelegate(CVSFlexGrid* grid) : QStyledItemDelegate(grid), m_pGrid(grid) {}

// The base class's paint calls this for its own copy of the option, so what is changed here
// reaches cells that are drawn through it. The base call comes first because it fills in the font
// and the decoration fields that are then overridden.
void CFlexGridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (index.data(CFlexGridModel::UnderlineRole).toBool()) {
        // Only the underline is added to the font already resolved, so a size from FontRole is
        // kept.
        option->font.setUnderline(true);
    }
    const auto pictureAlign = Qt::Alignment(index.data(CFlexGridModel::PictureAlignRole).toInt());
    if (pictureAlign & Qt::AlignHCenter) {
        // A centred picture takes the whole cell width above the text, which such cells leave empty.
        option->decorationPosition = QStyleOptionViewItem::Top;
    }
    option->decorationAlignment = pictureAlign;
}

// Takes one of three ways: a cell with an ellipsis button, a plain cell, or a cell of the tree
// column below the fixed rows. Text and pictures are left to the base class in all three.
void CFlexGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int row = index.row();
    if (const QRect button = m_pGrid->CellButtonRect(row, index.column()); !button.isEmpty()) {
        // The cell is painted first, so the button lies on top of it.
        QStyledItemDelegate::paint(painter, option, index);
        QStyleOptionButton look;
        look.rect = button;
        look.text = CVSFlexGrid::EllipsisList();
        look.state = QStyle::State_Enabled | QStyle::State_Raised;
        look.palette = option.palette;
        QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_PushButton, &look, painter, option.widget);
        return;
    }
    if (index.column() != m_pGrid->OutlineCol() || row < m_pGrid->FixedRows()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The tree column: the background over the whole cell, the fold box, then the text indented by level.
    const QVariant back = index.data(Qt::BackgroundRole);
    // The base class will get only the indented rectangle, so without this fill the strip around
    // the fold box would stay unpainted. A cell with no background gives an empty variant, which
    // does not convert.
    if (back.canConvert<QBrush>()) {
        painter->fillRect(option.rect, back.value<QBrush>());
    }
    const QRect box = m_pGrid->OutlineBoxRect(option.rect, row);
    if (m_pGrid->HasChildren(row)) {
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        // An outline pen of one pixel draws one pixel beyond the rectangle's width and height: a
        // box of 9 by 9 would cover 10 by 10, hence the -1.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        const int midY = box.center().y();
        painter->drawLine(box.left() + 2, midY, box.right() - 2, midY);
        // The horizontal line alone reads as a minus (open node); the vertical one makes it a plus
        // (folded node).
        if (m_pGrid->IsCollapsed(row) == CVSFlexGrid::OutlineCollapsed) {
            const int midX = box.center().x();
            painter->drawLine(midX, box.top() + 2, midX, box.bottom() - 2);
        }
        painter->restore();
    }
    QStyleOptionViewItem indented = option;
    // right() is the box's last pixel column, so +3 leaves two free pixels before the text. Rows
    // without a box are indented in the same way.
    indented.rect.setLeft(box.right() + 3);
    QStyledItemDelegate::paint(painter, indented, index);
}

// The column's list decides the editor: empty gives a line edit, "A|B" a pick-only list of A and
// B, and "|A|B" the same choices plus typing.
QWidget* CFlexGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                         const QModelIndex& index) const {
    const QString list = m_pGrid->ComboListFor(index.column());
    QWidget* editor = nullptr;
    if (list.isEmpty()) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        QObject::connect(line, &QLineEdit::textChanged, m_pGrid, &CVSFlexGrid::ChangeEdit);
        editor = line;
    } else {
        auto* combo = new QComboBox(parent);
        const bool typed = list.startsWith(QLatin1Char('|'));
        combo->setEditable(typed);
        // The items go in before currentTextChanged is connected, so filling the list raises no
        // ChangeEdit.
        combo->addItems((typed ? list.mid(1) : list).split(QLatin1Char('|')));
        QObject::connect(combo, &QComboBox::currentTextChanged, m_pGrid, &CVSFlexGrid::ChangeEdit);
        const int row = index.row();
        const int col = index.column();
        CVSFlexGrid* grid = m_pGrid;
        // activated comes from the person's choice only, not from SetEditorText. Row and column
        // are captured as numbers because the index reference does not outlive this call.
        QObject::connect(combo, &QComboBox::activated, grid, [grid, row, col] {
            bool finish = false;
            emit grid->ComboCloseUp(row, col, finish);
            if (finish) {
                grid->FinishEditing();
            }
        });
        editor = combo;
    }
    // A pick-only drop-down has no line edit, so the pointer is null there and the length limit
    // does not apply. The second cast holds because only these two editor types are created above.
    if (QLineEdit* line = qobject_cast<QLineEdit*>(editor) ? static_cast<QLineEdit*>(editor)
                                                           : static_cast<QComboBox*>(editor)->lineEdit();
        line != nullptr && m_pGrid->m_nEditMaxLength > 0) {
        line->setMaxLength(m_pGrid->m_nEditMaxLength);
    }
    m_pGrid->m_pEditor = editor;
    // A refusal noted during an earlier edit must not carry over to this one.
    m_pGrid->m_bKeepEditor = false;
    return editor;
}

void CFlexGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QSignalBlocker quiet(editor); // the cell's own text is no change of the user's
    SetEditorText(editor, index.data(Qt::EditRole).toString());
}

// A refusal leaves the cell's text alone and raises no AfterEdit.
void CFlexGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const {
    bool cancel = false;
    emit m_pGrid->ValidateEdit(index.row(), index.column(), cancel);
    if (cancel) {
        return;
    }
    // The text is read only after ValidateEdit, so a handler that rewrites the editor's text has
    // its version stored. AfterEdit follows the store, so its handlers find the new text in the
    // cell.
    model->setData(index, EditorText(editor), Qt::EditRole);
    emit m_pGrid->AfterEdit(index.row(), index.column());
}

void CFlexGridDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const {
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    if (index.column() == m_pGrid->OutlineCol()) {
        QRect rect = editor->geometry();
        // The same offset as in paint, so the text does not jump when the editor opens and the
        // fold box stays visible.
        rect.setLeft(m_pGrid->OutlineBoxRect(option.rect, index.row()).right() + 3);
        editor->setGeometry(rect);
    }
}

QString CFlexGridDelegate::EditorText(const QWidget* editor) {
    if (const auto* line = qobject_cast<const QLineEdit*>(editor)) {
        return line->text();
    }
    if (const auto* combo = qobject_cast<const QComboBox*>(editor)) {
        return combo->currentText();
    }
    // A null pointer or another kind of widget gives an empty text.
    return {};
}

void CFlexGridDelegate::SetEditorText(QWidget* editor, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // findText matches the whole text with case by default, so "abc" does not select an entry
        // "ABC".
        const int found = combo->findText(text);
        if (found >= 0) {
            combo->setCurrentIndex(found);
        } else if (combo->isEditable()) {
            combo->setCurrentText(text);
        } else {
            // A text the list does not offer stays the cell's until the person picks another.
            combo->insertItem(0, text);
            combo->setCurrentIndex(0);
        }
    }
}

/*
 * Mouse movement over the list sets a hot row, and each change of it repaints the viewport. The
 * delegate then reads the hot row, the current row and the grid line switch back from the list
 * while it paints each cell. The list holds all the state; the delegate keeps only a pointer to
 * it.
 */
#include "ladrion/shell/controls/customlistctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the list's own colours in place of the system selection.
class HoverDelegate : public QStyledItemDelegate {
public:
    // The list is also the delegate's QObject parent and deletes it, so m_list stays valid as long
    // as the delegate is in use.
    explicit HoverDelegate(CCustomListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        // With these flags left in, the style would paint its own selection, focus frame or hover
        // effect over the fill below.
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        painter->fillRect(option.rect, Background(index));
        QStyledItemDelegate::paint(painter, plain, index);
        if (!m_list->HasGridLines())
            return;
        // The view uses one painter for many cells, so the grid pen must not carry over to the
        // next one.
        painter->save();
        painter->setPen(QColor::fromRgb(CCustomListCtrl::kGridLine));
        painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    // After the item's own roles, so that the current and hot rows keep their colours over a row's own.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->backgroundBrush = Background(index);
        option->palette.setColor(QPalette::Text, IsCurrent(index) ? Qt::white : Qt::black);
    }

private:
    bool IsCurrent(const QModelIndex& index) const {
        // Rows are compared by number alone, which identifies a row only while the list has no
        // child items.
        return m_list->currentIndex().isValid() && index.row() == m_list->currentIndex().row();
    }
    QColor Background(const QModelIndex& index) const {
        if (IsCurrent(index))
            return QColor::fromRgb(CCustomListCtrl::kFocusBackground);
        if (index.row() == m_list->GetHotItem())
            return QColor::fromRgb(CCustomListCtrl::kHotBackground);
        // A row's own colour, such as a band of a list.
        if (const QVariant band = index.data(Qt::BackgroundRole); band.canConvert<QBrush>())
            return band.value<QBrush>().color();
        return Qt::white;
    }

    CCustomListCtrl* m_list;
};

} // namespace

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    // Without tracking, Qt sends move events only while a button is held, and the hot row would
    // not follow a free mouse.
    setMouseTracking(true);
    setItemDelegate(new HoverDelegate(this));
}

void CCustomListCtrl::SetGridLines(bool on) {
    m_bGridLines = on;
    viewport()->update();
}

void CCustomListCtrl::SetHotItem(int row) {
    // Moves within one row end here, without a repaint.
    if (row == m_nHotItem)
        return;
    m_nHotItem = row;
    viewport()->update();
    if (m_nHotItem >= 0)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void CCustomListCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    SetHotItem(index.isValid() ? index.row() : -1);
    QTreeWidget::mouseMoveEvent(event);
}

void CCustomListCtrl::leaveEvent(QEvent* event) {
    SetHotItem(-1);
    QTreeWidget::leaveEvent(event);
}

#include "ladrion/shell/controls/customlistctrl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws the list's own colours in place of the system selection.
class HoverDelegate : public QStyledItemDelegate {
public:
    explicit HoverDelegate(CCustomListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyleOptionViewItem plain(option);
        plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        QColor background = Qt::white;
        QColor text = Qt::black;
        if (index.row() == m_list->currentIndex().row() && m_list->currentIndex().isValid()) {
            background = QColor::fromRgb(CCustomListCtrl::kFocusBackground);
            text = Qt::white;
        } else if (index.row() == m_list->GetHotItem()) {
            background = QColor::fromRgb(CCustomListCtrl::kHotBackground);
        } else if (const QVariant band = index.data(Qt::BackgroundRole); band.canConvert<QBrush>()) {
            background = band.value<QBrush>().color(); // a row's own colour, such as a band of a list
        }
        painter->fillRect(option.rect, background);
        plain.palette.setColor(QPalette::Text, text);
        plain.backgroundBrush = background;
        QStyledItemDelegate::paint(painter, plain, index);
    }

private:
    CCustomListCtrl* m_list;
};

} // namespace

CCustomListCtrl::CCustomListCtrl(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setMouseTracking(true);
    setItemDelegate(new HoverDelegate(this));
}

void CCustomListCtrl::SetHotItem(int row) {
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

/*
 * Shows the project tree, whose items each carry a number and a picture index under private roles.
 * InsertItem and SetItem write them, ItemData and ItemImage read them back. Mouse handling selects
 * the item first and then reports a double-click through itemOpened, or shows the menu that a
 * derived tree supplies in CreateContextMenu.
 */
#include "tools/common/frame/viewtree.h"

#include "tools/common/frame/mymenubar.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace {

constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;

} // namespace

CViewTree::CViewTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QString::number(kControlId));
    setHeaderHidden(true);
    setColumnCount(1);
    // The column is as wide as its widest item, so that a long item scrolls into view instead of being cut.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setRootIsDecorated(true);
    // A double-click on an item means open here, so it must not also expand the item.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
}

QTreeWidgetItem* CViewTree::InsertItem(QTreeWidgetItem* parent, const QString& text, int image, quint32 data,
                                       bool bold) {
    // Without a parent the item becomes a top-level one; either way it goes after its siblings.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    SetItem(item, text, image, data, bold);
    return item;
}

void CViewTree::SetItem(QTreeWidgetItem* item, const QString& text, int image, quint32 data, bool bold) {
    item->setText(0, text);
    item->setData(0, kDataRole, data);
    item->setData(0, kImageRole, image);
    // An index outside the picture list, such as -1, gives no picture, but the index itself stays
    // readable through ItemImage.
    item->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
    QFont font = item->font(0);
    font.setBold(bold);
    item->setFont(0, font);
}

// Null gives 0, which cannot be told from an item stored with 0.
quint32 CViewTree::ItemData(const QTreeWidgetItem* item) {
    return item ? item->data(0, kDataRole).toUInt() : 0;
}

int CViewTree::ItemImage(const QTreeWidgetItem* item) {
    return item ? item->data(0, kImageRole).toInt() : -1;
}

void CViewTree::SelectItem(QTreeWidgetItem* item) {
    setCurrentItem(item);
    if (item)
        scrollToItem(item);
}

// The width at which nothing is cut: a column of 180, a frame of 1 on both sides and a visible
// scroll bar of 17 make 199. FitPaneToTree builds on it.
int CViewTree::WholeWidth() const {
    const QScrollBar* bar = verticalScrollBar();
    return sizeHintForColumn(0) + 2 * frameWidth() + (bar->isVisible() ? bar->width() : 0);
}

// An override returns a new menu, which contextMenuEvent then owns and deletes; null shows none.
QMenu* CViewTree::CreateContextMenu(QTreeWidgetItem*) {
    return nullptr;
}

void CViewTree::mousePressEvent(QMouseEvent* event) {
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()))
        SelectItem(item);
    QTreeWidget::mousePressEvent(event);
}

void CViewTree::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    // The expand button lies left of the item's rectangle: a double-click there expands as usual.
    if (item && visualItemRect(item).contains(point)) {
        SelectItem(item);
        // The base class is not called after this, so its own double-click handling does not run
        // as well.
        emit itemOpened(item);
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CViewTree::contextMenuEvent(QContextMenuEvent* event) {
    // Taken here in any case, so that it does not reach the pane's window menu.
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard)
        return;
    QTreeWidgetItem* item = itemAt(event->pos());
    if (item == nullptr)
        return;
    SelectItem(item);
    std::unique_ptr<QMenu> menu(CreateContextMenu(item));
    if (!menu)
        return;
    // The menu is built anew each time with language keys as texts, so it is translated before
    // each showing. exec returns once the menu is closed, and only then is it deleted.
    TranslateMenu(menu.get());
    menu->exec(event->globalPos());
}

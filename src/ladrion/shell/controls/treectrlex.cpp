/*
 * A cursor pairs an item with its tree and passes navigation and insertion on to that tree, so a
 * cursor without a tree yields empty results. Insertion goes through InsertItemRef, which gives
 * every new item its data value and, if asked, a picture. Linked trees scroll together in two
 * ways: scroll bar changes are copied by value, while a wheel turn is sent to both trees. The
 * m_bInWheel flags keep the two ways apart.
 */
#include "ladrion/shell/controls/treectrlex.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QWheelEvent>

CTreeCursor CTreeCursor::GetNext(TreeRelation relation) const {
    return m_tree ? m_tree->GetNextItemRef(m_item, relation) : CTreeCursor();
}

CTreeCursor CTreeCursor::AddChild(const QString& text, int image, QTreeWidgetItem* after) const {
    return m_tree ? m_tree->InsertItemRef(text, image, m_item, after) : CTreeCursor();
}

CTreeCursor CTreeCursor::AddTail(const QString& text, int image, bool clearCheck) const {
    if (!m_tree)
        return {};
    // A null predecessor means insert first, so the last existing child has to be looked up; null
    // remains right for an empty parent.
    QTreeWidgetItem* last = nullptr;
    const int count = m_item ? m_item->childCount() : m_tree->topLevelItemCount();
    if (count > 0)
        last = m_item ? m_item->child(count - 1) : m_tree->topLevelItem(count - 1);
    CTreeCursor added = AddChild(text, image, last);
    if (added && m_tree->HasCheckBoxes() && !clearCheck) {
        // InsertItemRef has removed the checkable flag, so it is put back here. The box itself
        // appears only once a check state is stored.
        added.m_item->setFlags(added.m_item->flags() | Qt::ItemIsUserCheckable);
        added.m_item->setCheckState(0, Qt::Unchecked);
    }
    return added;
}

int CTreeCursor::GetImage() const {
    return m_item ? CTreeCtrlEx::GetItemImage(m_item) : -1;
}

qint32 CTreeCursor::GetData() const {
    // A result of 0 can mean no item as well as an item whose data is 0.
    return m_item ? CTreeCtrlEx::GetItemData(m_item) : 0;
}

void CTreeCursor::SetData(qint32 data) const {
    if (m_item)
        CTreeCtrlEx::SetItemData(m_item, data);
}

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setColumnCount(1);
    // Long labels scroll sideways as in a plain tree control instead of being cut short.
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    setTextElideMode(Qt::ElideNone);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { FollowScroll(Qt::Vertical, value); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { FollowScroll(Qt::Horizontal, value); });
}

void CTreeCtrlEx::FollowScroll(Qt::Orientation orientation, int value) {
    if (!m_pCompanion || m_bInWheel)
        return;
    QScrollBar* bar =
        orientation == Qt::Vertical ? m_pCompanion->verticalScrollBar() : m_pCompanion->horizontalScrollBar();
    // Two trees linked to each other would echo every change; the echo ends here once both values
    // agree.
    if (bar->value() != value)
        bar->setValue(value);
}

void CTreeCtrlEx::wheelEvent(QWheelEvent* event) {
    // The companion's own wheelEvent also arrives here while the flags are set and takes the plain
    // path, so two linked trees do not send the turn back and forth.
    if (!m_pCompanion || m_bInWheel || m_pCompanion->m_bInWheel) {
        QTreeWidget::wheelEvent(event);
        return;
    }
    // The companion turns by the same wheel amount first, then this tree; neither bar follows the other
    // meanwhile, so each moves once.
    m_bInWheel = true;
    m_pCompanion->m_bInWheel = true;
    QWheelEvent copy(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                     event->buttons(), event->modifiers(), event->phase(), event->inverted());
    // sendEvent returns only after the companion has handled the event, so the copy may live on
    // the stack and the flags are still set meanwhile.
    QCoreApplication::sendEvent(m_pCompanion->viewport(), &copy);
    QTreeWidget::wheelEvent(event);
    m_pCompanion->m_bInWheel = false;
    m_bInWheel = false;
}

int CTreeCtrlEx::ContentWidth() const {
    return sizeHintForColumn(0) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

void CTreeCtrlEx::SetItemImage(QTreeWidgetItem* item, int image) const {
    item->setData(0, kImageRole, image);
    // The picture is looked up now, so a later SetImageList does not change items that already
    // have one. An index outside the list is still stored, but shows an empty icon.
    item->setIcon(0, image >= 0 && image < m_images.size() ? m_images[image] : QIcon());
}

int CTreeCtrlEx::GetItemImage(const QTreeWidgetItem* item) {
    const QVariant image = item->data(0, kImageRole);
    return image.isValid() ? image.toInt() : -1;
}

qint32 CTreeCtrlEx::GetItemData(const QTreeWidgetItem* item) {
    return item->data(0, kItemDataRole).toInt();
}

void CTreeCtrlEx::SetItemData(QTreeWidgetItem* item, qint32 data) {
    item->setData(0, kItemDataRole, data);
}

CTreeCursor CTreeCtrlEx::InsertItemRef(const QString& text, int image, QTreeWidgetItem* parent,
                                       QTreeWidgetItem* after) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
    SetItemData(item, 0);
    if (image != -1)
        SetItemImage(item, image);
    // With children a, b, c and b as predecessor, the index is 1 + 1 = 2, between b and c. A
    // predecessor that is not a child of parent gives -1 + 1 = 0, the same as null: first place.
    const int index = after ? (parent ? parent->indexOfChild(after) : indexOfTopLevelItem(after)) + 1 : 0;
    if (parent)
        parent->insertChild(index, item);
    else
        insertTopLevelItem(index, item);
    return {item, this};
}

// Each call scans from start to the end of its sibling row, so recursing into child 0 covers all
// children of an item. An item is tested before its descendants, and siblings before start are not
// searched.
QTreeWidgetItem* CTreeCtrlEx::FindItemByData(QTreeWidgetItem* start, qint32 value) const {
    if (!start)
        return nullptr;
    QTreeWidgetItem* parent = start->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    const int first = parent ? parent->indexOfChild(start) : indexOfTopLevelItem(start);
    for (int i = first; i < count; ++i) {
        QTreeWidgetItem* item = parent ? parent->child(i) : topLevelItem(i);
        if (GetItemData(item) == value)
            return item;
        if (item->childCount() > 0)
            if (QTreeWidgetItem* found = FindItemByData(item->child(0), value))
                return found;
    }
    return nullptr;
}

CTreeCursor CTreeCtrlEx::GetNextItemRef(QTreeWidgetItem* item, TreeRelation relation) {
    QTreeWidgetItem* found = nullptr;
    switch (relation) {
    case TreeRelation::Next:
    case TreeRelation::Previous:
        if (item) {
            QTreeWidgetItem* parent = item->parent();
            const int index = (parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item)) +
                              (relation == TreeRelation::Next ? 1 : -1);
            // Stepping past either end gives index -1 or the child count, for which Qt returns
            // null, so the cursor comes back empty.
            found = parent ? parent->child(index) : topLevelItem(index);
        }
        break;
    case TreeRelation::Parent:
        found = item ? item->parent() : nullptr;
        break;
    case TreeRelation::Child:
        // Without an item the top level counts as the children, so Child leads to the first root.
        found = item ? item->child(0) : topLevelItem(0);
        break;
    case TreeRelation::FirstVisible:
        found = itemAt(0, 0);
        break;
    case TreeRelation::NextVisible:
        found = item ? itemBelow(item) : nullptr;
        break;
    case TreeRelation::PreviousVisible:
        found = item ? itemAbove(item) : nullptr;
        break;
    case TreeRelation::Caret:
        found = currentItem();
        break;
    }
    // The tree is kept even when nothing was found; such a cursor tests false but can still start
    // from the root with Child.
    return {found, this};
}

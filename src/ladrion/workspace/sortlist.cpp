/*
 * Keeps an int in the user role of each row's first column and sorts the rows by it. AddRow only
 * appends; SortByData puts the rows in the current direction, and a click on the first header
 * flips that direction and sorts again.
 */
#include "ladrion/workspace/sortlist.h"

#include <QHeaderView>

#include <algorithm>

CSortList::CSortList(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    connect(header(), &QHeaderView::sectionClicked, this, &CSortList::OnColumnClick);
}

QTreeWidgetItem* CSortList::AddRow(const QStringList& texts, int data) {
    auto* item = new QTreeWidgetItem(this, texts);
    item->setData(0, Qt::UserRole, data);
    return item;
}

int CSortList::GetItemData(const QTreeWidgetItem* item) {
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void CSortList::SortByData() {
    QList<QTreeWidgetItem*> rows;
    // The rows are taken out without being deleted, sorted and put back. Each direction uses a
    // strict comparison, so equal numbers keep their order both ways.
    while (topLevelItemCount() > 0)
        rows.append(takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [this](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        return m_bAscending ? GetItemData(a) < GetItemData(b) : GetItemData(b) < GetItemData(a);
    });
    addTopLevelItems(rows);
}

void CSortList::OnColumnClick(int column) {
    if (column != 0)
        return;
    m_bAscending = !m_bAscending;
    SortByData();
}

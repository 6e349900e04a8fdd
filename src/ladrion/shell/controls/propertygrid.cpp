/*
 * Keeps the groups as a tree of two levels: captions on top, name and value lines as their
 * children in columns 0 and 1. The items are the only store, so Groups rebuilds the list by
 * walking them in the same order AddGroups created them. The layout helper then places such a grid
 * in a dialog.
 */
#include "ladrion/shell/controls/propertygrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

CPropertyGrid::CPropertyGrid(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setRootIsDecorated(true);
    setAlternatingRowColors(true);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(true);
}

void CPropertyGrid::AddGroups(const QList<tagPropGroup>& groups) {
    for (const tagPropGroup& group : groups) {
        auto* item = new QTreeWidgetItem(this, {group.strCaption});
        // Spanning takes effect only on an item that is already in a tree, which constructing it
        // with this as parent ensures.
        item->setFirstColumnSpanned(true);
        QFont bold = font();
        bold.setBold(true);
        item->setFont(0, bold);
        for (const tagPropLine& line : group.lines)
            new QTreeWidgetItem(item, {line.strName, line.strValue});
        item->setExpanded(true);
    }
}

QList<tagPropGroup> CPropertyGrid::Groups() const {
    QList<tagPropGroup> groups;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = topLevelItem(i);
        tagPropGroup group{item->text(0), {}};
        for (int j = 0; j < item->childCount(); ++j)
            group.lines.append({item->child(j)->text(0), item->child(j)->text(1)});
        groups.append(group);
    }
    return groups;
}

QPushButton* LayOutPropertyDialog(QWidget* client, CPropertyGrid* grid, QWidget* below) {
    auto* button = new QPushButton(client);
    button->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    buttons->addStretch();
    // The client must have no layout yet, as Qt refuses a second one. The layout makes the grid
    // and the widget below children of the client and shares spare height between them 2 to 1.
    auto* layout = new QVBoxLayout(client);
    layout->addWidget(grid, 2);
    if (below)
        layout->addWidget(below, 1);
    layout->addLayout(buttons);
    return button;
}

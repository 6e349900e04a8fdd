#pragma once
// A read-only property grid: groups with captions, each holding name and value lines, without a header.
// The text of every line is what the caller gives; nothing can be edited.

#include <QList>
#include <QString>
#include <QTreeWidget>

// One line of a group; an empty name is allowed (status lines).
struct tagPropLine {
    QString strName;
    QString strValue;
};

struct tagPropGroup {
    QString strCaption;
    QList<tagPropLine> lines;
};

class QPushButton;

class CPropertyGrid : public QTreeWidget {
    Q_OBJECT
public:
    explicit CPropertyGrid(QWidget* parent = nullptr);

    // Appends the groups in order, each complete with its lines, expanded.
    void AddGroups(const QList<tagPropGroup>& groups);
    void RemoveAll() { clear(); }
    // What the grid shows, group by group.
    QList<tagPropGroup> Groups() const;
};

// The layout of the information dialogs: the grid, optionally a widget below it, and a centred default
// button under both; returns the button for its id and text.
QPushButton* LayOutPropertyDialog(QWidget* client, CPropertyGrid* grid, QWidget* below = nullptr);

#pragma once
// The documents' tab groups: one or more tabbed MDI areas side by side or one above the other in a
// splitter. A tab moves into a new group or to the next or previous group; a group left empty goes.

#include <QList>
#include <QSplitter>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;

class CTabGroups : public QSplitter {
    Q_OBJECT
public:
    // What may be done with the active tab (the tab menus leave out the rest).
    enum Allowed : int {
        ALLOW_VERTICAL_GROUP = 1,
        ALLOW_HORIZONTAL_GROUP = 2,
        ALLOW_PREVIOUS_GROUP = 4,
        ALLOW_NEXT_GROUP = 8,
    };

    explicit CTabGroups(QWidget* parent = nullptr);

    QList<QMdiArea*> Groups() const;
    // The group of the active tab, else the first group.
    QMdiArea* ActiveGroup() const;
    QMdiSubWindow* ActiveSubWindow() const;
    // Every tab window, group by group in splitter order, tab by tab in tab order.
    QList<QMdiSubWindow*> SubWindows() const;
    int AllowedMoves() const;

    // A new group below (horizontal) or beside (vertical) the active one, holding the active tab.
    bool NewGroup(Qt::Orientation divider);
    bool MoveToNextGroup();
    bool MoveToPreviousGroup();

signals:
    // A tab's context menu was asked for at a global position.
    void tabMenuRequested(const QPoint& globalPos);
    void subWindowActivated(QMdiSubWindow* window);
    void groupAdded(QMdiArea* area);

private:
    QMdiArea* AddGroup(int index);
    void MoveTo(QMdiSubWindow* window, QMdiArea* target);
    void DropEmptyGroups();
    static QTabBar* TabBarOf(QMdiArea* area);

    QMdiArea* m_pLastActive = nullptr;
};

/*
 * Spreads tabbed MDI areas over a splitter and moves windows between them. AllowedMoves decides
 * what the active group permits; NewGroup, MoveToNextGroup and MoveToPreviousGroup check it first
 * and then hand the window to MoveTo, which changes its area, updates m_pLastActive and lets
 * DropEmptyGroups remove what was left empty. One group stays even when it is empty, and
 * ActiveGroup relies on that.
 */
#include "ladrion/shell/tabgroups.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>

CTabGroups::CTabGroups(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
    AddGroup(0);
}

QMdiArea* CTabGroups::AddGroup(int index) {
    auto* area = new QMdiArea;
    area->setViewMode(QMdiArea::TabbedView);
    area->setTabsClosable(true);
    area->setTabsMovable(true);
    area->setDocumentMode(true);
    insertWidget(index, area);
    connect(area, &QMdiArea::subWindowActivated, this, [this, area](QMdiSubWindow* window) {
        // A null window means the area has no active window any more; that is passed on but does
        // not change which group counts as active.
        if (window)
            m_pLastActive = area;
        emit subWindowActivated(window);
    });
    // The tab bar exists once the area is tabbed; its context menu is the group menu.
    if (QTabBar* bar = TabBarOf(area)) {
        bar->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(bar, &QWidget::customContextMenuRequested, this, [this, area, bar](const QPoint& pos) {
            const int tab = bar->tabAt(pos);
            if (tab < 0)
                return;
            // Tab numbers match the default creation order of subWindowList. The clicked tab's
            // window becomes active before the menu is requested, so that commands meant for the
            // active window reach it.
            area->setActiveSubWindow(area->subWindowList().value(tab));
            emit tabMenuRequested(bar->mapToGlobal(pos));
        });
    }
    return area;
}

QTabBar* CTabGroups::TabBarOf(QMdiArea* area) {
    return area->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly);
}

QList<QMdiArea*> CTabGroups::Groups() const {
    QList<QMdiArea*> groups;
    for (int i = 0; i < count(); ++i) {
        if (auto* area = qobject_cast<QMdiArea*>(widget(i)))
            groups.append(area);
    }
    return groups;
}

QMdiArea* CTabGroups::ActiveGroup() const {
    const QList<QMdiArea*> groups = Groups();
    if (m_pLastActive && groups.contains(m_pLastActive))
        return m_pLastActive;
    return groups.first();
}

QMdiSubWindow* CTabGroups::ActiveSubWindow() const {
    return ActiveGroup()->currentSubWindow();
}

QList<QMdiSubWindow*> CTabGroups::SubWindows() const {
    // An area keeps its creation order in step with its tabs when a tab is dragged.
    QList<QMdiSubWindow*> windows;
    for (QMdiArea* area : Groups())
        windows += area->subWindowList(QMdiArea::CreationOrder);
    return windows;
}

int CTabGroups::AllowedMoves() const {
    QMdiArea* active = ActiveGroup();
    if (!active->currentSubWindow())
        return 0;
    int allowed = 0;
    const bool single = count() == 1;
    // Splitting off a group's only window would just leave an empty group behind. Once there are
    // several groups, a split has to keep their orientation: two groups side by side
    // (Qt::Horizontal) permit ALLOW_VERTICAL_GROUP but not ALLOW_HORIZONTAL_GROUP.
    if (active->subWindowList().size() > 1) {
        if (single || orientation() == Qt::Vertical)
            allowed |= ALLOW_HORIZONTAL_GROUP;
        if (single || orientation() == Qt::Horizontal)
            allowed |= ALLOW_VERTICAL_GROUP;
    }
    const int index = indexOf(active);
    if (index + 1 < count())
        allowed |= ALLOW_NEXT_GROUP;
    if (index > 0)
        allowed |= ALLOW_PREVIOUS_GROUP;
    return allowed;
}

bool CTabGroups::NewGroup(Qt::Orientation divider) {
    const int need = divider == Qt::Horizontal ? ALLOW_HORIZONTAL_GROUP : ALLOW_VERTICAL_GROUP;
    // Passing this test also means that the active group has a current window, so window below is
    // not null.
    if (!(AllowedMoves() & need))
        return false;
    QMdiArea* active = ActiveGroup();
    QMdiSubWindow* window = active->currentSubWindow();
    // A horizontal divider stacks the groups, a vertical one puts them side by side.
    setOrientation(divider == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal);
    QMdiArea* added = AddGroup(indexOf(active) + 1);
    // Announced while the new group is still empty, before the window arrives.
    emit groupAdded(added);
    MoveTo(window, added);
    return true;
}

bool CTabGroups::MoveToNextGroup() {
    if (!(AllowedMoves() & ALLOW_NEXT_GROUP))
        return false;
    QMdiArea* active = ActiveGroup();
    MoveTo(active->currentSubWindow(), qobject_cast<QMdiArea*>(widget(indexOf(active) + 1)));
    return true;
}

bool CTabGroups::MoveToPreviousGroup() {
    if (!(AllowedMoves() & ALLOW_PREVIOUS_GROUP))
        return false;
    QMdiArea* active = ActiveGroup();
    MoveTo(active->currentSubWindow(), qobject_cast<QMdiArea*>(widget(indexOf(active) - 1)));
    return true;
}

void CTabGroups::MoveTo(QMdiSubWindow* window, QMdiArea* target) {
    QMdiArea* source = window->mdiArea();
    source->removeSubWindow(window);
    target->addSubWindow(window);
    // Changing a widget's parent hides it, so the window has to be shown again.
    window->show();
    target->setActiveSubWindow(window);
    m_pLastActive = target;
    DropEmptyGroups();
}

void CTabGroups::DropEmptyGroups() {
    // Works on a copy of the list, because removing an area changes the splitter's children during
    // the loop.
    const QList<QMdiArea*> groups = Groups();
    for (QMdiArea* area : groups) {
        if (count() > 1 && area->subWindowList().isEmpty()) {
            if (m_pLastActive == area)
                m_pLastActive = nullptr;
            area->hide();
            area->deleteLater();
            // Takes the area out of the splitter at once, so that count() is right for the next
            // round and the last group stays; the object itself lives on until the deferred
            // deletion.
            area->setParent(nullptr);
        }
    }
}

/*
 * Asks the targets of the route in turn for a command's state and handler, and copies that state
 * into one QAction per id. A triggered action leads to Execute, which queries the state, runs the
 * first handler found and then refreshes the actions. The route is built anew for each query from
 * the document manager's active frame, so a change of window counts from the next query on.
 */
#include "platform/widgets/commandmanager.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QAction>
#include <QTimer>

#include <algorithm>

CCommandManager::CCommandManager() = default;
CCommandManager::~CCommandManager() = default;

void CCommandManager::AddRouteTarget(CCmdTarget* target) {
    // A target added twice keeps its first place on the route, and null is ignored.
    if (target && std::find(m_routeTargets.begin(), m_routeTargets.end(), target) == m_routeTargets.end())
        m_routeTargets.push_back(target);
}

void CCommandManager::RemoveRouteTarget(CCmdTarget* target) {
    std::erase(m_routeTargets, target);
}

std::vector<CCmdTarget*> CCommandManager::GetRoute() {
    std::vector<CCmdTarget*> route;
    if (CMDIChildFrame* frame = GetDocManager().GetActiveFrame()) {
        if (CView* view = frame->GetActiveView())
            route.push_back(view);
        if (CDocument* document = frame->GetActiveDocument())
            route.push_back(document);
        route.push_back(frame);
    }
    route.insert(route.end(), m_routeTargets.begin(), m_routeTargets.end());
    route.push_back(this);
    return route;
}

CCmdUI CCommandManager::QueryCommand(int id) {
    CCmdUI ui(id);
    const std::vector<CCmdTarget*> route = GetRoute();
    for (CCmdTarget* target : route) {
        // The first target with a rule ends the search, even if the rule changes nothing; ui
        // starts out enabled and visible.
        if (target->UpdateCommand(ui))
            return ui;
    }
    ui.Enable(std::any_of(route.begin(), route.end(), [id](CCmdTarget* t) { return t->HasHandler(id); }));
    return ui;
}

bool CCommandManager::Execute(int id) {
    if (!QueryCommand(id).IsEnabled())
        return false;
    bool handled = false;
    for (CCmdTarget* target : GetRoute()) {
        if (target->ExecuteCommand(id)) {
            handled = true;
            // The handler may have closed a window and ended targets of this list, so the loop
            // must not touch the next pointer. UpdateActions below works with a new route.
            break;
        }
    }
    UpdateActions();
    return handled;
}

QAction* CCommandManager::GetAction(int id) {
    if (auto it = m_actions.find(id); it != m_actions.end())
        return it->second;
    auto* action = new QAction(this);
    action->setObjectName(QString::number(id));
    connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
    m_actions[id] = action;
    ApplyState(action, QueryCommand(id));
    return action;
}

void CCommandManager::ApplyState(QAction* action, const CCmdUI& ui) {
    action->setEnabled(ui.IsEnabled());
    action->setVisible(ui.IsVisible());
    if (std::optional<int> check = ui.GetCheck()) {
        action->setCheckable(true);
        // Check values 1 and 2 both show as checked, because a QAction has only two check states.
        // setChecked emits toggled but not triggered, so a refresh does not run the command
        // through the connection made in GetAction.
        action->setChecked(*check != 0);
    } else {
        action->setCheckable(false);
    }
    // A rule that sets no text leaves the action with the text it has.
    if (ui.GetText())
        action->setText(*ui.GetText());
}

void CCommandManager::UpdateActions() {
    for (const auto& [id, action] : m_actions)
        ApplyState(action, QueryCommand(id));
}

void CCommandManager::SetIdleUpdateInterval(int milliseconds) {
    if (milliseconds <= 0) {
        if (m_pIdleTimer)
            m_pIdleTimer->stop();
        return;
    }
    if (!m_pIdleTimer) {
        m_pIdleTimer = new QTimer(this);
        connect(m_pIdleTimer, &QTimer::timeout, this, &CCommandManager::UpdateActions);
    }
    // Starting a running timer restarts it with the new interval, so one timer is enough.
    m_pIdleTimer->start(milliseconds);
}

CCommandManager& GetCommandManager() {
    // Never destroyed: its actions must not outlive the application object's end in a static's destructor.
    static auto* manager = new CCommandManager;
    return *manager;
}

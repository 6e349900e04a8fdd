#pragma once
// Command routing. A command id goes along one route and the first target that knows it answers:
//   the active view of the active child frame -> its document -> that frame -> the route targets
//   (added in order, e.g. the main window) -> the command manager itself (the application).
//
// How a subsystem brings a command:
//   - for a kind of window: the view, document or frame class registers the handler and its update
//     rule in its constructor (cmdtarget.h); the command then works only while such a window is active;
//   - for the whole application: GetCommandManager().OnCommand(id, handler, rule) at start-up.
// A command whose handler is nowhere on the route is disabled. Without an update rule on the route a
// command with a handler is enabled. The first update rule on the route decides, wherever the handler is.
//
// Menus and toolbars use one QAction per command id (GetAction): its objectName is the id in decimal,
// triggering it executes the command, and UpdateActions (on window activation, after each command and
// on the idle timer) enables and checks it by its update rule.

#include "platform/widgets/cmdtarget.h"

#include <QObject>

#include <map>
#include <vector>

class QAction;
class QTimer;

class CCommandManager : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    CCommandManager();
    ~CCommandManager() override;

    // A target between the child frame and the application; it must be removed before it ends.
    void AddRouteTarget(CCmdTarget* target);
    void RemoveRouteTarget(CCmdTarget* target);
    // The targets asked for a command now, in route order.
    std::vector<CCmdTarget*> GetRoute();

    // The state of id as the route decides it.
    CCmdUI QueryCommand(int id);
    // Runs the first handler of id on the route when the command is enabled; false when it is disabled
    // or nothing handles it.
    bool Execute(int id);

    // The command's action (made on first use, owned by the manager).
    QAction* GetAction(int id);
    // Enables, checks and renames every action made so far by its update rule.
    void UpdateActions();
    // Runs UpdateActions every interval milliseconds (0 stops it), as toolbars need while nothing else asks.
    void SetIdleUpdateInterval(int milliseconds);

private:
    void ApplyState(QAction* action, const CCmdUI& ui);

    std::vector<CCmdTarget*> m_routeTargets;
    std::map<int, QAction*> m_actions;
    QTimer* m_pIdleTimer = nullptr;
};

// The application's command manager (made on first use, after the application object).
CCommandManager& GetCommandManager();

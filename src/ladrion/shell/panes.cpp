/*
 * Keeps one factory per pane id in a function-local map, built on first use so that registration
 * can happen early; a later registration replaces the earlier one.
 */
#include "ladrion/shell/panes.h"

#include <map>

namespace {

std::map<int, PaneFactory>& Factories() {
    static std::map<int, PaneFactory> factories;
    return factories;
}

} // namespace

void RegisterPane(int paneId, PaneFactory factory) {
    if (factory)
        Factories()[paneId] = std::move(factory);
    else
        Factories().erase(paneId);
}

QWidget* CreatePaneContent(int paneId, CMainFrame* frame) {
    const auto found = Factories().find(paneId);
    return found != Factories().end() ? found->second(frame) : nullptr;
}

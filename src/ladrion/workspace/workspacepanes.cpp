#include "ladrion/workspace/workspacepanes.h"

#include "ladrion/workspace/buildinstruction.h"
#include "ladrion/workspace/instructionbar.h"
#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QDockWidget>
#include <QPointer>

namespace {

// The project tree follows the project: rebuilt while one is open, emptied when it closes.
void RefreshWorkspace(const QPointer<CWorkspaceBar>& bar) {
    if (!bar)
        return;
    if (!theApp.IsProjectOpen()) {
        bar->ClearTree();
        return;
    }
    bar->Rebuild();
    if (CMainFrame* frame = theApp.GetMainFrame()) {
        if (QDockWidget* pane = frame->GetPane(frameid::kProjectTreePane))
            pane->setWindowTitle(g_language.GetString(u"210518"_qs, 1));
    }
}

} // namespace

void RegisterWorkspacePanes() {
    RegisterPane(frameid::kOutputPane, [](CMainFrame* frame) { return new COutputBar(frame); });
    RegisterPane(frameid::kProjectTreePane, [](CMainFrame* frame) {
        auto* bar = new CWorkspaceBar(frame);
        theApp.GetProjectHooks().refreshWorkspace = [pointer = QPointer<CWorkspaceBar>(bar)] {
            RefreshWorkspace(pointer);
        };
        return bar;
    });
    SetMenuItems(245, {{u"245"_qs,
                        0,
                        false,
                        {{u"200186"_qs, COutputList::kClearCommand, false, {}},
                         {u"200187"_qs, COutputList::kGoToSourceCommand, false, {}},
                         {{}, 0, true, {}},
                         {u"200188"_qs, COutputList::kHideCommand, false, {}}}}});
    RegisterTreeMenus();
    RegisterInstructionBar();
    RegisterGuideHost();
}

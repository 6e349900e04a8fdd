#include "ladrion/workspace/workspacepanes.h"

#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/menus.h"

void RegisterWorkspacePanes() {
    RegisterPane(frameid::kOutputPane, [](CMainFrame* frame) { return new COutputBar(frame); });
    SetMenuItems(245, {{u"245"_qs,
                        0,
                        false,
                        {{u"200186"_qs, COutputList::kClearCommand, false, {}},
                         {u"200187"_qs, COutputList::kGoToSourceCommand, false, {}},
                         {{}, 0, true, {}},
                         {u"200188"_qs, COutputList::kHideCommand, false, {}}}}});
}

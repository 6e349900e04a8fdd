/*
 * Connects the output pane and the project tree pane to the main frame and the application.
 * Registration only stores factories; the tree's project hooks are set when its pane is created,
 * and from then on the application reaches the tree through them. Lines chosen in the output pane
 * take the other direction: their path is completed from the project's entries and then opened at
 * the named position.
 */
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
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"

#include <QDockWidget>
#include <QFileInfo>
#include <QPointer>

namespace {

// The project tree follows the project: rebuilt while one is open, emptied when it closes.
void RefreshWorkspace(const QPointer<CWorkspaceBar>& bar) {
    // The hooks are kept by the application, so the bar may be gone when one runs; the QPointer is
    // null then.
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
        // The fit follows the rebuild because the bar's size hint comes from the width of the
        // tree's content.
        frame->FitPaneToContent(frameid::kProjectTreePane);
    }
}

// The searches of the data library name a unit by its file name only; its entry gives the whole path.
QString UnitPathOf(const QString& path) {
    // A path the project already knows is returned as it is.
    if (std::uint32_t fileId = 0; theApp.FindFileIdByPath(path, fileId))
        return path;
    // The first entry with this file name wins. If none matches, the text goes back unchanged and
    // the caller tries to open it as given.
    for (const tagFileProp& entry : ProjectEntries()) {
        if (QFileInfo(entry.strPath).fileName() == path)
            return entry.strPath;
    }
    return path;
}

} // namespace

void RegisterWorkspacePanes() {
    RegisterPane(frameid::kOutputPane, [](CMainFrame* frame) { return new COutputBar(frame); });
    RegisterPane(frameid::kProjectTreePane, [](CMainFrame* frame) {
        auto* bar = new CWorkspaceBar(frame);
        theApp.GetProjectHooks().refreshWorkspace = [pointer = QPointer<CWorkspaceBar>(bar)] {
            RefreshWorkspace(pointer);
        };
        theApp.GetProjectHooks().selectTreeItem = [pointer = QPointer<CWorkspaceBar>(bar)](int fileId,
                                                                                           bool rebuild) {
            if (pointer)
                pointer->SelectFileItem(fileId, rebuild);
        };
        theApp.GetProjectHooks().refreshFileNotes = [pointer = QPointer<CWorkspaceBar>(bar)](int fileId,
                                                                                             bool rebuild) {
            // Notes are refreshed only while a project is open, since the refresh would otherwise
            // add to a tree that has been emptied.
            if (pointer && theApp.IsProjectOpen())
                pointer->RefreshFileNotes(fileId, rebuild);
        };
        return bar;
    });
    // The commands sit one level down, as children of a single outer entry; the item with an empty
    // text and the true flag separates hiding from the other two.
    SetMenuItems(245, {{u"245"_qs,
                        0,
                        false,
                        {{u"200186"_qs, COutputList::kClearCommand, false, {}},
                         {u"200187"_qs, COutputList::kGoToSourceCommand, false, {}},
                         {{}, 0, true, {}},
                         {u"200188"_qs, COutputList::kHideCommand, false, {}}}}});
    // A line of the output pane opens its unit at the position it names.
    COutputList::SetSourceOpener([](const SourcePosition& at) {
        theApp.OpenFileAtPosition(UnitPathOf(at.path), at.row, at.column, at.element1, at.element2,
                                  at.localVariables);
    });
    RegisterTreeMenus();
    RegisterInstructionBar();
    RegisterGuideHost();
}

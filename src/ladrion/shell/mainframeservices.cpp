// Services of the main frame to the other parts of the IDE: pane visibility, the state they read, the
// active document's kind.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/panes.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/comparefile.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "platform/widgets/docmanager.h"

#include <QDockWidget>

namespace {

// A missing pane, or one already in the wanted state, is left untouched, so callers can pass
// GetPane's result unchecked.
void ShowPane(QMainWindow* frame, QDockWidget* pane, bool show) {
    if (!pane || pane->isVisible() == show)
        return;
    // A floating pane that is shown again goes back to its place first.
    if (show && pane->isFloating() && frame->dockWidgetArea(pane) == Qt::NoDockWidgetArea)
        pane->setFloating(false);
    pane->setVisible(show);
}

} // namespace

// The stored flags are asked first, because the last step compares the project's files. During
// online editing the flag's own value is returned, so callers should test for nonzero rather than
// for 1.
int CMainFrame::NeedsRecompile() const {
    if (m_nNeedsRecompile)
        return 1;
    if (m_bOnlineEdit)
        return m_bOnlineEdit;
    const CProjCenter* project = theApp.GetProjCenter();
    if (!project)
        return 0;
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // Without a data centre the comparison is made with 0 as its DBS argument.
    const CCompareFile compare(project->GetFileList(), project->GetProjectFilePath(),
                               hub ? hub->IsDBSSupport() : 0);
    return compare.IsAnyFileTired() ? 1 : 0;
}

void CMainFrame::ShowOutputBar(bool show) {
    ShowPane(this, GetPane(frameid::kOutputPane), show);
}

void CMainFrame::SelectTreeItem(int fileId, bool rebuild) {
    // The hook may be unset; the request then does nothing.
    if (const auto& select = theApp.GetProjectHooks().selectTreeItem)
        select(fileId, rebuild);
}

void CMainFrame::ShowInstructionBar(bool show) {
    ShowPane(this, GetPane(frameid::kPalettePane), show);
}

void CMainFrame::AddToFastMonitor(const QString& name, int dataType) {
    // Without an output window the name is dropped, not kept for later.
    if (m_pOutputWindow)
        m_pOutputWindow->AddToFastMonitor(name, dataType);
}

int CMainFrame::GetActiveDocumentKind() const {
    // A query that is set replaces the frame lookup entirely, even while a child frame is active.
    if (m_activeKindQuery)
        return m_activeKindQuery();
    const auto* active = qobject_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
    return active ? active->GetDocumentKind() : kNoDocumentKind;
}

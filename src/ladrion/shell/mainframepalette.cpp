// The main frame's side of the instruction palette: the palette follows the active document, and what
// the palette inserts or drops goes to the active document.

#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/panes.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QDockWidget>

namespace {

// The palette kind of a document kind.
int PaletteKindOf(int documentKind) {
    // Document and palette numbers do not run parallel: document kind 0 gives palette 2 while 1
    // gives 1. A document kind must therefore pass through here before it is compared with a
    // palette kind; kinds without a case share palette 0.
    switch (documentKind) {
    case 1:
        return 1;
    case 0:
        return 2;
    case 2:
        return 3;
    case 12:
        return 4;
    case 18:
        return 5;
    default:
        return 0;
    }
}

// Null when no document is active or the active one is not a CMDIDocBase, so callers test the
// result before using it.
CMDIDocBase* ActiveDocument() {
    return qobject_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
}

} // namespace

// The tree pane's title is set before the palette is looked at, so it is refreshed even without a
// palette window or when the kind has not changed.
void CMainFrame::UpdateInstructionBar(bool force) {
    if (QDockWidget* tree = GetPane(frameid::kProjectTreePane))
        tree->setWindowTitle(g_language.GetString(u"210518"_qs, 1));
    if (!m_pPaletteWindow)
        return;
    const int kind = PaletteKindOf(GetActiveDocumentKind());
    if (!force && kind == m_pPaletteWindow->GetPaletteKind())
        return;
    m_pPaletteWindow->SetPaletteKind(kind);
    // Palette 4, reached from document kind 12, also brings its pane up; other kinds leave the
    // pane's visibility alone.
    if (kind == 4)
        ShowInstructionBar(true);
}

bool CMainFrame::CanDropPaletteInstruction(const QString& text, const QPoint& screenPoint) {
    CMDIDocBase* document = ActiveDocument();
    return document && document->CanDropInstruction(text, screenPoint.x(), screenPoint.y());
}

void CMainFrame::DropPaletteInstruction(const QString& text, const QPoint& screenPoint) {
    if (CMDIDocBase* document = ActiveDocument())
        document->DropInstruction(text, screenPoint.x(), screenPoint.y());
}

void CMainFrame::InsertPaletteInstruction(const QString& text) {
    if (CMDIDocBase* document = ActiveDocument())
        document->InsertInstruction(text);
}

// Focus goes to the frame itself when it has no active view; false means there was no child frame
// to focus.
bool CMainFrame::FocusActiveChild() {
    auto* child = qobject_cast<CMDIChildFrame*>(GetDocManager().GetActiveFrame());
    if (!child)
        return false;
    if (QWidget* view = child->GetActiveView())
        view->setFocus();
    else
        child->setFocus();
    return true;
}

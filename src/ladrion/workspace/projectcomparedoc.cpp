/*
 * Connects the project compare window to the shell. The four toolbar commands that arrive at the
 * document are passed to its compare view, whose rules also decide when they are enabled. Closing
 * the document releases the compared project, and the registration makes the template, the view
 * class and the text panes known.
 */
#include "ladrion/workspace/projectcomparedoc.h"

#include "ladrion/workspace/projectcompareview.h"
#include "ladrion/workspace/textcompareview.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

CProjectCompareDoc::CProjectCompareDoc() {
    // Commands that reach the document (the main frame's route) go to the compare view.
    for (const int id : {CProjectCompareView::ID_CLOSE_DETAIL, CProjectCompareView::ID_OPEN_DETAIL,
                         CProjectCompareView::ID_PREV_DIFF, CProjectCompareView::ID_NEXT_DIFF}) {
        // The view is looked up on each call, so a document without one ignores the command and
        // shows it disabled.
        OnCommand(
            id,
            [this](int which) {
                if (auto* view = CProjectCompareView::Of(this))
                    view->RunCommand(which);
            },
            [this](CCmdUI& ui) {
                auto* view = CProjectCompareView::Of(this);
                ui.Enable(view && view->IsCommandEnabled(ui.GetID()));
            });
    }
}

void CProjectCompareDoc::OnCloseDocument() {
    theApp.CloseCompareProject();
    CMDIDocBase::OnCloseDocument();
}

void RegisterProjectCompare() {
    SetTemplateDocument(CProjectCompareView::kTemplateIndex, [] { return new CProjectCompareDoc; });
    RegisterViewClass(QString::fromLatin1(CProjectCompareView::kViewClass),
                      [] { return new CProjectCompareView; });
    RegisterTextComparePanes();
}

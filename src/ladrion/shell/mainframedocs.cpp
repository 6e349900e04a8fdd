// The main frame's services over its documents and the window commands that act on all of them.

#include "ladrion/shell/mainframedocs.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tabgroups.h"
#include "ladrion/shell/toolbars.h"

#include "baslet/core/resourcecenter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace {

// How near an edge a stored position may come before the sheet is moved inside.
constexpr int kEdgeMargin = 10;

} // namespace

bool FindSheetPosition(long x, long y, const QSize& sheet, const QRect& screen, QPoint& position) {
    if (x == kUnplacedSheet || y == kUnplacedSheet)
        return false;
    int left = int(x);
    int top = int(y);
    if (left >= screen.right() + 1 - kEdgeMargin)
        left = screen.right() + 1 - sheet.width();
    if (top >= screen.bottom() + 1 - kEdgeMargin)
        top = screen.bottom() + 1 - sheet.height();
    position = QPoint(left, top);
    return true;
}

QList<CMDIChildFrame*> CMainFrame::GetMDIChildFrames() const {
    QList<CMDIChildFrame*> frames;
    for (QMdiSubWindow* window : m_pTabGroups->SubWindows()) {
        if (auto* frame = qobject_cast<CMDIChildFrame*>(window))
            frames.append(frame);
    }
    return frames;
}

bool CMainFrame::CloseDocumentWindows(bool exceptActive) {
    CMDIChildFrame* active = GetDocManager().GetActiveFrame();
    QList<CMDIChildFrame*> first;
    QList<CMDIChildFrame*> rest;
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (exceptActive && frame == active)
            continue;
        CDocument* document = frame->GetActiveDocument();
        (document && m_closeFirstQuery && m_closeFirstQuery(document) ? first : rest).append(frame);
    }
    // Documents that live inside another one (the ladder blocks of a chart) are asked before it.
    for (CMDIChildFrame* frame : first + rest) {
        CDocument* document = frame->GetActiveDocument();
        if (!document || document->SaveModified())
            frame->DestroyFrame();
    }
    return true;
}

bool CMainFrame::AllDocumentsSaved() {
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        CDocument* document = frame->GetActiveDocument();
        if (document && document->IsModified() && !document->DoFileSave())
            return false;
    }
    return true;
}

void CMainFrame::CommitActiveEdit() {
    if (CView* view = GetDocManager().GetActiveView())
        view->CommitEdit();
}

void CMainFrame::RefreshAllDcPanes() {
    for (CMDIChildFrame* frame : GetMDIChildFrames()) {
        if (auto* document = dynamic_cast<IDcPaneDocument*>(frame->GetActiveDocument()))
            document->RefreshDcPane();
    }
}

void CMainFrame::ShowFindReplace() {
    CMDIChildFrame* active = GetDocManager().GetActiveFrame();
    if (!m_pFindReplaceDlg || !active || !active->GetActiveView())
        return;
    if (!m_pFindReplaceDlg->isVisible()) {
        long x = kUnplacedSheet;
        long y = kUnplacedSheet;
        CResourceCenter::GetData(u"FindDlgPos_X"_qs, x);
        CResourceCenter::GetData(u"FindDlgPos_Y"_qs, y);
        const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
        QPoint position;
        if (screen &&
            FindSheetPosition(x, y, m_pFindReplaceDlg->frameSize(), screen->availableGeometry(), position))
            m_pFindReplaceDlg->move(position);
        m_pFindReplaceDlg->show();
    }
    m_pFindReplaceDlg->raise();
    m_pFindReplaceDlg->activateWindow();
}

void CMainFrame::UpdateFindReplaceTarget() {
    auto* active = dynamic_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
    if (!m_pFindReplaceDlg || !active)
        return;
    const CMDIDocBase* document = active->GetDocument();
    if (!document) {
        m_pFindReplaceDlg->close();
        return;
    }
    const int kind = active->GetDocumentKind();
    const bool programText = kind == 0 || kind == 1 || kind == 2 || kind == 11 || kind == 18;
    if (m_findReplaceTargetSink)
        m_findReplaceTargetSink(!document->IsEditLocked(), programText ? 1 : 0);
}

QString CMainFrame::GetMessageString(int commandId) {
    return CMyToolBar::DescriptionText(commandId);
}

void CMainFrame::RegisterDocumentCommands() {
    using namespace frameid;
    const auto anyFrame = [this] { return !GetMDIChildFrames().isEmpty(); };
    AddCommand(
        kCloseAllWindows, [this] { CloseDocumentWindows(false); }, anyFrame);
    AddCommand(
        kCloseOtherWindows, [this] { CloseDocumentWindows(true); },
        [this] { return GetMDIChildFrames().size() > 1; });
    AddCommand(
        kSaveAllDocuments, [this] { AllDocumentsSaved(); }, anyFrame);
}

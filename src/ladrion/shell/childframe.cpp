#include "ladrion/shell/childframe.h"

#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/view.h"

#include <QEvent>
#include <QMdiArea>
#include <QSplitter>

#include <algorithm>
#include <map>

namespace {

// Height of the local-variable pane over a program editor.
constexpr int kLVTPaneHeight = 80;

const std::map<QString, int>& DocumentKinds() {
    static const std::map<QString, int> kinds = {
        {u"CILView"_qs, 0},          {u"CLDView"_qs, 1},        {u"CSFCView"_qs, 2},
        {u"CGVTView"_qs, 3},         {u"CDBView"_qs, 4},        {u"CElemMonViewNew"_qs, 6},
        {u"CCrossRefTblView"_qs, 7}, {u"CCRTUsageView"_qs, 10}, {u"CElemGraphicMonView"_qs, 11},
        {u"CModListView"_qs, 12},    {u"CEtherCATView"_qs, 13}, {u"CCanopenView"_qs, 14},
        {u"CCustomVarView"_qs, 16},  {u"CFbVarView"_qs, 17},    {u"CSTView"_qs, 18},
    };
    return kinds;
}

bool IsProgramEditor(const QString& viewClass) {
    return viewClass == u"CLDView" || viewClass == u"CILView" || viewClass == u"CSFCView" ||
           viewClass == u"CSTView";
}

bool IsProgramKind(int kind) {
    return kind == 0 || kind == 1 || kind == 2 || kind == 18;
}

void SetHubLVTList(CLVTList* list) {
    if (CDataManageCenter* hub = theApp.GetDataCenter())
        hub->SetLVTList(list);
}

// Gives the leading panes of a split window their sizes, the last pane the rest, once the splitter is
// shown at its size: sizes set before would be scaled to whatever size the splitter had then.
class LeadingPaneSizes : public QObject {
public:
    LeadingPaneSizes(QSplitter* splitter, QList<int> leading)
        : QObject(splitter), m_leading(std::move(leading)) {
        for (int i = 0; i < splitter->count(); ++i)
            splitter->setStretchFactor(i, i + 1 == splitter->count() ? 1 : 0);
        splitter->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* splitter = static_cast<QSplitter*>(watched);
            const bool across = splitter->orientation() == Qt::Horizontal;
            int rest = across ? splitter->width() : splitter->height();
            for (const int size : std::as_const(m_leading))
                rest -= size + splitter->handleWidth();
            splitter->setSizes(m_leading + QList<int>{std::max(rest, 0)});
            splitter->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QList<int> m_leading;
};

} // namespace

CChildFrame::CChildFrame() = default;

QSplitter* CChildFrame::CreateSplitter(Qt::Orientation orientation) {
    m_pSplitter = new QSplitter(orientation);
    m_pSplitter->setChildrenCollapsible(true);
    setWidget(m_pSplitter);
    return m_pSplitter;
}

bool CChildFrame::CreateProgramEditor(const CCreateContext& context) {
    QSplitter* splitter = CreateSplitter(Qt::Vertical);
    CView* pane = CreateView(context, kLVTViewClass, splitter);
    CView* editor = CreateView(context, context.viewClass, splitter);
    if (!editor)
        return false;
    // The main program's local variables are not shown: its pane starts collapsed.
    const int paneHeight = theApp.IsOpeningMainProgram() ? 0 : kLVTPaneHeight;
    if (pane) {
        splitter->setStretchFactor(0, 0);
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({paneHeight, qMax(1, height() - paneHeight)});
    }
    auto* document = qobject_cast<CMDIDocBase*>(context.document);
    CLVTList* list = document ? document->GetLVTList() : nullptr;
    if (auto* lvt = dynamic_cast<CLVTPane*>(pane))
        lvt->SetLVTList(list);
    ActivateEditView();
    SetHubLVTList(list);
    return true;
}

bool CChildFrame::OnCreateClient(const CCreateContext& context) {
    const QString& viewClass = context.viewClass;
    if (IsProgramEditor(viewClass))
        return CreateProgramEditor(context);
    SetHubLVTList(nullptr);
    // The split panes take their sizes from the MDI client area.
    const QSize client = mdiArea() ? mdiArea()->size() : size();
    const int w = client.width();
    const int h = client.height();
    if (viewClass == u"CCanopenView") {
        QSplitter* splitter = CreateSplitter(Qt::Horizontal);
        CView* last = nullptr;
        // A pane whose view is not there yet takes no width: the others keep theirs.
        const QList<int> widths = CanopenPaneWidths(w);
        QList<int> present;
        int index = 0;
        for (const QString& name : {u"CCanopenNodeView"_qs, u"CCanopenView"_qs, u"CCanopenDeviceView"_qs}) {
            last = CreateView(context, name, splitter);
            if (last)
                present.append(widths[index]);
            ++index;
        }
        new LeadingPaneSizes(splitter, present.mid(0, std::max(0, int(present.size()) - 1)));
        // A frame shown before it is maximised leaves the last pane no width at first: it must not stay
        // collapsed when the frame grows.
        splitter->setChildrenCollapsible(false);
        ActivateEditView();
        return last != nullptr;
    }
    const bool modList = viewClass == u"CModListView" && theApp.GetDataCenter() &&
                         theApp.GetDataCenter()->GetModListSupport() == 2;
    if (viewClass == u"CCRTUsageView" || modList) {
        QSplitter* splitter = CreateSplitter(Qt::Vertical);
        CreateView(context, viewClass, splitter);
        CView* lower = CreateView(context, modList ? u"CExtInfoView"_qs : u"CCrossRefTblView"_qs, splitter);
        new LeadingPaneSizes(splitter, {modList ? h / 2 : 2 * h / 3});
        // The cross reference under a usage table activates and starts as its lower pane.
        if (lower && !modList)
            lower->setProperty("embedded", 1);
        // The rack's I/O pane must not stay collapsed when the frame grows after it was shown.
        if (modList)
            splitter->setChildrenCollapsible(false);
        ActivateEditView();
        return lower != nullptr;
    }
    return CMDIChildFrame::OnCreateClient(context);
}

void CChildFrame::ActivateFrame(ShowCommand) {
    CMDIChildFrame::ActivateFrame(ShowMaximized);
}

void CChildFrame::OnMDIActivate(bool activating) {
    if (!activating)
        return;
    ActivateEditView();
    const int kind = GetDocumentKind();
    if (IsProgramKind(kind))
        SetHubLVTList(GetLVTList());
    if (CMainFrame* frame = theApp.GetMainFrame(); frame && kind != kNoDocumentKind)
        frame->UpdateFindReplaceTarget();
}

QString CChildFrame::GetMessageString(int commandId) {
    return CMainFrame::GetMessageString(commandId);
}

CMDIDocBase* CChildFrame::GetDocument() const {
    return qobject_cast<CMDIDocBase*>(GetActiveDocument());
}

QList<int> CChildFrame::CanopenPaneWidths(int clientWidth) {
    return {clientWidth * 6 / 32, clientWidth * 18 / 32, clientWidth * 8 / 32};
}

int CChildFrame::GetDocumentKind() const {
    CMDIDocBase* document = GetDocument();
    if (!document)
        return kNoDocumentKind;
    // The side panes of a split window (the CANopen node and device lists) have no kind of their own.
    for (CView* view : document->GetViews()) {
        auto it = DocumentKinds().find(view->GetViewClassName());
        if (it != DocumentKinds().end())
            return it->second;
    }
    return kNoDocumentKind;
}

int CChildFrame::GetFileId() const {
    CMDIDocBase* document = GetDocument();
    return document ? document->GetFileId() : -1;
}

CLVTList* CChildFrame::GetLVTList() const {
    CMDIDocBase* document = GetDocument();
    return document ? document->GetLVTList() : nullptr;
}

void CChildFrame::ActivateEditView() {
    CMDIDocBase* document = GetDocument();
    if (CView* view = document ? document->FindEditView() : nullptr)
        SetActiveView(view, false);
}

bool CChildFrame::SaveIfModified() {
    CMDIDocBase* document = GetDocument();
    if (!document)
        return false;
    return !document->IsModified() || document->DoFileSave();
}

QString CChildFrame::GetDocPathName() const {
    CDocument* document = GetActiveDocument();
    return document ? document->GetPathName() : QString();
}

CChildFrame* FindFileFrame(int fileId) {
    for (CMDIChildFrame* frame : GetDocManager().GetFrames()) {
        auto* child = qobject_cast<CChildFrame*>(frame);
        if (child && child->GetDocument() && child->GetFileId() == fileId)
            return child;
    }
    return nullptr;
}

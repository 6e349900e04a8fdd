/*
 * Keeps a document and its views alive for as long as their MDI child window exists.
 * AttachDocument takes ownership, OnCreateClient fills the window with a view linked to the
 * document, and ActivateFrame shows it and passes on the focus. CloseFrame and DestroyFrame both
 * end in closeEvent, where the document may refuse unless DestroyFrame has set the force flag.
 */
#include "platform/widgets/mdichildframe.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/view.h"

#include <QCloseEvent>
#include <QMdiArea>

CMDIChildFrame::CMDIChildFrame() {
    // An accepted close deletes the frame, and its destructor then releases the document; without
    // this the closed window would only be hidden.
    setAttribute(Qt::WA_DeleteOnClose);
}

CMDIChildFrame::~CMDIChildFrame() {
    // The views go first: they may still reach their document while they end.
    delete widget();
    delete m_pDocument.data();
}

void CMDIChildFrame::AttachDocument(CDocument* document) {
    m_pDocument = document;
    if (!document)
        return;
    // The parent link is also what CDocument::GetFrame reads to find its frame.
    document->setParent(this);
    // Copied once by hand, since the signal reports only later changes.
    setWindowTitle(document->GetTitle());
    connect(document, &CDocument::titleChanged, this, &QWidget::setWindowTitle);
}

CDocument* CMDIChildFrame::GetActiveDocument() const {
    return m_pDocument;
}

CView* CMDIChildFrame::GetActiveView() const {
    return m_pActiveView;
}

void CMDIChildFrame::SetActiveView(CView* view, bool focus) {
    if (view == m_pActiveView) {
        if (view && focus)
            view->setFocus();
        return;
    }
    CView* previous = m_pActiveView;
    // Stored before either view is told, so GetActiveView already returns the new view inside both
    // OnActivateView calls.
    m_pActiveView = view;
    if (previous)
        previous->OnActivateView(false);
    if (view) {
        view->OnActivateView(true);
        if (focus)
            view->setFocus();
    }
}

CView* CMDIChildFrame::CreateView(const CCreateContext& context, const QString& viewClass, QWidget* parent) {
    CView* view = CreateViewByName(viewClass);
    if (!view)
        return nullptr;
    view->setParent(parent ? parent : this);
    if (context.document)
        context.document->AddView(view);
    return view;
}

bool CMDIChildFrame::OnCreateClient(const CCreateContext& context) {
    CView* view = CreateView(context, context.viewClass);
    if (!view)
        return false;
    setWidget(view);
    // No focus yet, as the frame may still be hidden; ActivateFrame gives it later.
    SetActiveView(view, false);
    return true;
}

void CMDIChildFrame::ActivateFrame(ShowCommand showCommand) {
    switch (showCommand) {
    case ShowMaximized:
        showMaximized();
        break;
    case ShowMinimized:
        showMinimized();
        break;
    case ShowNormal:
        show();
        break;
    }
    if (QMdiArea* area = mdiArea())
        area->setActiveSubWindow(this);
    GetDocManager().FrameActivated(this);
    if (m_pActiveView)
        m_pActiveView->setFocus();
}

void CMDIChildFrame::OnMDIActivate(bool) {}

bool CMDIChildFrame::CloseFrame() {
    return close();
}

void CMDIChildFrame::DestroyFrame() {
    m_bForceClose = true;
    close();
}

void CMDIChildFrame::closeEvent(QCloseEvent* event) {
    if (!m_bForceClose && m_pDocument && !m_pDocument->CanCloseFrame(this)) {
        event->ignore();
        return;
    }
    // Reached only when the document agreed or was not asked, because OnCloseDocument empties it.
    if (m_pDocument)
        m_pDocument->OnCloseDocument();
    QMdiSubWindow::closeEvent(event);
}

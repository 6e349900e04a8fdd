/*
 * Builds the document, frame and views for one kind of document and opens it empty or from a path.
 * OpenDocumentFile fixes the order: document, frame with its views, loading, path name, first
 * update of the views, activation. A step that fails returns null after deleting what was made so
 * far. Once the document is attached, deleting the frame deletes it too.
 */
#include "platform/widgets/doctemplate.h"

#include "platform/widgets/docmanager.h"
#include "platform/widgets/document.h"
#include "platform/widgets/mdichildframe.h"
#include "platform/widgets/view.h"

#include <QMdiArea>

CDocTemplate::CDocTemplate(int index, int resourceId, QString strings, DocumentFactory documentFactory,
                           QString viewClass, FrameFactory frameFactory)
    : m_nIndex(index), m_nResourceId(resourceId), m_strings(std::move(strings)),
      m_documentFactory(std::move(documentFactory)), m_viewClass(std::move(viewClass)),
      m_frameFactory(std::move(frameFactory)) {}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    const QStringList fields = m_strings.split(u'\n');
    // Empty fields keep their place: in "a\n\nc" index 1 is empty and index 2 is "c". An index
    // past the last field gives an empty string.
    return index < fields.size() ? fields.at(index) : QString();
}

CDocument* CDocTemplate::CreateNewDocument() {
    CDocument* document = m_documentFactory ? m_documentFactory() : nullptr;
    if (document)
        document->m_pTemplate = this;
    return document;
}

CMDIChildFrame* CDocTemplate::CreateNewFrame(CDocument* document) {
    CMDIChildFrame* frame = m_frameFactory ? m_frameFactory() : new CMDIChildFrame;
    if (!frame) {
        // No frame has taken over the document yet, so it is deleted here; after a null result the
        // caller must not use it.
        delete document;
        return nullptr;
    }
    frame->AttachDocument(document);
    if (QMdiArea* area = GetDocManager().GetMdiArea())
        area->addSubWindow(frame);
    CCreateContext context{document, m_viewClass, this};
    if (!frame->OnCreateClient(context)) {
        delete frame; // with the document
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CMDIChildFrame* frame, CDocument* document, bool visible) {
    for (CView* view : document->GetViews())
        view->OnInitialUpdate();
    if (visible)
        frame->ActivateFrame();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool visible) {
    CDocument* document = CreateNewDocument();
    if (!document)
        return nullptr;
    CMDIChildFrame* frame = CreateNewFrame(document);
    if (!frame)
        return nullptr;
    const bool loaded = path.isEmpty() ? document->OnNewDocument() : document->OnOpenDocument(path);
    if (!loaded) {
        delete frame; // with the document and its views
        return nullptr;
    }
    if (!path.isEmpty())
        document->SetPathName(path, true);
    // Runs after loading, so each view's first update finds the document filled.
    InitialUpdateFrame(frame, document, visible);
    return document;
}

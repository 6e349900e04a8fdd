/*
 * Holds the trace settings and pulls the view's current state into them before saving, with
 * m_bSavedForClose telling OnCloseDocument whether CanCloseFrame has already stopped the trace and
 * saved.
 */
#include "ladrion/monitor/elemgraphicmondoc.h"

#include "ladrion/monitor/elemgraphicmonview.h"

#include "baslet/elements/tracedata.h"

CElemGraphicMonDoc::CElemGraphicMonDoc() : m_pTraceData(std::make_unique<CTraceData>()) {}

CElemGraphicMonDoc::~CElemGraphicMonDoc() = default;

CElemGraphicMonView* CElemGraphicMonDoc::GetTraceView() const {
    for (CView* view : GetViews()) {
        if (auto* trace = qobject_cast<CElemGraphicMonView*>(view))
            return trace;
    }
    return nullptr;
}

void CElemGraphicMonDoc::Serialize(CArchive& ar) {
    m_pTraceData->Serialize(ar);
}

void CElemGraphicMonDoc::DeleteContents() {
    // A new object replaces the old one, so a pointer from GetTraceData must not be kept across
    // this call.
    m_pTraceData = std::make_unique<CTraceData>();
}

bool CElemGraphicMonDoc::StoreViewAndSave(bool stop) {
    // Without a trace view the settings are saved as they stand.
    if (CElemGraphicMonView* view = GetTraceView())
        view->StoreToTraceData(stop);
    return DoFileSave();
}

bool CElemGraphicMonDoc::SaveModified() {
    return StoreViewAndSave(false);
}

bool CElemGraphicMonDoc::CanCloseFrame(CMDIChildFrame*) {
    m_bSavedForClose = StoreViewAndSave(true);
    return m_bSavedForClose;
}

void CElemGraphicMonDoc::OnCloseDocument() {
    // A forced close skipped the question: stop and save here.
    if (!m_bSavedForClose)
        StoreViewAndSave(true);
    CMDIDocBase::OnCloseDocument();
}

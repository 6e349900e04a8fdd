/*
 * Holds the rows of one monitor table in m_pData and passes mode changes on to the first table
 * view among the document's views. A new document, a missing file and a failed read all go through
 * OnNewDocument, so the views get an initialised table even when opening returns false. Mode
 * changes reach the table view before all views are updated, and without such a view they still
 * count as handled.
 */
#include "ladrion/monitor/elemmondoc.h"

#include "ladrion/monitor/elemmonview.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/elemmondata.h"

#include <QFileInfo>

CElemMonDoc::CElemMonDoc() : m_pData(std::make_unique<CElemMonData>()) {}

CElemMonDoc::~CElemMonDoc() = default;

CElemMonViewNew* CElemMonDoc::GetElemMonView() const {
    for (CView* view : GetViews()) {
        if (auto* table = qobject_cast<CElemMonViewNew*>(view))
            return table;
    }
    return nullptr;
}

void CElemMonDoc::Serialize(CArchive& ar) {
    m_pData->Serialize(ar);
}

void CElemMonDoc::DeleteContents() {
    m_pData->GetElemMonArray()->ReleaseAll();
}

bool CElemMonDoc::OnNewDocument() {
    if (!CMDIDocBase::OnNewDocument())
        return false;
    m_pData->GetElemMonArray()->Initialize();
    return true;
}

// The return value tells whether the file was read, not whether the document is usable.
bool CElemMonDoc::OnOpenDocument(const QString& path) {
    if (!QFileInfo::exists(path)) {
        OnNewDocument();
        return false;
    }
    // The table is written unprotected by the project document save, so the plain reading matches it.
    if (!CDocument::OnOpenDocument(path)) {
        OnNewDocument();
        return false;
    }
    // A table the project made for a new entry has no rows yet: it opens as a new table does.
    if (m_pData->GetElemMonArray()->GetSize() == 0)
        m_pData->GetElemMonArray()->Initialize();
    return true;
}

bool CElemMonDoc::SetMonitorMode(int state) {
    if (CElemMonViewNew* view = GetElemMonView())
        view->SetMonitorState(state);
    UpdateAllViews(nullptr);
    return true;
}

bool CElemMonDoc::SetOnlineEditMode(int state) {
    if (CElemMonViewNew* view = GetElemMonView())
        view->SetOnlineEditMode(state);
    UpdateAllViews(nullptr);
    return true;
}

// The rows are converted first, with or without a view, because LoadTable then shows them from the
// data.
void CElemMonDoc::SetAddressingWay(int way) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    m_pData->SetAddressingWay(hub ? hub->GetGVTList() : nullptr, way);
    if (CElemMonViewNew* view = GetElemMonView())
        view->LoadTable();
}

bool CElemMonDoc::AddMonitorElement(const QString& element, int dataType) {
    CElemMonViewNew* view = GetElemMonView();
    if (!view)
        return false;
    view->AddElement(element, dataType);
    return true;
}

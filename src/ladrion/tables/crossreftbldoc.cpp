/*
 * Connects the table to the project's cross-reference data: the pointer is taken from the data hub
 * once, at construction, and stays null without a hub. A change of addressing goes to the data
 * first and then to the first table view found, which reloads.
 */
#include "ladrion/tables/crossreftbldoc.h"

#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/crossreftblview.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"

CCrossRefTblDoc::CCrossRefTblDoc() {
    if (CDataManageCenter* hub = theApp.GetDataCenter())
        m_pCrossRef = hub->GetCrossRefData();
}

bool CCrossRefTblDoc::OnNewDocument() {
    if (!CMDIDocBase::OnNewDocument())
        return false;
    SetModifiedFlag(false);
    return true;
}

void CCrossRefTblDoc::SetAddressingWay(int way) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    // Both the pointer and the hub's variable list are needed; a nonzero way is passed on as 1.
    if (m_pCrossRef && hub)
        m_pCrossRef->SetAddressingWay(hub->GetGVTList(), way ? 1 : 0);
    if (CCrossRefTblView* view = FindTableView())
        view->LoadTable();
}

CCrossRefTblView* CCrossRefTblDoc::FindTableView() const {
    for (CView* view : GetViews()) {
        if (auto* table = qobject_cast<CCrossRefTblView*>(view))
            return table;
    }
    return nullptr;
}

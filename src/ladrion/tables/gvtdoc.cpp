/*
 * Connects the global variable table's editor to the data hub's table. The document looks that
 * table up when it is made and again on each Serialize, and does nothing there when no project is
 * open. Mode changes go to the first CGVTView among its views, and RegisterGVTEditor supplies the
 * factories that create both.
 */
#include "ladrion/tables/gvtdoc.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/gvtview.h"
#include "ladrion/tables/variabledialogs.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/gvttable.h"
#include "baslet/core/projectrecords.h"

namespace {

CGVTTable* HubTable() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    return hub ? hub->GetGVTTable() : nullptr;
}

} // namespace

CGVTDoc::CGVTDoc() : m_pTable(HubTable()) {}

CGVTView* CGVTDoc::FindGVTView() const {
    for (CView* view : GetViews()) {
        if (auto* table = qobject_cast<CGVTView*>(view))
            return table;
    }
    return nullptr;
}

void CGVTDoc::Serialize(CArchive& ar) {
    // The hub may have opened another project since this document was made.
    m_pTable = HubTable();
    if (m_pTable)
        m_pTable->Serialize(ar);
}

bool CGVTDoc::SetMonitorMode(int state) {
    if (CGVTView* view = FindGVTView())
        view->SetMonitorMode(state == 1);
    // The result is true even when no CGVTView exists yet; OnActivateView later sets the view's
    // mode from the frame.
    return true;
}

bool CGVTDoc::SetOnlineEditMode(int state) {
    if (CGVTView* view = FindGVTView())
        view->SetOnlineEditMode(state);
    return true;
}

void RegisterGVTEditor() {
    SetTemplateDocument(FILE_TYPE_GVT, [] { return new CGVTDoc; });
    RegisterViewClass(u"CGVTView"_qs, [] { return new CGVTView; });
    RegisterGVTMenus();
    RegisterVariableDialogs();
}

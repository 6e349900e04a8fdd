/*
 * Holds one variable set that is either the project's function-block instances or a copy of the
 * system variables; the file id alone decides which. LoadProjectItem fills the set and then
 * reloads the view, which shows it. Saving goes through DoFileSave to the data hub's file, and the
 * system table is kept out of every write.
 */
#include "ladrion/tables/fbvardoc.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvarview.h"
#include "ladrion/tables/fbvarview.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"

#include <QFileInfo>

namespace {

constexpr int kFbVarTemplate = 17;

} // namespace

CFbVarDoc::CFbVarDoc() : m_pSet(std::make_unique<CCustomVarData>()) {}

CFbVarDoc::~CFbVarDoc() = default;

bool CFbVarDoc::IsSystemTable() const {
    return GetFileId() == int(CTamberlinApp::kSysVarTableId);
}

CFbVarView* CFbVarDoc::GetFbVarView() const {
    for (CView* view : GetViews()) {
        if (auto* table = qobject_cast<CFbVarView*>(view))
            return table;
    }
    return nullptr;
}

void CFbVarDoc::Serialize(CArchive& ar) {
    m_pSet->Serialize(ar);
}

bool CFbVarDoc::LoadProjectItem() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (IsSystemTable()) {
        m_pSet->Release();
        const CCustomVarData* system = hub ? hub->GetSysVarData() : nullptr;
        // Copies go into the document's set, so the hub keeps its own variables. Without a system
        // set the table is empty.
        for (int i = 0; system && i < system->GetCount(); ++i)
            m_pSet->InsertVar(system->GetAt(i)->Copy(1));
    } else if (hub) {
        const QString path = hub->GetFbVarFileName();
        SetPathName(path);
        // A project gets its file with its first instance.
        if (QFileInfo::exists(path))
            OnOpenDocument(path);
        else
            m_pSet->Release();
        // Loading is no change by the user, and the branch without a file does not pass through
        // OnOpenDocument, which clears the flag itself.
        SetModifiedFlag(false);
    }
    ReloadViews();
    return true;
}

bool CFbVarDoc::OnOpenDocument(const QString& path) {
    // The table is kept in the variable set's own file form, which the services and the compiler read.
    if (!QFileInfo::exists(path) || !m_pSet->OpenFile(path)) {
        // A failed open leaves an empty set, not the previous or a partly read one.
        m_pSet->Release();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CFbVarDoc::OnSaveDocument(const QString& path) {
    if (IsSystemTable() || !m_pSet->SaveFile(path))
        return false;
    SetModifiedFlag(false);
    return true;
}

bool CFbVarDoc::DoFileSave() {
    // Nothing to save counts as success here, whereas OnSaveDocument refuses the system table with
    // false.
    if (IsSystemTable())
        return true;
    CDataManageCenter* hub = theApp.GetDataCenter();
    // The hub is asked for the file name at each save; the document's own path is not used.
    if (!hub || !OnSaveDocument(hub->GetFbVarFileName()))
        return false;
    UpdateTitle();
    return true;
}

bool CFbVarDoc::SaveModified() {
    // The system table never leads to a question about saving, even if its modified flag is set.
    const bool modified = IsModified() && !IsSystemTable();
    if (!modified)
        return true;
    if (!CMDIDocBase::SaveModified())
        return false;
    // Still modified: the changes were discarded, and the lists built from the saved table must follow.
    if (IsModified())
        theApp.SetVarsChanged();
    return true;
}

bool CFbVarDoc::SetMonitorMode(int) {
    if (CFbVarView* view = GetFbVarView())
        view->RefreshOnlineFlag();
    return true;
}

bool CFbVarDoc::SetOnlineEditMode(int) {
    if (CFbVarView* view = GetFbVarView())
        view->RefreshOnlineFlag();
    return true;
}

void CFbVarDoc::ReloadViews() {
    if (CFbVarView* view = GetFbVarView())
        view->LoadTable();
}

void RegisterFbVarEditor() {
    SetTemplateDocument(kFbVarTemplate, [] { return new CFbVarDoc; });
    RegisterViewClass(u"CFbVarView"_qs, [] { return new CFbVarView; });
    // The context menu is the user variable table's.
    if (!HasMenuItems(CFbVarView::IDR_CONTEXT_MENU))
        RegisterCustomVarMenus();
}

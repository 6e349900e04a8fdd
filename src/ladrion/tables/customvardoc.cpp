/*
 * Keeps the variable set of one file and moves it to and from disk through the set's own OpenFile
 * and SaveFile. The view edits the set in place and NoteChange records the edit, telling the
 * application only when the variables themselves changed. Monitor and online edit switches go to
 * the base class first, then the view refreshes its flag. The compare panes use no document: each
 * view owns a set loaded from its path.
 */
#include "ladrion/tables/customvardoc.h"

#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/tables/customvarview.h"
#include "ladrion/workspace/comparedetailview.h"

#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"

#include "platform/messagebox.h"

#include <QFileInfo>

CCustomVarDoc::CCustomVarDoc() : m_pData(std::make_unique<CCustomVarData>()) {}

CCustomVarDoc::~CCustomVarDoc() = default;

CCustomVarView* CCustomVarDoc::GetCustomVarView() const {
    for (CView* view : GetViews()) {
        if (auto* table = qobject_cast<CCustomVarView*>(view))
            return table;
    }
    return nullptr;
}

void CCustomVarDoc::Serialize(CArchive& ar) {
    m_pData->Serialize(ar);
}

void CCustomVarDoc::DeleteContents() {
    // Empties the set but keeps the object, so pointers from GetVarData stay valid.
    m_pData->Release();
}

bool CCustomVarDoc::OnOpenDocument(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists()) {
        DeleteContents();
        return false;
    }
    // A variable file is the set's own file form, as the project services read and write it.
    if (!m_pData->OpenFile(path)) {
        DeleteContents();
        platform::MessageBoxByKey(u"219001"_qs, platform::MB_OK | platform::MB_ICONERROR, file.fileName());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CCustomVarDoc::OnSaveDocument(const QString& path) {
    // After a failed save the document stays modified.
    if (!m_pData->SaveFile(path)) {
        const QFileInfo file(path);
        platform::MessageBoxByKey(u"219002"_qs, platform::MB_OK | platform::MB_ICONERROR, file.fileName());
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CCustomVarDoc::SaveModified() {
    // Read before the base class call, which may save and so clear the flag.
    const bool wasModified = IsModified();
    if (!CMDIDocBase::SaveModified())
        return false;
    // Still modified after a yes/no/cancel answered with no: the edits are dropped.
    if (wasModified && IsModified())
        theApp.SetVarsChanged();
    return true;
}

bool CCustomVarDoc::SetMonitorMode(int state) {
    CMDIDocBase::SetMonitorMode(state);
    if (CCustomVarView* view = GetCustomVarView())
        view->RefreshOnlineFlag();
    return true;
}

bool CCustomVarDoc::SetOnlineEditMode(int state) {
    CMDIDocBase::SetOnlineEditMode(state);
    if (CCustomVarView* view = GetCustomVarView())
        view->RefreshOnlineFlag();
    return true;
}

void CCustomVarDoc::ReloadViews() {
    if (CCustomVarView* view = GetCustomVarView())
        view->Reload();
}

void CCustomVarDoc::NoteChange(bool varsChanged) {
    // Dropped on each edit, since it dates from before the change.
    m_pData->m_strCache.clear();
    SetModifiedFlag(true);
    UpdateTitle();
    if (varsChanged)
        theApp.SetVarsChanged();
}

namespace {

// The two sides of a compare, each a read-only table in step with the other.
ComparePanePair MakeComparePanes(const QString& ownPath, const QString& otherPath) {
    auto own = std::make_unique<CCustomVarData>();
    auto other = std::make_unique<CCustomVarData>();
    own->OpenFile(ownPath);
    other->OpenFile(otherPath);
    // Needs both sets loaded, and has to run before they are moved into the views.
    own->UpdateCompareData(*other);
    auto* left = new CCustomVarView;
    auto* right = new CCustomVarView;
    // Both views exist before either is set up, because each is given the other as its partner.
    left->SetCompareMode(std::move(own), right);
    right->SetCompareMode(std::move(other), left);
    return {left, right, nullptr, nullptr};
}

} // namespace

void RegisterCustomVarEditor() {
    SetTemplateDocument(FILE_TYPE_USER_VARS, [] { return new CCustomVarDoc; });
    RegisterViewClass(u"CCustomVarView"_qs, [] { return new CCustomVarView; });
    RegisterCustomVarMenus();
    RegisterCompareTablePanes(MakeComparePanes);
}

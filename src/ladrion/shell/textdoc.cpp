/*
 * Keeps a text program, its editor control and the document's lock state in step. The text travels
 * both ways through UpdateTextView, which derived documents supply: into the program data before a
 * store or a rename, and back into the editor after a rename. A locked document's editor shows a
 * notice instead of the program, so its text must never be taken over.
 */
#include "ladrion/shell/textdoc.h"

#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/textbasedata.h"
#include "baslet/elements/crossrefdata.h"
#include "platform/archive.h"
#include "platform/formatter.h"

namespace {

// The file name the cross-reference table files a unit under.
QString CrossRefName(const QString& path) {
    // Cuts at the last backslash, then at the last slash, so either style or a mix works:
    // Prj\Code/MAIN.x gives MAIN.x.
    return path.section(u'\\', -1).section(u'/', -1);
}

// Drops the cross-reference records of the unit stored at path; the next build makes them anew.
void ForgetCrossReference(const QString& path) {
    if (CDataManageCenter* hub = theApp.GetDataCenter(); hub && hub->GetCrossRefData())
        hub->GetCrossRefData()->DelFromCrossRefTbl(CrossRefName(path));
}

} // namespace

CTextDoc::CTextDoc() = default;
CTextDoc::~CTextDoc() = default;

void CTextDoc::SetProgramData(std::unique_ptr<CTextBaseData> data) {
    m_pProgramData = std::move(data);
}

bool CTextDoc::IsModified() const {
    // A locked document's editor holds no work of the user, so it never asks to be saved.
    return !IsLocked() && IsTextModified();
}

bool CTextDoc::OnOpenDocument(const QString& path) {
    if (!CMDIDocBase::OnOpenDocument(path))
        return false;
    const CMainFrame* frame = theApp.GetMainFrame();
    SetOnlineEditMode(frame ? frame->IsOnlineEdit() : 0);
    SetMonitorMode(frame && frame->IsMonitoring() ? 1 : 0);
    return true;
}

bool CTextDoc::SetMonitorMode(int state) {
    if (!CMDIDocBase::SetMonitorMode(state))
        return false;
    // Taken from the whole lock state and not from the argument: ending monitoring must not make a
    // text writable that is still locked for another reason.
    SetReadOnly(IsEditLocked());
    return true;
}

bool CTextDoc::SetOnlineEditMode(int state) {
    if (!CMDIDocBase::SetOnlineEditMode(state))
        return false;
    SetReadOnly(IsEditLocked());
    return true;
}

bool CTextDoc::IsEditLocked() const {
    return IsLocked() || CMDIDocBase::IsEditLocked();
}

void CTextDoc::ApplyProtection(const CProtection& protection) {
    if (m_pProgramData)
        m_pProgramData->SetProtection(protection);
}

bool CTextDoc::IsCrypted() const {
    return m_pProgramData && m_pProgramData->IsCrypted();
}

void CTextDoc::SetUnlocked(bool unlocked) {
    if (!unlocked)
        return;
    CMDIDocBase::SetUnlocked(true);
    ReloadProgram();
}

bool CTextDoc::ReadProgramAgain() {
    std::unique_ptr<CTextBaseData> data(CreateProgramData());
    if (!data || !m_pProgramData || GetPathName().isEmpty())
        return false;
    // The protection has to be in place before OpenFile, which needs the password to read a
    // ciphered program.
    data->SetProtection(m_pProgramData->GetProtection());
    if (!data->OpenFile(GetPathName()))
        return false;
    // The old data is destroyed here, so pointers obtained from GetProgramData before are no
    // longer valid.
    SetProgramData(std::move(data));
    return true;
}

bool CTextDoc::RenameCallsAndSave(const QString& oldName, const QString& path,
                                  const std::function<bool()>& rename) {
    const bool locked = IsLocked();
    if (locked && !theApp.IsUnitUnlocked(std::uint32_t(GetFileId()))) {
        auto record = std::make_unique<tagErrorMessage>();
        record->nType = ERROR_TYPE_WARNING;
        record->strFilePath = path;
        record->strMessage =
            platform::FormatText(g_language.GetString(u"219462"_qs, 1),
                                 GetDisplayName().isEmpty() ? CrossRefName(path) : GetDisplayName(), oldName);
        CErrorCenter::AddMessage(std::move(record));
        return false;
    }
    // Brings unsaved edits into the program data, because the rename works on that data and not on
    // the editor.
    if (!locked)
        UpdateTextView(false, false);
    if (!rename())
        return false;
    // A locked unit is saved straight from its program data. For an open one the editor is
    // refreshed first, since StoreProgram reads the editor's text back and would otherwise undo
    // the rename.
    if (locked) {
        m_pProgramData->SaveFile(path);
    } else {
        UpdateTextView(true, false);
        OnSaveDocument(path);
    }
    RefreshLVTView();
    return true;
}

void CTextDoc::ShowInLVTPane() {
    ApplyLockToLVTView();
    if (CLVTPane* pane = FindLVTView())
        pane->SetLVTList(GetLVTList());
}

void CTextDoc::StoreProgram(CArchive& ar) {
    if (!IsLocked())
        UpdateTextView(false, false);
    // The program data must have been set by now; there is no check for null here.
    m_pProgramData->Serialize(ar);
    ForgetCrossReference(ar.m_strFileName);
}

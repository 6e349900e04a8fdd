#include "ladrion/shell/textdoc.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/textbasedata.h"

CTextDoc::CTextDoc() = default;
CTextDoc::~CTextDoc() = default;

void CTextDoc::SetProgramData(std::unique_ptr<CTextBaseData> data) {
    m_pProgramData = std::move(data);
}

bool CTextDoc::IsModified() const {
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

void CTextDoc::ApplyPassword(const QString& password) {
    if (m_pProgramData)
        m_pProgramData->SetPassword(password);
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

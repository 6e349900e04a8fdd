/*
 * Ties a structured text program, held as CILData, to the CSTView that edits it. Loading reads the
 * data and then fills the control through LoadIntoView and UpdateTextView; the latter, called the
 * other way, collects text, bookmarks and call numbers back into the data. Most other operations
 * are passed on to the view and do nothing, or report 0 or false, when there is none. A locked
 * document shows a notice in place of its text, so edits and replacements are refused for it.
 */
#include "ladrion/editors/stdoc.h"

#include "ladrion/editors/stview.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "platform/archive.h"

namespace {

using Sci = QsciScintillaBase;

} // namespace

CSTDoc::CSTDoc() {
    SetProgramData(std::make_unique<CILData>());
}

CILData* CSTDoc::GetILData() const {
    // The cast is unchecked. It holds because the constructor and CreateProgramData both supply a
    // CILData; any other type there would break it.
    return static_cast<CILData*>(GetProgramData());
}

// Returns the first ST view, or null while none is attached, so callers have to test the result.
CSTView* CSTDoc::GetSTView() const {
    for (CView* view : GetViews()) {
        if (auto* st = qobject_cast<CSTView*>(view))
            return st;
    }
    return nullptr;
}

// The list is part of the CILData, so the pointer is good only as long as that object lives.
CLVTList* CSTDoc::GetLVTList() {
    return &GetILData()->m_LVTList;
}

CTextBaseData* CSTDoc::CreateProgramData() {
    return new CILData;
}

QWidget* CSTDoc::GetTextCtrl() const {
    CSTView* view = GetSTView();
    return view ? view->GetCtrl() : nullptr;
}

void CSTDoc::Serialize(CArchive& ar) {
    CILData* data = GetILData();
    if (ar.IsLoading()) {
        data->Serialize(ar);
        LoadIntoView();
        return;
    }
    // The compiled steps no longer match an edited text.
    if (IsModified())
        data->CleanLineStepArr();
    // Resets the control's own modified state, which IsTextModified consults besides the
    // document's flag.
    if (CSTView* view = GetSTView())
        view->GetCtrl()->Send(Sci::SCI_SETSAVEPOINT);
    StoreProgram(ar);
}

void CSTDoc::LoadIntoView() {
    CSTView* view = GetSTView();
    if (!view)
        return;
    CZQMTextCtrl* ctrl = view->GetCtrl();
    // Scintilla ignores text changes while read-only, so the lock is lifted before the control is
    // filled.
    ctrl->setReadOnly(false);
    UpdateTextView(true, IsLocked());
    ctrl->Send(Sci::SCI_SETSAVEPOINT);
    ShowInLVTPane();
}

// With toView false the data is filled from the control and the modified flag is left alone. With
// toView true the control is filled and the flag cleared.
void CSTDoc::UpdateTextView(bool toView, bool locked) {
    CSTView* view = GetSTView();
    if (!view)
        return;
    CZQMTextCtrl* ctrl = view->GetCtrl();
    CILData* data = GetILData();
    // An empty event mask silences modification notifications until the scope ends, so filling the
    // control does not count as typing.
    ModEventMaskScope quiet(ctrl, 0);
    if (!toView) {
        // Monitor values shown in the text are left out, so they do not end up in the program.
        data->SetText(view->GetTextWithoutMonitor());
        ctrl->StoreMarkers(*data, 1 << CSTView::MARKER_BOOKMARK);
        view->ExchangeCallNumbers(data->GetCallNumbers(), false);
        return;
    }
    const QString title = GetDisplayName().isEmpty() ? GetTitle() : GetDisplayName();
    if (locked) {
        ctrl->ShowProtectedNotice();
        CDocument::SetTitle(title);
    } else {
        ctrl->SetTextQuiet(data->GetText());
        ctrl->Send(Sci::SCI_COLOURISE, 0, -1);
        // Without this, undo could step back past the load to the previous content.
        ctrl->Send(Sci::SCI_EMPTYUNDOBUFFER);
        CDocument::SetTitle(title);
        // Markers belong to lines, so old ones are removed and the stored ones set only once the
        // new text is in place.
        ctrl->Send(Sci::SCI_MARKERDELETEALL, -1);
        ctrl->ShowMarkers(*data);
        view->ExchangeCallNumbers(data->GetCallNumbers(), true);
        view->UpdateLineNumberMargin();
    }
    SetModifiedFlag(false);
}

void CSTDoc::SetReadOnly(bool readOnly) {
    // A locked document stays read-only even when the caller asks for write access.
    if (CSTView* view = GetSTView())
        view->GetCtrl()->setReadOnly(readOnly || IsLocked());
}

bool CSTDoc::IsTextModified() const {
    if (CDocument::IsModified())
        return true;
    CSTView* view = GetSTView();
    return view && view->GetCtrl()->Send(Sci::SCI_GETMODIFY) != 0;
}

void CSTDoc::ReloadProgram() {
    if (!ReadProgramAgain())
        return;
    LoadIntoView();
    // Loading has replaced the control's text, so a running monitor display must be rebuilt. If
    // the program could not be read again, the view keeps what it had.
    MarkAllChanged(true);
}

bool CSTDoc::UpdateCallName(const QString& oldName, const QString& newName, const QString& path) {
    return RenameCallsAndSave(oldName, path,
                              [&] { return GetILData()->UpdateCallName(oldName, newName, FILE_TYPE_ST); });
}

bool CSTDoc::CollectMonitorElems(CMonitElemBuffer* buffer) {
    CSTView* view = GetSTView();
    return view && view->CollectMonitorElems(buffer) != 0;
}

bool CSTDoc::UpdateMonitorValues(CMonitElemBuffer* buffer) {
    CSTView* view = GetSTView();
    return view && view->UpdateMonitorValues(buffer) != 0;
}

void CSTDoc::MarkAllChanged(bool) {
    if (CSTView* view = GetSTView(); view && view->IsMonitoring())
        view->RebuildMonitorText();
}

bool CSTDoc::SetMonitorMode(int state) {
    CTextDoc::SetMonitorMode(state);
    if (CSTView* view = GetSTView())
        view->SetMonitorMode(state);
    return true;
}

void CSTDoc::PrintPreview() {
    if (CSTView* view = GetSTView())
        view->PrintPreview();
}

void CSTDoc::Print() {
    if (CSTView* view = GetSTView())
        view->Print();
}

int CSTDoc::FindInProgram(const QString& text, bool, bool matchCase, bool wholeWord, bool report) {
    CSTView* view = GetSTView();
    return view ? view->FindAllToFindPage(text, true, matchCase, wholeWord, GetPathName(), report) : 0;
}

int CSTDoc::ReplaceAll(const QString& text, const QString& replacement, bool, bool matchCase,
                       bool wholeWord) {
    CSTView* view = GetSTView();
    // The lock test matters because the control then holds the notice and not the program.
    return view && !IsLocked() ? view->ReplaceAllText(text, replacement, matchCase, wholeWord) : 0;
}

void CSTDoc::ApplyEditorSettings() {
    if (CSTView* view = GetSTView())
        view->ApplyStyleSettings(true);
}

// x and y are screen coordinates; the view maps them to its own viewport.
void CSTDoc::DropInstruction(const QString& instruction, int x, int y) {
    if (CSTView* view = GetSTView(); view && !IsEditLocked())
        view->DropInstruction(instruction, QPoint(x, y));
}

void CSTDoc::InsertInstruction(const QString& instruction) {
    if (CSTView* view = GetSTView(); view && !IsEditLocked())
        view->InsertInstruction(instruction, true);
}

bool CSTDoc::CanDropInstruction(const QString&, int x, int y) {
    CSTView* view = GetSTView();
    return view && !IsEditLocked() && view->CanDropInstruction(QPoint(x, y));
}

// Registers factories, so a new document or view object is made at each request. It has to run
// before the first ST program is opened.
void RegisterSTEditor() {
    SetTemplateDocument(FILE_TYPE_ST, [] { return new CSTDoc; });
    RegisterViewClass(QString::fromLatin1(kSTViewClass), [] { return new CSTView; });
    RegisterTextEditorMenus();
}

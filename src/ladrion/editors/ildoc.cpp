/*
 * Carries an IL program between its data object and the editor view. Loading reads the archive
 * into the data and then refills the view, while storing first updates the step and addressing
 * records, then marks the editor text as saved and hands over to the shared store. UpdateTextView
 * copies in either direction, and the refresh after loading or rereading builds on it. Searches
 * and edits are passed on to the view and do nothing without one.
 */
#include "ladrion/editors/ildoc.h"

#include "ladrion/editors/ilview.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projectrecords.h"
#include "baslet/core/resourcecenter.h"
#include "platform/archive.h"

CILDoc::CILDoc() {
    SetProgramData(std::make_unique<CILData>());
}

// The cast is unchecked, so the constructor and CreateProgramData must both supply a CILData.
CILData* CILDoc::GetILData() const {
    return static_cast<CILData*>(GetProgramData());
}

// Null when there is no text view or it is of another class, so callers test the result.
CILView* CILDoc::GetILView() const {
    return qobject_cast<CILView*>(GetTextView());
}

CLVTList* CILDoc::GetLVTList() {
    return &GetILData()->m_LVTList;
}

CTextBaseData* CILDoc::CreateProgramData() {
    return new CILData;
}

void CILDoc::Serialize(CArchive& ar) {
    CILData* data = GetILData();
    CILView* view = GetILView();
    if (ar.IsLoading()) {
        data->Serialize(ar);
        RefreshViewFromData();
        return;
    }
    // Steps describe the text as compiled, so edited text drops them. The question comes before
    // the save point below, which makes Scintilla count its text as unmodified.
    if (IsTextModified())
        data->CleanLineStepArr();
    if (view) {
        data->RecordAddressWay(view->GetAddressingMode());
        CZQMTextCtrl* ctrl = view->GetCtrl();
        ctrl->Send(QsciScintillaBase::SCI_SETSAVEPOINT);
        ctrl->SaveBookmarkState(false);
        ctrl->SetForcedModified(false);
    }
    StoreProgram(ar);
}

void CILDoc::RefreshViewFromData() {
    CILView* view = GetILView();
    if (!view)
        return;
    CZQMTextCtrl* ctrl = view->GetCtrl();
    // Scintilla ignores text changes while read-only, so this must precede the refill.
    ctrl->setReadOnly(false);
    UpdateTextView(true, IsLocked());
    ctrl->Send(QsciScintillaBase::SCI_SETSAVEPOINT);
    ctrl->SaveBookmarkState(false);
    ctrl->SetForcedModified(false);
    ShowInLVTPane();
    int showSymbol = 0;
    CResourceCenter::GetData(u"bShowSymbol"_qs, showSymbol);
    // Any nonzero setting counts as 1: a stored 2 against data way 1 switches nothing.
    if ((showSymbol ? 1 : 0) != GetILData()->GetAddressWay())
        view->SetAddressingWay(showSymbol ? 1 : 0);
}

void CILDoc::UpdateTextView(bool toView, bool locked) {
    CILView* view = GetILView();
    if (!view)
        return;
    CZQMTextCtrl* ctrl = view->GetCtrl();
    CILData* data = GetILData();
    ModEventMaskScope quiet(ctrl, 0);
    if (!toView) {
        // The caret has not left this line, so its check may still be due; it runs before
        // StoreMarkers so that the stored error marks include its result.
        view->CheckLine(ctrl->CaretLine(), true);
        data->SetText(ctrl->RangeText(0, ctrl->TextLength()));
        ctrl->StoreMarkers(*data, (1 << CZQMTextCtrl::MARKER_BOOKMARK) | (1 << CZQMTextCtrl::MARKER_ERROR));
        view->SetLineStepIndicators(data->GetLineStepArr(), false);
        return;
    }
    // A locked program gets only the notice and a plain title; its text is not put into the
    // control.
    if (locked) {
        ctrl->ShowProtectedNotice();
        CDocument::SetTitle(GetDisplayName().isEmpty() ? GetTitle() : GetDisplayName());
    } else {
        ctrl->SetTextQuiet(data->GetText());
        ctrl->MarkerDeleteAll(CZQMTextCtrl::MARKER_BOOKMARK);
        ctrl->MarkerDeleteAll(CZQMTextCtrl::MARKER_ERROR);
        ctrl->ShowMarkers(*data);
        ctrl->Send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        // Without this, Undo could bring back the text shown before the load.
        ctrl->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        view->UpdateLineNumberMargin();
        view->SetLineStepIndicators(data->GetLineStepArr(), true);
        ctrl->UpdateCaretWidth();
        UpdateTitle();
    }
    SetModifiedFlag(false);
}

// A failed read leaves the view as it was.
void CILDoc::ReloadProgram() {
    if (ReadProgramAgain())
        RefreshViewFromData();
}

bool CILDoc::UpdateCallName(const QString& oldName, const QString& newName, const QString& path) {
    return RenameCallsAndSave(oldName, path,
                              [&] { return GetILData()->UpdateCallName(oldName, newName, 0); });
}

int CILDoc::FindInProgram(const QString& text, bool fromStart, bool matchCase, bool wholeWord, bool report) {
    CILView* view = GetILView();
    return view ? view->FindInProgram(text, fromStart, matchCase, wholeWord, GetPathName(), report) : 0;
}

// Returns 0 for a locked document, the same as for no view.
int CILDoc::ReplaceAll(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                       bool wholeWord) {
    CILView* view = GetILView();
    return view && !IsLocked() ? view->ReplaceAllText(text, replacement, fromStart, matchCase, wholeWord) : 0;
}

void CILDoc::SetAddressingWay(int way) {
    if (CILView* view = GetILView())
        view->SetAddressingWay(way);
}

void CILDoc::DropInstruction(const QString& instruction, int x, int y) {
    if (CILView* view = GetILView(); view && !IsEditLocked())
        view->DropTextAt(instruction, QPoint(x, y));
}

void CILDoc::InsertInstruction(const QString& instruction) {
    if (CILView* view = GetILView(); view && !IsEditLocked())
        view->InsertInstructionText(instruction);
}

bool CILDoc::CanDropInstruction(const QString&, int x, int y) {
    CILView* view = GetILView();
    return view && !IsEditLocked() && view->CanDropAt(QPoint(x, y));
}

void RegisterILEditor() {
    SetTemplateDocument(FILE_TYPE_IL, [] { return new CILDoc; });
    RegisterViewClass(QString::fromLatin1(kILViewClass), [] { return new CILView; });
    RegisterTextEditorMenus();
}

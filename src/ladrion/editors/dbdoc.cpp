/*
 * Carries the data block between its stored form, the program data and the editor control. Loading
 * fills the data first and then the editor; saving goes the other way, collecting text and markers
 * from the editor before the data is written. Both directions run through UpdateTextView, which
 * also ends with document and editor marked as unmodified. Without a view the program data stands
 * alone and is loaded or saved as it is.
 */
#include "ladrion/editors/dbdoc.h"

#include "ladrion/editors/dbview.h"
#include "ladrion/editors/illine.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/doctemplates.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/dbdata.h"
#include "baslet/core/projectrecords.h"
#include "platform/archive.h"

CDBDoc::CDBDoc() {
    SetProgramData(std::make_unique<CDBData>());
}

CDBData* CDBDoc::GetDBData() const {
    // The cast is unchecked and relies on the constructor and CreateProgramData both supplying a
    // CDBData; a change to one needs the same change in the other.
    return static_cast<CDBData*>(GetProgramData());
}

CDBView* CDBDoc::GetDBView() const {
    return qobject_cast<CDBView*>(GetTextView());
}

CTextBaseData* CDBDoc::CreateProgramData() {
    return new CDBData;
}

void CDBDoc::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        GetDBData()->Serialize(ar);
        UpdateTextView(true, false);
        return;
    }
    // Has to come before the data is written, or edits made since the last exchange would be
    // missing from the archive.
    UpdateTextView(false, false);
    GetDBData()->Serialize(ar);
}

void CDBDoc::UpdateTextView(bool toView, bool) {
    CDBView* view = GetDBView();
    if (!view)
        return;
    CZQMTextCtrl* ctrl = view->GetCtrl();
    CDBData* data = GetDBData();
    if (!toView) {
        data->SetText(ctrl->RangeText(0, ctrl->TextLength()));
        for (int line = 0; line < ctrl->LineCount(); ++line) {
            // The result is a bit mask with one bit per marker number, so a line with both a
            // bookmark and an error gives two records.
            const long markers = ctrl->Send(QsciScintillaBase::SCI_MARKERGET, line);
            if (markers & (1 << CZQMTextCtrl::MARKER_BOOKMARK))
                data->AddMarker(line, kBookmarkKind);
            if (markers & (1 << CZQMTextCtrl::MARKER_ERROR))
                data->AddMarker(line, kErrorKind);
        }
    } else {
        // Scintilla refuses text changes while read-only, so the lock is lifted for the exchange
        // and put back as it was.
        const bool readOnly = ctrl->isReadOnly();
        ctrl->setReadOnly(false);
        // The text goes in before the markers, since they are attached to line numbers that must
        // exist by then.
        ctrl->SetTextQuiet(data->GetText());
        ctrl->MarkerDeleteAll(CZQMTextCtrl::MARKER_BOOKMARK);
        ctrl->MarkerDeleteAll(CZQMTextCtrl::MARKER_ERROR);
        for (int i = 0; i < data->MarkerCount(); ++i) {
            int line = 0;
            int kind = 0;
            if (!data->GetMarker(i, line, kind))
                continue;
            // The error mark brings its line colour; other kinds the editor does not know are dropped.
            if (kind == kErrorKind)
                ctrl->SetLineCheckState(line, LINE_STATE_INVALID);
            else if (kind == kBookmarkKind)
                ctrl->MarkerAdd(line, CZQMTextCtrl::MARKER_BOOKMARK);
        }
        // Otherwise an undo could go back past the loaded text to what the editor held before.
        ctrl->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
        ctrl->Send(QsciScintillaBase::SCI_COLOURISE, 0, -1);
        ctrl->setReadOnly(readOnly);
        view->UpdateLineNumberMargin();
    }
    // Reached in both directions: after loading and after collecting, the present text is the one
    // that counts as saved.
    ctrl->Send(QsciScintillaBase::SCI_SETSAVEPOINT);
    ctrl->SaveBookmarkState(false);
    ctrl->SetForcedModified(false);
    SetModifiedFlag(false);
    UpdateTitle();
}

void CDBDoc::SetZoom(int) {
    if (CDBView* view = GetDBView())
        view->SetFont(CDBView::kDefaultFace, CDBView::kZoomPoints);
}

bool CDBDoc::IsEditLocked() const {
    const CMainFrame* frame = theApp.GetMainFrame();
    // Adds the two online states to the base class's lock; without a main frame only the base
    // class decides.
    return CTextDoc::IsEditLocked() || (frame && (frame->IsMonitoring() || frame->IsOnlineEdit()));
}

void RegisterDBEditor() {
    SetTemplateDocument(FILE_TYPE_DB, [] { return new CDBDoc; });
    RegisterViewClass(QString::fromLatin1(kDBViewClass), [] { return new CDBView; });
    RegisterDBEditorMenus();
}

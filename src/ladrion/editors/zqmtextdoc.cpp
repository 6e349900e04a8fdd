/*
 * Gives the document its hold on its text component: GetTextView searches the document's views for
 * the first text view, and the other methods reach the component through it. Before such a view
 * exists they do nothing, or answer null or the document's own modified flag. SetReadOnly combines
 * the wish with IsLocked, so asking for an editable text cannot lift the lock.
 */
#include "ladrion/editors/zqmtextdoc.h"

#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"

CZQMTextView* CZQMTextDoc::GetTextView() const {
    for (CView* view : GetViews()) {
        if (auto* text = qobject_cast<CZQMTextView*>(view))
            return text;
    }
    return nullptr;
}

QWidget* CZQMTextDoc::GetTextCtrl() const {
    CZQMTextView* view = GetTextView();
    return view ? view->GetCtrl() : nullptr;
}

void CZQMTextDoc::DeleteContents() {
    if (CZQMTextView* view = GetTextView()) {
        view->GetCtrl()->SetTextQuiet({});
        view->GetCtrl()->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    }
}

void CZQMTextDoc::SetReadOnly(bool readOnly) {
    if (CZQMTextView* view = GetTextView()) {
        view->GetCtrl()->setReadOnly(readOnly || IsLocked());
        view->GetCtrl()->UpdateCaretWidth();
    }
}

bool CZQMTextDoc::IsTextModified() const {
    if (CDocument::IsModified())
        return true;
    CZQMTextView* view = GetTextView();
    return view && view->GetCtrl()->IsModified();
}

void CZQMTextDoc::PrintPreview() {
    if (CZQMTextView* view = GetTextView())
        view->PrintPreview();
}

void CZQMTextDoc::Print() {
    if (CZQMTextView* view = GetTextView())
        view->Print();
}

// The ST view's commands with their update rules, its context menu and its posted messages (the find
// sheet's requests and the end of a compile).
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/textmenus.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/monitortables.h"
#include "ladrion/shell/setelementdialog.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/lvtlist.h"
#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"

#include <QContextMenuEvent>

namespace {

using Sci = QsciScintillaBase;

} // namespace

// Each command is registered with its action and, where it can be refused, an update rule. Editing
// commands ask IsEditLocked, while the bookmark commands, copy and select all ask only IsCrypted,
// so a lock alone does not disable them.
void CSTView::RegisterCommands() {
    // The rule keeps its own copy of the predicate and calls it on each update, so it follows the
    // current lock and selection. The shared predicates are locals of this method, so lambdas that
    // outlive it must capture them by value.
    auto enable = [](std::function<bool()> when) { return [when](CCmdUI& ui) { ui.Enable(when()); }; };
    auto unlocked = [this] { return !IsEditLocked(); };
    auto notCrypted = [this] { return !IsCrypted(); };
    auto hasSelection = [this] { return m_pCtrl->hasSelectedText(); };

    OnCommand(
        CZQMTextView::ID_BOOKMARK_TOGGLE, [this](int) { ToggleBookmark(m_pCtrl->CaretLine()); },
        enable(notCrypted));
    OnCommand(
        CZQMTextView::ID_BOOKMARK_NEXT,
        [this](int) {
            // The search starts one line below the caret, or a bookmark on the caret's own line
            // would be found again. It takes a bit mask (1 << 0 = 1), not the marker number, and
            // returns -1 when nothing follows. GotoLine ignores that, so the caret stays.
            GotoLine(int(m_pCtrl->Send(Sci::SCI_MARKERNEXT, m_pCtrl->CaretLine() + 1, 1 << MARKER_BOOKMARK)));
        },
        enable(notCrypted));
    OnCommand(
        CZQMTextView::ID_BOOKMARK_PREVIOUS,
        [this](int) {
            GotoLine(
                int(m_pCtrl->Send(Sci::SCI_MARKERPREVIOUS, m_pCtrl->CaretLine() - 1, 1 << MARKER_BOOKMARK)));
        },
        enable(notCrypted));
    OnCommand(
        CZQMTextView::ID_BOOKMARK_CLEAR,
        [this](int) {
            // This message takes the marker's number, not a mask, and the change marks keep their
            // own marker. Text and undo history stay untouched, so the document has to be flagged
            // as modified explicitly.
            m_pCtrl->Send(Sci::SCI_MARKERDELETEALL, MARKER_BOOKMARK);
            if (CSTDoc* doc = GetSTDoc())
                doc->SetModifiedFlag(true);
        },
        enable(notCrypted));
    OnCommand(
        CZQMTextView::ID_LINE_NUMBERS,
        [this](int) {
            CZQMTextCtrl::ToggleLineNumbers();
            UpdateLineNumberMargin();
        },
        [](CCmdUI& ui) { ui.SetCheck(CZQMTextCtrl::LineNumbersOn() ? 1 : 0); });
    // The frame's sheet opens on the page of the command: find 0, replace 1, go to 3.
    for (const auto& [id, page] : {std::pair{CZQMTextView::ID_EDIT_FIND, 0},
                                   {CZQMTextView::ID_EDIT_REPLACE, 1},
                                   {CZQMTextView::ID_EDIT_GOTO, 3}})
        OnCommand(id, [this, page](int) {
            if (CMainFrame* frame = theApp.GetMainFrame())
                frame->ShowFindReplace(page, page == 3 ? QString() : GetSelectedText());
        });
    // Paste repeats these two tests because the component's editCommand signal also reaches it,
    // without passing through this rule.
    OnCommand(
        CZQMTextView::ID_EDIT_PASTE, [this](int) { Paste(); },
        enable([this] { return !IsEditLocked() && m_pCtrl->Send(Sci::SCI_CANPASTE) != 0; }));
    OnCommand(
        CZQMTextView::ID_EDIT_UNDO, [this](int) { Undo(); },
        enable([this] { return !IsEditLocked() && m_pCtrl->Send(Sci::SCI_CANUNDO) != 0; }));
    OnCommand(
        CZQMTextView::ID_EDIT_REDO, [this](int) { Redo(); },
        enable([this] { return !IsEditLocked() && m_pCtrl->Send(Sci::SCI_CANREDO) != 0; }));
    OnCommand(
        CZQMTextView::ID_EDIT_COPY, [this](int) { OnEditCopy(); },
        enable([notCrypted, hasSelection] { return notCrypted() && hasSelection(); }));
    OnCommand(
        CZQMTextView::ID_EDIT_CUT, [this](int) { m_pCtrl->cut(); },
        enable([unlocked, hasSelection] { return unlocked() && hasSelection(); }));
    OnCommand(
        CZQMTextView::ID_EDIT_SELECT_ALL, [this](int) { m_pCtrl->selectAll(); },
        enable([this, notCrypted] { return notCrypted() && m_pCtrl->TextLength() > 0; }));
    OnCommand(
        CZQMTextView::ID_EDIT_CLEAR, [this](int) { m_pCtrl->removeSelectedText(); }, enable(unlocked));
    OnCommand(
        CZQMTextView::ID_FILE_PRINT, [this](int) { Print(); }, enable(unlocked));
    OnCommand(
        CZQMTextView::ID_FILE_PRINT_PREVIEW, [this](int) { PrintPreview(); }, enable(unlocked));
    OnCommand(
        ID_FORMAT, [this](int) { FormatSelection(); }, enable(unlocked));
    OnCommand(
        ID_TOGGLE_COMMENT, [this](int) { ToggleComment(); }, enable(unlocked));
    OnCommand(ID_EDITOR_SETTINGS, [this](int) { OnSettings(); });
    // A unit with no document or no variable list passes the type test, so only the edit lock
    // decides there.
    auto symbolsAllowed = [this] {
        CSTDoc* doc = GetSTDoc();
        const CLVTList* lvt = doc ? doc->GetLVTList() : nullptr;
        return !IsEditLocked() && !(lvt && (lvt->m_nPOUType == 4 || lvt->m_nPOUType == 5));
    };
    OnCommand(
        ID_SHOW_SYMBOLS, [this](int) { SwitchSymbolDisplay(true); }, enable(symbolsAllowed));
    OnCommand(
        ID_SHOW_ADDRESSES, [this](int) { SwitchSymbolDisplay(false); }, enable(symbolsAllowed));
    OnCommand(
        ID_SET_ELEMENT, [this](int) { OpenSetElementDialog(m_pCtrl->CaretPosition()); },
        enable([this] { return HasSetElementDialog() && CanOpenSetElement(); }));
    OnCommand(
        ID_INSTRUCTION_DIALOG, [this](int) { OpenInstructionDialog(); },
        enable([this] { return CanOpenInstructionDialog(); }));
    OnCommand(
        ID_GOTO_LOCAL_VARIABLE, [this](int) { GotoLocalVariable(); },
        enable([this] { return CanGotoLocalVariable(); }));
}

void CSTView::OnSettings() {
    DialogArgs args;
    args.parent = this;
    if (OpenRegisteredDialog(dialogkey::kEditorSettings, args) != platform::IDOK)
        return;
    if (CMainFrame* frame = theApp.GetMainFrame())
        frame->ApplyEditorSettings();
    else
        ApplyStyleSettings(true);
}

void CSTView::OnCompileDone() {
    CSTDoc* doc = GetSTDoc();
    if (!doc)
        return;
    // The caret is read before the reload, which can leave a shorter text. A caret at 500 in a
    // text that is now 420 bytes long goes to 420.
    const int caret = m_pCtrl->CaretPosition();
    doc->ReloadProgram();
    m_pCtrl->Send(Sci::SCI_GOTOPOS, std::min(caret, m_pCtrl->TextLength()));
}

bool CSTView::event(QEvent* event) {
    if (const platform::CPostedMessage* message = platform::CPostedMessage::From(event);
        message && message->Message() == WM_COMPILE_DONE) {
        OnCompileDone();
        return true;
    }
    // The lambda drops the result of OnFindReplaceRequest: a find sheet event counts as handled
    // whether or not the search found something. Other events go on to CView.
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            OnFindReplaceRequest(request, texts);
        }))
        return true;
    return CView::event(event);
}

void CSTView::contextMenuEvent(QContextMenuEvent* event) {
    // Without a selection the caret moves to the clicked place first, so commands that start from
    // the caret, such as ID_SET_ELEMENT, act on what was clicked. An existing selection is left
    // alone, since moving the caret would drop it.
    if (!m_pCtrl->hasSelectedText()) {
        const QPoint point = m_pCtrl->viewport()->mapFromGlobal(event->globalPos());
        // x is clamped before the conversion to unsigned, where a negative value would turn into a
        // huge one.
        m_pCtrl->Send(Sci::SCI_GOTOPOS,
                      m_pCtrl->Send(Sci::SCI_POSITIONFROMPOINT, ulong(std::max(0, point.x())), point.y()));
    }
    const CMainFrame* frame = theApp.GetMainFrame();
    if (frame && frame->IsMonitoring())
        ShowContextMenu(kTextDebugContextMenu, event->globalPos(), this, false);
    else if (QMenu* menu = GetEditorContextMenu(kTextContextMenu))
        TrackContextMenu(*menu, event->globalPos(), this);
}

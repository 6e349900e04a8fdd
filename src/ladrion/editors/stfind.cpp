// Find, replace, replace all, find all and go to line of the ST view, for the find sheet and the
// project-wide search. Whole-word matching uses the component's own word characters, not the view's
// ".#[]" additions, so that "Value" is found inside "#Counter.Value".
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/ildata.h"
#include "baslet/core/texthelpers.h"
#include "platform/messagebox.h"
#include "platform/widgets/waitcursor.h"

namespace {

using Sci = QsciScintillaBase;

// With neither option set the flags are 0, which makes Scintilla ignore case and match inside
// words too.
int SearchFlags(bool matchCase, bool wholeWord) {
    return (matchCase ? Sci::SCFIND_MATCHCASE : 0) | (wholeWord ? Sci::SCFIND_WHOLEWORD : 0);
}

} // namespace

// Finds the text between the two positions (backwards when to < from) and selects it; 1 on a match.
int CSTView::SearchRange(const QByteArray& text, int flags, int from, int to) {
    // An empty text counts as no match, and the selection stays where it was.
    if (text.isEmpty())
        return 0;
    m_pCtrl->Send(Sci::SCI_SETSEARCHFLAGS, flags);
    m_pCtrl->Send(Sci::SCI_SETTARGETSTART, from);
    m_pCtrl->Send(Sci::SCI_SETTARGETEND, to);
    if (m_pCtrl->SendScintilla(Sci::SCI_SEARCHINTARGET, uintptr_t(text.size()), text.constData()) < 0)
        return 0;
    // A successful search moves the target onto the match, so the target's ends are now the
    // match's ends. After a failed search this line is not reached and the old selection stays.
    m_pCtrl->Send(Sci::SCI_SETSEL, m_pCtrl->Send(Sci::SCI_GETTARGETSTART),
                  m_pCtrl->Send(Sci::SCI_GETTARGETEND));
    return 1;
}

// Without fromStart the search begins at the selection's end going down and at its start going up,
// so the selected match is not found again. With "abab" and the first "ab" selected, down searches
// 2 to 4 and selects the second; up searches 0 to 0, finds nothing, then wraps from 4 back to 2
// and selects the second as well. silent switches off both the wrap and the message: the loops in
// ReplaceAll and FindAllToFindPage run until 0 comes back, and a wrap could keep them going
// forever.
int CSTView::FindText(const QString& text, bool down, bool matchCase, bool wholeWord, bool fromStart,
                      bool silent) {
    CWaitCursor wait;
    SetWordCharsForSearch(true);
    const QByteArray bytes = CZQMTextCtrl::ToComponent(text);
    const int flags = SearchFlags(matchCase, wholeWord);
    const int length = m_pCtrl->TextLength();
    const int selStart = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART));
    const int selEnd = int(m_pCtrl->Send(Sci::SCI_GETSELECTIONEND));
    int found = fromStart ? SearchRange(bytes, flags, down ? 0 : length, down ? length : 0)
                          : SearchRange(bytes, flags, down ? selEnd : selStart, down ? length : 0);
    // Once round: downwards from the start, upwards from the end back to where the search began.
    if (!found && !fromStart && !silent)
        found = down ? SearchRange(bytes, flags, 0, length) : SearchRange(bytes, flags, length, selEnd);
    // The switch made above must be undone however the search ended, so nothing may return between
    // the two calls.
    SetWordCharsForSearch(false);
    if (!found && !silent)
        platform::MessageBoxByKey(u"210247"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
    return found;
}

// Replaces only when the selection already equals the text, then selects the next match, so a
// first call often just finds. The result tells whether a next match was found: 0 can also follow
// a replacement that was made.
int CSTView::ReplaceText(const QString& text, const QString& replacement, bool down, bool matchCase,
                         bool wholeWord, bool silent) {
    if (m_pCtrl->isReadOnly())
        return 0;
    if (g_CompareString(GetSelectedText(), text, wholeWord ? 1 : 0, matchCase ? 1 : 0)) {
        m_bEditNotify = 0;
        const QByteArray bytes = CZQMTextCtrl::ToComponent(replacement);
        m_pCtrl->SendScintilla(Sci::SCI_REPLACESEL, 0UL, bytes.constData());
        m_bEditNotify = 1;
    }
    if (!FindText(text, down, matchCase, wholeWord, false, silent))
        return 0;
    CMainFrame* frame = theApp.GetMainFrame();
    m_pCtrl->KeepSheetAwayFromSelection(frame ? frame->GetFindReplaceDlg() : nullptr);
    return 1;
}

// Adds to m_nReplaceCount without resetting it, so a caller that wants the count of one run sets
// it to 0 first.
void CSTView::ReplaceAll(const QString& text, const QString& replacement, bool matchCase, bool wholeWord) {
    if (m_pCtrl->isReadOnly())
        return;
    CWaitCursor wait;
    if (!FindText(text, true, matchCase, wholeWord, true, true))
        return;
    const QByteArray bytes = CZQMTextCtrl::ToComponent(replacement);
    // Each match is selected on the way; hiding the selection keeps these steps off the screen.
    m_pCtrl->Send(Sci::SCI_HIDESELECTION, 1);
    m_bEditNotify = 0;
    // Groups all replacements into one undo step. The loop has no early exit, so the group is
    // closed in every case.
    m_pCtrl->Send(Sci::SCI_BEGINUNDOACTION);
    // Each search goes on after the replacement, so a text inside its own replacement ends.
    do {
        // The caret ends up behind the inserted text, where the next search starts. Replacing "a"
        // by "aa" in "aba" gives "aaba", goes on at 2 and ends with "aabaa" after two
        // replacements.
        m_pCtrl->SendScintilla(Sci::SCI_REPLACESEL, 0UL, bytes.constData());
        ++m_nReplaceCount;
    } while (FindText(text, true, matchCase, wholeWord, false, true));
    m_pCtrl->Send(Sci::SCI_ENDUNDOACTION);
    m_bEditNotify = 1;
    m_pCtrl->Send(Sci::SCI_HIDESELECTION, 0);
}

int CSTView::ReplaceAllText(const QString& text, const QString& replacement, bool matchCase, bool wholeWord) {
    m_nReplaceCount = 0;
    ReplaceAll(text, replacement, matchCase, wholeWord);
    return m_nReplaceCount;
}

// The first search covers the whole text in either direction; with down false the matches come
// last to first. Two matches on one line give two entries, and without report they are only
// counted.
int CSTView::FindAllToFindPage(const QString& text, bool down, bool matchCase, bool wholeWord,
                               const QString& name, bool report) {
    if (!FindText(text, down, matchCase, wholeWord, true, true))
        return 0;
    m_pCtrl->Send(Sci::SCI_HIDESELECTION, 1);
    int count = 0;
    do {
        ++count;
        if (report) {
            const int line = m_pCtrl->LineOf(int(m_pCtrl->Send(Sci::SCI_GETSELECTIONSTART)));
            CILData::AddMessageToFindPage(name, line, m_pCtrl->LineText(line));
        }
    } while (FindText(text, down, matchCase, wholeWord, false, true));
    m_pCtrl->Send(Sci::SCI_HIDESELECTION, 0);
    return count;
}

int CSTView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        // texts.continued is passed as fromStart: when set, the search covers the whole text and
        // ignores the selection.
        FindText(texts.find, texts.down, texts.matchCase, texts.wholeWord, texts.continued, false);
        break;
    case FindSheetRequest::REPLACE:
        ReplaceText(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord, false);
        break;
    case FindSheetRequest::REPLACE_ALL:
        m_nReplaceCount = 0;
        ReplaceAll(texts.find, texts.replace, texts.matchCase, texts.wholeWord);
        if (texts.reportCount)
            platform::MessageBoxByKey(u"210248"_qs, platform::MB_OK | platform::MB_ICONINFORMATION,
                                      m_nReplaceCount);
        break;
    case FindSheetRequest::GOTO_LINE: {
        bool ok = false;
        // The typed number counts from 1 and GotoLine from 0. In a text of 10 lines "10" becomes
        // GotoLine(9), while "0", "11" and an empty entry give the message.
        const int line = texts.find.trimmed().toInt(&ok);
        if (!ok || line < 1 || line > m_pCtrl->LineCount())
            platform::MessageBoxByKey(u"210246"_qs, platform::MB_OK | platform::MB_ICONINFORMATION);
        else
            GotoLine(line - 1);
        break;
    }
    case FindSheetRequest::FIND_ALL:
        if (CSTDoc* doc = GetSTDoc())
            FindAllToFindPage(texts.find, texts.down, texts.matchCase, texts.wholeWord, doc->GetPathName(),
                              true);
        break;
    default:
        break;
    }
    return 1;
}

// Starts at the selection and does not wrap, so repeated calls end with false at the last match.
bool CSTView::FindSilently(const FindSheetRequest& request) {
    return FindText(request.find, request.down, request.matchCase, request.wholeWord, false, true) != 0;
}

bool CSTView::ReplaceSilently(const FindSheetRequest& request) {
    return ReplaceText(request.find, request.replace, request.down, request.matchCase, request.wholeWord,
                       true) != 0;
}

// p1 goes on unchanged and so counts from 0, unlike a number typed in the find sheet; the other
// three are ignored.
void CSTView::GotoPosition(int p1, int, int, int) {
    GotoLine(p1);
}

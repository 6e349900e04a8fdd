// Find and replace of the text views: plain finds for the find sheet and the search across units, and the
// anchored search of replace all, whose anchor is kept as a word position so that rewriting a line (a
// replacement is re-checked and laid out at once) neither skips nor repeats a match.

#include "ladrion/editors/illine.h"
#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/messagebox.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/waitcursor.h"

namespace {

// One search runs at a time, in whichever text view: the state of the anchored search is shared.
struct SharedFindState {
    // The line the search began on; FindAnchored checks it again once the caret stands on another
    // line.
    int startLine = 0;
    TextWordPos anchorWord;
    int phase = 1; // 1 new search, 2 first match on the start line, 4 start line re-checked
    bool wrapped = false;
};

SharedFindState& FindState() {
    static SharedFindState state;
    return state;
}

// Tests one component byte, read as Latin-1. A character of several UTF-8 bytes is thus tested
// byte by byte, in the same way when a position is taken and when it is found again.
bool IsWordSeparator(char c) {
    return IsILSeparator(QChar::fromLatin1(c));
}

} // namespace

// Turns a byte position into a line, a word index and the distances to both ends of that word, so
// that PositionFromWord can find it after the spacing of the line has changed. With the space as
// separator, offset 4 in "AB CD" gives word 1, before 1 and after 1.
TextWordPos CZQMTextView::GetWordPos(int position) const {
    TextWordPos pos;
    pos.line = m_pCtrl->LineOf(position);
    const QByteArray bytes = m_pCtrl->LineBytes(pos.line);
    const int offset = position - m_pCtrl->LineStart(pos.line);
    // At the start of the line only the line number is filled in.
    if (offset <= 0)
        return pos;
    int index = 0;
    for (int i = 0; i < bytes.size() && offset < bytes.size();) {
        while (i < bytes.size() && IsWordSeparator(bytes[i]))
            ++i;
        const int start = i;
        while (i < bytes.size() && !IsWordSeparator(bytes[i]))
            ++i;
        if (i > start && offset <= i) {
            pos.word = index;
            // An offset among the separators belongs to the word after them: before is held at 0
            // and after is the word's whole length. An offset right behind a word still belongs to
            // that word.
            pos.before = std::max(0, offset - start);
            pos.after = i - std::max(offset, start);
            return pos;
        }
        ++index;
    }
    // Reached at the line's end and in trailing separators, where no word follows.
    pos.word = TextWordPos::kLineEnd;
    return pos;
}

// The way back from GetWordPos. With fromStart the distance counts from the word's first byte,
// otherwise back from its end; the caller picks the side of the word that its replacements have
// not touched.
int CZQMTextView::PositionFromWord(const TextWordPos& pos, bool fromStart) const {
    // The text may have fewer lines than when the position was taken.
    const int line = std::min(pos.line, m_pCtrl->LineCount() - 1);
    const int lineStart = m_pCtrl->LineStart(line);
    const int lineEnd = m_pCtrl->LineEnd(line);
    if (pos.word == TextWordPos::kLineStart)
        return lineStart;
    const QByteArray bytes = m_pCtrl->LineBytes(line);
    int index = 0;
    for (int i = 0; i < bytes.size();) {
        while (i < bytes.size() && IsWordSeparator(bytes[i]))
            ++i;
        const int start = i;
        while (i < bytes.size() && !IsWordSeparator(bytes[i]))
            ++i;
        if (i > start && index++ == pos.word) {
            const int at = fromStart ? start + pos.before : i - pos.after;
            // A word that has become shorter must not push the position out of its line.
            return std::clamp(lineStart + at, lineStart, lineEnd);
        }
    }
    // The line no longer has a word of that index, or the position was the line's end.
    return lineEnd;
}

void CZQMTextView::StoreFindOptions(const QString& find, const QString& replace, bool down, bool matchCase,
                                    bool wholeWord) {
    m_findText = find;
    m_replaceText = replace;
    m_bSearchDown = down;
    m_bMatchCase = matchCase;
    m_bWholeWord = wholeWord;
}

int CZQMTextView::Flags() const {
    return (m_bMatchCase ? QsciScintillaBase::SCFIND_MATCHCASE : 0) |
           (m_bWholeWord ? QsciScintillaBase::SCFIND_WHOLEWORD : 0) |
           (m_bRegExp ? QsciScintillaBase::SCFIND_REGEXP : 0);
}

// Finds the text between the two positions (backwards when to < from) and selects it.
bool CZQMTextView::SearchRange(int from, int to) {
    if (m_findText.isEmpty())
        return false;
    const QByteArray text = CZQMTextCtrl::ToComponent(m_findText);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETSEARCHFLAGS, Flags());
    // The component searches backwards by itself when the target's start lies behind its end.
    m_pCtrl->Send(QsciScintillaBase::SCI_SETTARGETSTART, from);
    m_pCtrl->Send(QsciScintillaBase::SCI_SETTARGETEND, to);
    if (m_pCtrl->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(text.size()),
                               text.constData()) < 0)
        return false;
    const int start = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETTARGETSTART));
    const int end = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETTARGETEND));
    // The caret lands on the match's end in both directions, so callers read the selection's start
    // and end rather than the caret.
    m_pCtrl->Send(QsciScintillaBase::SCI_SETSEL, start, end);
    return true;
}

// Returns 1 with the match selected, else 0. The search runs from the selection's far edge to the
// end of the text in its direction, so a match already selected is not found again at once.
int CZQMTextView::FindText(const QString& find, bool down, bool matchCase, bool wholeWord, bool fromStart,
                           bool silent) {
    CWaitCursor wait;
    StoreFindOptions(find, m_replaceText, down, matchCase, wholeWord);
    const int length = m_pCtrl->TextLength();
    const int selStart = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int selEnd = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETSELECTIONEND));
    const int from = fromStart ? (down ? 0 : length) : (down ? selEnd : selStart);
    if (SearchRange(from, down ? length : 0))
        return 1;
    if (fromStart) {
        m_pCtrl->Send(QsciScintillaBase::SCI_SETSEL, 0, 0);
    } else {
        // A silent search stops at the end of the text and leaves the selection alone; only one
        // that may show a message wraps round.
        if (silent)
            return 0;
        // The second part of the lap ends at the near edge of the old selection, so no text after
        // it is searched twice.
        if (down ? SearchRange(0, selStart) : SearchRange(length, selEnd))
            return 1;
    }
    if (!silent)
        platform::MessageBoxByKey(u"210247"_qs, platform::MB_OK);
    return 0;
}

namespace {

// Decides whether the selection is a match to be replaced. It compares the text alone; the
// whole-word option plays no part here.
bool SelectionEquals(const CZQMTextCtrl* ctrl, const QString& find, bool matchCase) {
    return !find.isEmpty() &&
           ctrl->selectedText().compare(find, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
}

} // namespace

// The caret goes on from the replacement's far end in the search direction, kept as a word position
// (taken after the replacement, which may hold separators of its own) while the line is laid out anew.
void CZQMTextView::ReplaceSelectionAndCheck(const QByteArray& replacement, bool down) {
    const int selStart = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    m_pCtrl->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, 0UL, replacement.constData());
    // The replacement's length is in component bytes, as positions are. The word position has to
    // be taken before CheckLine, which may rewrite the line and move every byte in it.
    const TextWordPos pos = GetWordPos(down ? selStart + int(replacement.size()) : selStart);
    CheckLine(m_pCtrl->LineOf(selStart), false);
    m_pCtrl->Send(QsciScintillaBase::SCI_GOTOPOS, PositionFromWord(pos, !down));
}

// Replaces the selection only if it already is the searched text, then goes to the next match. A
// first call with something else selected therefore just finds; the result tells whether a next
// match was found, not whether one was replaced.
int CZQMTextView::ReplaceText(const QString& find, const QString& replace, bool down, bool matchCase,
                              bool wholeWord, bool silent) {
    StoreFindOptions(find, replace, down, matchCase, wholeWord);
    if (SelectionEquals(m_pCtrl, find, matchCase) && !IsEditLocked()) {
        m_bAutoCheck = false;
        ReplaceSelectionAndCheck(CZQMTextCtrl::ToComponent(replace), down);
        m_bAutoCheck = true;
    }
    if (!FindText(find, down, matchCase, wholeWord, false, silent))
        return 0;
    KeepFindSheetAway();
    return 1;
}

bool CZQMTextView::FindAnchored() {
    SharedFindState& state = FindState();
    const bool down = m_bSearchDown;
    if (m_bNewSearch) {
        m_bNewSearch = false;
        state.phase = 1;
        state.wrapped = false;
        m_nAnchor = int(m_pCtrl->Send(down ? QsciScintillaBase::SCI_GETSELECTIONSTART
                                           : QsciScintillaBase::SCI_GETSELECTIONEND));
        state.startLine = m_pCtrl->LineOf(m_nAnchor);
        state.anchorWord = GetWordPos(m_nAnchor);
    } else {
        // Once the matches have moved off the start line, that line is checked and laid out; the
        // anchor may lie on it, so it is worked out again only afterwards.
        if (state.phase == 2 && m_pCtrl->CaretLine() != state.startLine) {
            state.phase = 4;
            CheckLine(state.startLine, false);
        }
        // Before the wrap the replacements lie beyond the anchor, so the distance from the near
        // side of its word still holds. After the wrap they approach from the other side, and the
        // distance is counted from the opposite end.
        m_nAnchor = PositionFromWord(state.anchorWord, down != state.wrapped);
        // Taken afresh from the present text, so that the distance needed after the wrap also fits
        // a word whose length a replacement has changed.
        if (!state.wrapped)
            state.anchorWord = GetWordPos(m_nAnchor);
    }
    const int selStart = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const int selEnd = int(m_pCtrl->Send(QsciScintillaBase::SCI_GETSELECTIONEND));
    const int from = down ? selEnd : selStart;
    const int length = m_pCtrl->TextLength();
    if (state.wrapped) {
        // A lap that has passed the anchor is over; without this test the range would turn round
        // and the search would run backwards.
        if ((down ? from > m_nAnchor : from < m_nAnchor) || !SearchRange(from, m_nAnchor)) {
            state.wrapped = false;
            return false;
        }
    } else if (SearchRange(from, down ? length : 0)) {
        // The first match becomes the anchor, so that the lap ends where its replacements began.
        if (state.phase == 1)
            m_nAnchor = int(m_pCtrl->Send(down ? QsciScintillaBase::SCI_GETSELECTIONSTART
                                               : QsciScintillaBase::SCI_GETSELECTIONEND));
    } else {
        state.wrapped = true;
        // No match lies between the selection and the end of the text. The lap then takes in the
        // whole start line, including the part on the other side of the caret.
        if (state.phase == 1) {
            const int line = m_pCtrl->LineOf(m_nAnchor);
            m_nAnchor = down ? m_pCtrl->LineEnd(line) : m_pCtrl->LineStart(line);
        }
        if (!SearchRange(down ? 0 : length, m_nAnchor)) {
            state.wrapped = false;
            return false;
        }
    }
    if (state.phase != 1)
        return true;
    // Only the first match gets this far: it fixes the anchor and decides whether the start line
    // can be laid out now or has to wait until the caret leaves it.
    state.anchorWord = GetWordPos(m_nAnchor);
    if (m_pCtrl->CaretLine() == state.startLine) {
        state.phase = 2;
    } else {
        state.phase = 4;
        CheckLine(state.startLine, false);
        m_nAnchor = PositionFromWord(state.anchorWord, down != state.wrapped);
    }
    return true;
}

// Selects a match, replaces it and asks FindAnchored for the next until the lap is complete. Since
// each search goes on behind the replacement, replacing "a" by "aa" does not find its own result
// again.
void CZQMTextView::ReplaceAll(const QString& find, const QString& replace, bool down, bool matchCase,
                              bool wholeWord, bool regExp) {
    m_bNewSearch = true;
    StoreFindOptions(find, replace, down, matchCase, wholeWord);
    m_bRegExp = regExp;
    if (IsEditLocked())
        return;
    CWaitCursor wait;
    // A selected match is found again from its own start, so that it becomes the anchor of the lap.
    if (SelectionEquals(m_pCtrl, find, matchCase)) {
        const int at = int(m_pCtrl->Send(down ? QsciScintillaBase::SCI_GETSELECTIONSTART
                                              : QsciScintillaBase::SCI_GETSELECTIONEND));
        m_pCtrl->Send(QsciScintillaBase::SCI_SETSEL, at, at);
    }
    if (!FindAnchored()) {
        OnTextNotFound();
        return;
    }
    const QByteArray bytes = CZQMTextCtrl::ToComponent(replace);
    // Keeps the selection from flickering from match to match; it is shown again after the last
    // one.
    m_pCtrl->Send(QsciScintillaBase::SCI_HIDESELECTION, 1);
    m_bAutoCheck = false;
    // All replacements and the line layouts they cause form one undo step.
    m_pCtrl->Send(QsciScintillaBase::SCI_BEGINUNDOACTION);
    do {
        ReplaceSelectionAndCheck(bytes, down);
        ++m_nReplaceCount;
    } while (FindAnchored());
    m_pCtrl->Send(QsciScintillaBase::SCI_ENDUNDOACTION);
    m_bAutoCheck = true;
    OnTextNotFound();
    m_pCtrl->Send(QsciScintillaBase::SCI_HIDESELECTION, 0);
}

int CZQMTextView::ReplaceAllText(const QString& find, const QString& replace, bool down, bool matchCase,
                                 bool wholeWord) {
    m_nReplaceCount = 0;
    ReplaceAll(find, replace, down, matchCase, wholeWord, false);
    return m_nReplaceCount;
}

// The next FindAnchored must set a new anchor instead of carrying on with the finished lap.
void CZQMTextView::OnTextNotFound() {
    m_bNewSearch = true;
}

bool CZQMTextView::FindSilently(const FindSheetRequest& request) {
    return FindText(request.find, request.down, request.matchCase, request.wholeWord, false, true) != 0;
}

bool CZQMTextView::ReplaceSilently(const FindSheetRequest& request) {
    return ReplaceText(request.find, request.replace, request.down, request.matchCase, request.wholeWord,
                       true) != 0;
}

// Only the first number is used, as a zero-based line; a line outside the text is ignored.
void CZQMTextView::GotoPosition(int p1, int, int, int) {
    if (p1 >= 0 && p1 < m_pCtrl->LineCount())
        GotoLine(p1);
}

int CZQMTextView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        FindText(texts.find, texts.down, texts.matchCase, texts.wholeWord, texts.continued, false);
        break;
    case FindSheetRequest::REPLACE:
        ReplaceText(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord, false);
        break;
    case FindSheetRequest::REPLACE_ALL: {
        const int count =
            ReplaceAllText(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord);
        if (texts.reportCount)
            platform::MessageBoxByKey(u"210248"_qs, platform::MB_OK, count);
        break;
    }
    case FindSheetRequest::GOTO_LINE: {
        // Only a line of the text: 0, negative numbers and words move nothing.
        bool number = false;
        const int line = texts.find.trimmed().toInt(&number);
        if (!number || line < 1 || line > m_pCtrl->LineCount())
            platform::MessageBoxByKey(u"210246"_qs, platform::MB_OK);
        else
            GotoLine(line - 1);
        break;
    }
    default:
        break;
    }
    return 1;
}

// Find sheet requests arrive as events and end here once handled; all other events go to the base
// class.
bool CZQMTextView::event(QEvent* event) {
    if (TakeFindSheetRequest(event, [this](int request, const FindSheetRequest& texts) {
            OnFindReplaceRequest(request, texts);
        }))
        return true;
    return CView::event(event);
}

void CZQMTextView::KeepFindSheetAway() {
    CMainFrame* frame = theApp.GetMainFrame();
    m_pCtrl->KeepSheetAwayFromSelection(frame ? frame->GetFindReplaceDlg() : nullptr);
}

// Find, replace and go to row of the find sheet in the chart view. Hits run in key order (row by row).
#include "ladrion/editors/sfcview.h"

#include "ladrion/editors/sfcdoc.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/keyset.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

namespace {

// The one key serves twice: as the code of the request and as the language entry whose text takes
// the count.
void ShowCount(const char* key, int count) {
    const QString code = QString::fromLatin1(key);
    platform::ShowMessageBox(
        platform::MessageBoxRequest{code,
                                    platform::FormatText(g_language.GetString(code, 1), count),
                                    {},
                                    platform::MB_OK | platform::MB_ICONINFORMATION});
}

} // namespace

// The searches below start from this key and compare their hits with it, so they read it before
// SetCursorByKey moves the cursor.
uint32_t CSFCView::CursorKey() const {
    return CSFCElemBase::GetItemKeyByCoordinate(GetCursor(), CSFCElemBase::m_lMaxCols);
}

void CSFCView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    CSFCDoc* doc = GetSFCDoc();
    if (!doc)
        return;
    const uint32_t start = CursorKey();
    uint32_t hit = 0;
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        if (doc->FindNext(hit, start, texts.find, texts.matchCase, texts.wholeWord, texts.down, false) > 0)
            SetCursorByKey(hit);
        else
            ShowRefusal("210247");
        return;
    case FindSheetRequest::REPLACE: {
        // The edit check comes before the search, so a refused replace leaves the cursor where it
        // was.
        if (!CanEdit())
            return;
        const int count = doc->FindNext(hit, start, texts.find, texts.matchCase, texts.wholeWord, texts.down,
                                        texts.continued);
        if (count == 0) {
            ShowRefusal("210247");
            return;
        }
        SetCursorByKey(hit);
        doc->ReplaceAt(hit, texts.find, texts.replace, texts.matchCase, texts.wholeWord);
        // With more than one hit the cursor goes on to another one. This search starts from the
        // old cursor key again, now with false as its last argument whatever texts.continued says.
        if (count > 1 &&
            doc->FindNext(hit, start, texts.find, texts.matchCase, texts.wholeWord, texts.down, false) > 0)
            SetCursorByKey(hit);
        return;
    }
    case FindSheetRequest::REPLACE_ALL: {
        if (!CanEdit())
            return;
        CKeySet keys;
        doc->FindAll(texts.find, keys, texts.matchCase, texts.wholeWord);
        int replaced = 0;
        // The loop stops at the first key whose replacement is refused and puts the cursor there.
        // Replacements already made stay: with five keys and the third refused, replaced is 2 and
        // the message, if asked for, says 2.
        for (const uint32_t key : keys) {
            if (!doc->ReplaceAt(key, texts.find, texts.replace, texts.matchCase, texts.wholeWord)) {
                SetCursorByKey(key);
                break;
            }
            ++replaced;
        }
        if (texts.reportCount && replaced > 0)
            ShowCount("210248", replaced);
        return;
    }
    case FindSheetRequest::GOTO_LINE: {
        bool number = false;
        // Empty text, letters and numbers too large for an int leave number false and are refused
        // below. Base 10 is fixed, so a prefix such as 0x is refused too.
        const int row = texts.find.trimmed().toInt(&number, 10);
        // One rule in every editor: a row outside the grid is refused, below 1 as well as beyond it.
        if (!number || row < 1 || row > m_grid.rows) {
            ShowRefusal("210246");
            return;
        }
        // Rows are typed from 1 and stored from 0: in a grid of 40 rows, 40 is accepted and leads
        // to row 39.
        SetCursorCell(row - 1, 0);
        return;
    }
    default:
        return;
    }
}

// Shows no message and moves the cursor only on success, so a caller can go through several units
// and read the result alone.
bool CSFCView::FindSilently(const FindSheetRequest& request) {
    const CSFCDoc* doc = GetSFCDoc();
    if (!doc || IsUnitLocked())
        return false;
    const uint32_t start = CursorKey();
    uint32_t hit = 0;
    if (doc->FindNext(hit, start, request.find, request.matchCase, request.wholeWord, request.down,
                      request.continued) == 0)
        return false;
    // The project-wide search moves on to the next unit instead of wrapping round.
    const bool onward = request.continued && hit == start ? true : request.down ? hit > start : hit < start;
    // Searching down from key 300, a hit at 420 is accepted, while one at 120 means the search
    // came round and returns false. A hit at 300 itself counts only when the request is continued.
    if (!onward)
        return false;
    SetCursorByKey(hit);
    return true;
}

// The result tells whether another hit follows, not whether something was replaced. Only a hit
// exactly at the cursor is replaced; otherwise the call just moves on.
bool CSFCView::ReplaceSilently(const FindSheetRequest& request) {
    CSFCDoc* doc = GetSFCDoc();
    if (!doc || !CanEdit())
        return false;
    const uint32_t start = CursorKey();
    uint32_t hit = 0;
    if (doc->FindNext(hit, start, request.find, request.matchCase, request.wholeWord, request.down, true) >
            0 &&
        hit == start)
        doc->ReplaceAt(start, request.find, request.replace, request.matchCase, request.wholeWord);
    // With continued off, the cell at the cursor no longer counts as a hit. Replacing A by AB
    // would otherwise find the same cell again and again.
    FindSheetRequest next = request;
    next.continued = false;
    return FindSilently(next);
}

// Find, replace and go to row of the ladder view: the start cell, the wrap-around, the cursor and the
// messages; the matching and the replacement are the document's.
#include "ladrion/ladder/ldview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/messagebox.h"

namespace {

void NotFound() {
    platform::MessageBoxByKey(QStringLiteral("210247"), platform::MB_OK | platform::MB_ICONINFORMATION);
}

} // namespace

// The instruction text is split at blanks and m_nSelParam picks the word, so "MOV D0 D1" with 2
// gives "D1". A negative index counts as 0 and gives the first word; an index past the last word
// gives an empty string, because value() returns a default instead of failing.
QString CLDView::GetInitialFindText() const {
    const CLDDoc* doc = GetLDDoc();
    const CLDElementPtr elem = doc ? doc->GetElemByCoor(m_cursor.nRow, m_cursor.nCol) : CLDElementPtr();
    if (!elem)
        return {};
    const QStringList words = elem->GetWholeInstruction().split(u' ', Qt::SkipEmptyParts);
    return words.value(std::max(elem->m_nSelParam, 0));
}

// Moves the cell one place in reading order, or backwards when down is false: row 3 at nMaxCol
// goes to row 4 at nMinCol. At either end of the ladder a silent caller gets false with the cell
// unchanged; for others the cell wraps to the opposite corner.
bool CLDView::StepCell(tagCoordinate& cell, bool down, bool silent) const {
    const int endRow = static_cast<int>(GetLDDoc()->GetEndRow());
    if (down) {
        if (cell.nCol < CLDData::nMaxCol) {
            ++cell.nCol;
        } else if (cell.nRow < endRow) {
            cell = tagCoordinate(cell.nRow + 1, CLDData::nMinCol);
        } else {
            if (silent)
                return false;
            cell = tagCoordinate(CLDData::nMinRow, CLDData::nMinCol);
        }
    } else if (cell.nCol > CLDData::nMinCol) {
        --cell.nCol;
    } else if (cell.nRow > CLDData::nMinRow) {
        cell = tagCoordinate(cell.nRow - 1, CLDData::nMaxCol);
    } else {
        if (silent)
            return false;
        cell = tagCoordinate(endRow, CLDData::nMaxCol);
    }
    return true;
}

// Searches from the cursor to the end of the ladder in the given direction and, unless silent,
// once more from the opposite end. The cursor moves on a hit only, so a failed search leaves the
// view as it was.
bool CLDView::FindNext(const QString& text, bool down, bool matchCase, bool wholeWord, bool silent,
                       bool includeCurrent) {
    CLDDoc* doc = GetLDDoc();
    tagCoordinate start = m_cursor;
    // The cursor's own cell is searched first only for includeCurrent going down. Otherwise the
    // start moves on by one cell, or repeating the search would stay on the hit it already shows.
    if (!(includeCurrent && down) && !StepCell(start, down, silent)) {
        if (!silent)
            NotFound();
        return false;
    }
    tagCoordinate hit;
    bool found = doc->FindFrom(start.nRow, start.nCol, hit, text, down, matchCase, wholeWord);
    if (!found && !silent) {
        // The second pass starts at the first cell when going down and at the last cell of the end
        // row when going up, so it reaches the cells that lie on the other side of the cursor.
        const tagCoordinate from = down ? tagCoordinate(CLDData::nMinRow, CLDData::nMinCol)
                                        : tagCoordinate(static_cast<int>(doc->GetEndRow()), CLDData::nMaxCol);
        found = doc->FindFrom(from.nRow, from.nCol, hit, text, down, matchCase, wholeWord);
    }
    if (!found) {
        if (!silent)
            NotFound();
        return false;
    }
    SetFocusCell(hit, false);
    Refresh(true, true, true);
    return true;
}

// Tries the replacement at the cursor and then searches on. Result 1 of ReplaceAt ends the call
// with the cursor where it is; after any other result the return value is that of FindNext, so
// false can also follow a change that has no further match.
bool CLDView::ReplaceNext(const QString& text, const QString& replacement, bool down, bool matchCase,
                          bool wholeWord, bool silent, bool includeCurrent) {
    switch (
        GetLDDoc()->ReplaceAt(m_cursor.nRow, m_cursor.nCol, text, replacement, matchCase, wholeWord, true)) {
    case 1:
        return true;
    case 2:
        // The redraw has to happen here, since a FindNext without a hit does not refresh.
        Refresh(true, false, true);
        break;
    default:
        break;
    }
    return FindNext(text, down, matchCase, wholeWord, silent, includeCurrent);
}

int CLDView::ReplaceAll(const QString& text, const QString& replacement, bool matchCase, bool wholeWord) {
    const int count = GetLDDoc()->ReplaceAll(text, replacement, matchCase, wholeWord);
    if (count > 0)
        Refresh(true, false, false);
    return count;
}

int CLDView::FindText(const QString& text, bool down, bool matchCase, bool wholeWord, const QString& file,
                      bool report) {
    return GetLDDoc()->FindInProgram(text, down, matchCase, wholeWord, file, report);
}

bool CLDView::GotoRow(int row) {
    // The row uses the document's own numbering, not the number typed by the user. A row out of
    // range gives false without a message and leaves the cursor alone.
    if (row < CLDData::nMinRow || row > static_cast<int>(GetLDDoc()->GetEndRow()))
        return false;
    SetFocusCell(tagCoordinate(row, CLDData::nMinCol), false);
    Refresh(true, false, false);
    EnsureRectVisible(m_rcFocus, true);
    return true;
}

bool CLDView::FindSilently(const FindSheetRequest& request) {
    return FindNext(request.find, request.down, request.matchCase, request.wholeWord, true);
}

// The check for edit rights comes first, so without them neither the text nor the cursor changes.
bool CLDView::ReplaceSilently(const FindSheetRequest& request) {
    return CanEdit() && ReplaceNext(request.find, request.replace, request.down, request.matchCase,
                                    request.wholeWord, true);
}

// p1 is the row and p2 the column; the other two values are ignored. A position outside the ladder
// is dropped without a message.
void CLDView::GotoPosition(int p1, int p2, int, int) {
    if (p1 < CLDData::nMinRow || p1 > static_cast<int>(GetLDDoc()->GetEndRow()) || p2 < CLDData::nMinCol ||
        p2 > CLDData::nMaxCol)
        return;
    SetFocusCell(tagCoordinate(p1, p2), false);
    Refresh(true, true, false);
    EnsureRectVisible(m_rcFocus, true);
}

// Returns 1 for each request, also for an unknown or refused one, so the result does not tell
// whether anything was found or replaced.
int CLDView::OnFindReplaceRequest(int request, const FindSheetRequest& texts) {
    switch (request) {
    case FindSheetRequest::FIND_NEXT:
        FindNext(texts.find, texts.down, texts.matchCase, texts.wholeWord, false, texts.continued);
        break;
    case FindSheetRequest::REPLACE:
        if (CanEdit())
            ReplaceNext(texts.find, texts.replace, texts.down, texts.matchCase, texts.wholeWord, false,
                        texts.continued);
        break;
    case FindSheetRequest::REPLACE_ALL: {
        if (!CanEdit())
            break;
        // A count of 0 is reported as well when reportCount is set.
        const int count = ReplaceAll(texts.find, texts.replace, texts.matchCase, texts.wholeWord);
        if (texts.reportCount)
            platform::MessageBoxByKey(QStringLiteral("210248"),
                                      platform::MB_OK | platform::MB_ICONINFORMATION, count);
        break;
    }
    case FindSheetRequest::GOTO_LINE: {
        // One rule for every editor: a text that is no row number of the ladder moves nothing.
        bool number = false;
        // Typed row numbers are one higher than the document's, so "12" goes to row 11. The flag
        // is needed because toInt gives 0 for a text that is no number.
        const int row = texts.find.trimmed().toInt(&number) - 1;
        if (!number || row < CLDData::nMinRow || row > static_cast<int>(GetLDDoc()->GetEndRow())) {
            platform::MessageBoxByKey(QStringLiteral("210246"), platform::MB_OK | platform::MB_ICONWARNING);
            break;
        }
        SetFocusCell(tagCoordinate(row, CLDData::nMinCol), false);
        Refresh(true, true, false);
        break;
    }
    default:
        break;
    }
    return 1;
}

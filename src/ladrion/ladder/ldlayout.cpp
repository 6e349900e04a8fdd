// Rows of the ladder on screen: heights, hidden rows under folded block comments, pixel positions
// computed once per change, and the searches for covering elements, rungs, networks and marks.
#include "ladrion/ladder/lddoc.h"

#include <algorithm>

// The margin is kept here and in a static of CLDElement, which all elements share. Returns true
// only when the width after clamping really changed.
bool CLDDoc::SetLeftMargin(int width) {
    width = std::max(width, kMinLeftMargin);
    if (width == m_nLeftMargin)
        return false;
    m_nLeftMargin = width;
    CLDElement::m_nLeftMargin = width;
    return true;
}

int CLDDoc::LastElemRow() const {
    // A negative cache means unknown; the last row is then fetched again from the data.
    if (m_nMaxRowCache < 0)
        m_nMaxRowCache = m_pLDData->GetMaxElemRow();
    return m_nMaxRowCache;
}

// Block comments are looked for in column 0. The out parameter is written in either case, null
// when the row holds no comment.
bool CLDDoc::IsBlockCommentRow(int row, CLDElementPtr* comment) const {
    const CLDElementPtr elem = GetElemByCoor(row, 0);
    const bool is = elem && elem->GetType() == CLDElement::BlockComm;
    if (comment)
        *comment = is ? elem : CLDElementPtr();
    return is;
}

int64_t CLDDoc::GetLastCommentKey() const {
    int64_t last = -1;
    for (const auto& [key, elem] : m_pLDData->GetElemMap()) {
        if (elem->GetType() == CLDElement::BlockComm)
            last = std::max<int64_t>(last, key);
    }
    return last;
}

// While the margin is 0 the stale flag stays set, so the work is done by a later call. With a
// folded comment in row 2 and the next one in row 6, rows 3, 4 and 5 are hidden. They are added in
// ascending order, which the binary search in IsHiddenRow relies on.
void CLDDoc::UpdateHiddenRows() {
    // Nothing folds before the view has laid out its margin.
    if (!m_bFoldStale || m_nLeftMargin == 0)
        return;
    m_bFoldStale = false;
    m_hiddenRows.clear();
    m_rowTops.clear();
    const int64_t lastComment = GetLastCommentKey();
    const int maxRow = LastElemRow();
    bool folded = false;
    for (int row = 0; row <= maxRow; ++row) {
        CLDElementPtr comment;
        if (IsBlockCommentRow(row, &comment)) {
            // The last comment is opened again if folded: no later comment would end its fold, and
            // every row down to the end would be hidden.
            if (static_cast<int64_t>(comment->GetKey()) == lastComment && comment->IsFold())
                comment->ChangeFold(1);
            folded = comment->IsFold();
        } else if (folded) {
            m_hiddenRows.push_back(static_cast<uint32_t>(row));
        }
    }
}

bool CLDDoc::IsHiddenRow(int row) const {
    return row >= 0 &&
           std::binary_search(m_hiddenRows.begin(), m_hiddenRows.end(), static_cast<uint32_t>(row));
}

void CLDDoc::FoldAllComments(bool unfold) {
    const int64_t lastComment = GetLastCommentKey();
    for (const CLDElementPtr& elem : m_pLDData->GetElems()) {
        if (elem->GetType() == CLDElement::BlockComm)
            elem->ChangeFold(unfold || static_cast<int64_t>(elem->GetKey()) == lastComment ? 1 : 0);
        elem->m_dwMark = 1;
    }
    // Marked stale before the refresh in ResetRowCache, so that row positions asked for from then
    // on follow the new folds.
    SetFoldStale();
    ResetRowCache();
}

// Relies on m_hiddenRows being up to date; RowTops sees to that. A comment of span 3 with a
// comment grid of 20 is 60 high.
int CLDDoc::ComputeRowHeight(int row) const {
    if (IsHiddenRow(row))
        return 0;
    CLDElementPtr comment;
    if (IsBlockCommentRow(row, &comment))
        return std::max(comment->m_nRowSpan, 1) * static_cast<int>(CLDElement::m_nGridComment);
    return static_cast<int>(CLDElement::m_nGridHeight);
}

// Entry r is the top of row r and entry r + 1 its bottom, so there is one entry more than rows.
// Heights 20, 0 and 20 give 0, 20, 20, 40. The reference is to the cache itself, whose content
// changes with the next rebuild.
const std::vector<int>& CLDDoc::RowTops() {
    UpdateHiddenRows();
    // The grid sizes are static and can change without this document being told, so they are
    // compared on each call.
    if (m_nTopsGridHeight != CLDElement::m_nGridHeight || m_nTopsGridComment != CLDElement::m_nGridComment)
        m_rowTops.clear();
    if (!m_rowTops.empty())
        return m_rowTops;
    m_nTopsGridHeight = CLDElement::m_nGridHeight;
    m_nTopsGridComment = CLDElement::m_nGridComment;
    const int maxRow = LastElemRow();
    m_rowTops.reserve(static_cast<size_t>(maxRow) + 2);
    m_commentRows.clear();
    int y = 0;
    m_rowTops.push_back(y);
    for (int row = 0; row <= maxRow; ++row) {
        if (IsBlockCommentRow(row))
            m_commentRows.push_back(row);
        y += ComputeRowHeight(row);
        m_rowTops.push_back(y);
    }
    return m_rowTops;
}

int CLDDoc::CommentRowAtOrAbove(int row) {
    // Called for its side effect: it fills m_commentRows. With comments in rows 2 and 6, row 5
    // gives 2 and row 1 gives -1.
    RowTops();
    const auto after = std::upper_bound(m_commentRows.begin(), m_commentRows.end(), row);
    return after == m_commentRows.begin() ? -1 : *(after - 1);
}

int CLDDoc::GetRowHeight(int row) {
    const std::vector<int>& tops = RowTops();
    if (row >= 0 && static_cast<size_t>(row) + 1 < tops.size())
        return tops[static_cast<size_t>(row) + 1] - tops[static_cast<size_t>(row)];
    return static_cast<int>(CLDElement::m_nGridHeight);
}

void CLDDoc::ResetRowCache() {
    m_rowTops.clear();
    RefreshView(false);
}

// Rows past the last element have the plain grid height. With tops 0, 20, 40 and a grid of 20, row
// 5 lies at 40 + 3 * 20 = 100.
int CLDDoc::GetRowTop(int row) {
    const std::vector<int>& tops = RowTops();
    if (row <= 0)
        return 0;
    const int known = static_cast<int>(tops.size()) - 1;
    if (row <= known)
        return tops[static_cast<size_t>(row)];
    return tops.back() + (row - known) * static_cast<int>(CLDElement::m_nGridHeight);
}

// With tops 0, 20, 20, 40 the y 20 gives row 2, skipping the hidden row 1. Below the last bottom
// plain rows are counted on: y 65 with a grid of 20 gives row 4 with its top at 60. A negative y
// gives row 0.
int CLDDoc::GetRowAtY(int y, int* top) {
    const std::vector<int>& tops = RowTops();
    // The first row whose bottom lies below y; rows of no height are passed over.
    const auto bottom = std::upper_bound(tops.begin() + 1, tops.end(), y);
    int row = static_cast<int>(bottom - (tops.begin() + 1));
    int rowTop = tops[static_cast<size_t>(row)];
    const int height = static_cast<int>(CLDElement::m_nGridHeight);
    if (bottom == tops.end() && height > 0 && y > rowTop) {
        const int rows = (y - rowTop) / height;
        row += rows;
        rowTop += rows * height;
    }
    if (top)
        *top = rowTop;
    return row;
}

CLDElementPtr CLDDoc::FindRowLeftElem(int row, int col) const {
    if (row < 0 || col < 0)
        return {};
    return m_pLDData->FindRowLeftElem(tagCoordinate(row, std::min(col, static_cast<int>(CLDData::nMaxCol))));
}

CLDElementPtr CLDDoc::FindNextElemRight(int row, int col) const {
    for (int c = std::max(col + 1, 0); c <= CLDData::nMaxCol; ++c) {
        if (CLDElementPtr elem = GetElemByCoor(row, c))
            return elem;
    }
    return {};
}

// Climbs from the row, at most kCoverSearchRows rows, and takes in each the nearest element at or
// left of the column that is not a line. With boxes set, a box that reaches down to the row counts
// even if it ends left of the column.
CLDElementPtr CLDDoc::FindCoveringElem(int row, int col, bool boxes) const {
    if (row < 0 || col < 0 || col > CLDData::nMaxCol)
        return {};
    for (int r = row; r >= 0 && r > row - kCoverSearchRows; --r) {
        if (!m_pLDData->RowHasElems(r))
            continue; // nothing covers from there, nothing stands right of the column
        CLDElementPtr found;
        for (int c = col; c >= 0 && !found; --c) {
            const CLDElementPtr elem = GetElemByCoor(r, c);
            if (elem && !elem->IsLine())
                found = elem;
        }
        if (found) {
            if (found->GetType() == CLDElement::BlockComm)
                return r == row ? found : CLDElementPtr();
            // Only elements with parameters extend downwards: a box in row 4 with span 3 reaches
            // row 6.
            const int rows = found->m_bHasParam ? std::max(found->m_nRowSpan, 1) : 1;
            const bool reachesRow = found->m_nRow + rows - 1 >= row;
            if (boxes && found->m_bHasParam && reachesRow)
                return found;
            // An element across the column decides the search either way, as nothing above it is
            // looked at once it ends short of the row.
            if (found->m_nCol + found->m_nWidth - 1 >= col)
                return reachesRow ? found : CLDElementPtr();
            if (found->IsOutput())
                return {};
        }
        if (FindNextElemRight(r, col))
            return {};
    }
    return {};
}

bool CLDDoc::IsInsideWideElem(int row, int col) const {
    const CLDElementPtr elem = FindRowLeftElem(row, col);
    return elem && elem->GetType() != CLDElement::BlockComm && elem->m_nCol < col &&
           elem->m_nCol + elem->m_nWidth - 1 >= col;
}

// The start column of the element over this cell, or the column itself. An element in column 3 of
// width 2 turns 4 into 3 and leaves 5 as it is.
int CLDDoc::GetFirstCoveredCol(int row, int col) const {
    const CLDElementPtr elem = FindRowLeftElem(row, col);
    return elem && elem->m_nCol < col && elem->m_nCol + elem->m_nWidth - 1 >= col ? elem->m_nCol : col;
}

bool CLDDoc::RowHasElements(int row) const {
    return row >= 0 && static_cast<bool>(FindRowLeftElem(row, CLDData::nMaxCol));
}

void CLDDoc::FindRungStart(int& row) const {
    if (row < 0) {
        row = 0;
        return;
    }
    int r = row;
    for (;;) {
        // A block comment is a rung of its own.
        if (IsBlockCommentRow(r)) {
            // A comment met while climbing is not part of the rung, which starts one row below it.
            // If the given row is the comment, it stays.
            if (r != row)
                ++r;
            break;
        }
        if (r == 0)
            break;
        // A row inside a box that starts above belongs to the box's rung.
        if (const CLDElementPtr box = FindCoveringElem(r, CLDData::nMaxCol, true);
            box && box->m_bHasParam && box->m_nRow < r) {
            // Jumps to the top of the box and tests again from there. The box starts strictly
            // above r, so each pass climbs and the loop ends.
            r = box->m_nRow;
            continue;
        }
        bool linked = false;
        // One element with a vertical link in the row above, in any column, joins both rows to one
        // rung.
        for (int c = 0; c <= CLDData::nMaxCol && !linked; ++c) {
            const CLDElementPtr above = GetElemByCoor(r - 1, c);
            linked = above && above->HasVLink();
        }
        if (!linked)
            break;
        --r;
    }
    row = r;
}

// Gives indices into the network list, not rows, and {-1, -1} when none lies in the range.
// Networks at rows 0, 4 and 9 with the range 3 to 9 give {1, 2}.
std::pair<int, int> CLDDoc::GetNetworkRange(int fromRow, int toRow) const {
    const QList<uint16_t>& networks = m_pLDData->GetNetworks();
    int first = -1;
    int last = -1;
    for (int i = 0; i < networks.size(); ++i) {
        if (networks[i] < fromRow || networks[i] > toRow)
            continue;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

CLDElementPtr CLDDoc::FindMarkedElem(uint32_t key, bool forward) const {
    CLDElementPtr best;
    for (const auto& [elemKey, elem] : m_pLDData->GetElemMap()) {
        // Only the low seven bits of the state count as a mark. The given key itself is excluded:
        // with 10, 20 and 30 marked, 20 leads to 30 forward and to 10 backward.
        if ((elem->m_byState & 0x7f) == 0)
            continue;
        if (forward ? elemKey > key && (!best || elemKey < best->GetKey())
                    : elemKey < key && (!best || elemKey > best->GetKey()))
            best = elem;
    }
    return best;
}

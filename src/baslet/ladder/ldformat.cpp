// Tidying a diagram: elements move left where the grid allows and outputs align at one column.
#include "baslet/ladder/lddata.h"

#include <vector>

// Returns the foot of the chain, the first row below that has no link of its own, capped by
// m_nEndRow. With links at rows 2 and 3, a call for row 2 returns 4. The starting row is not
// tested, so callers check its link first.
int CLDData::ChainEnd(int row, int col) const {
    int end = row + 1;
    while (static_cast<uint32_t>(end) < m_nEndRow && HasVLinkAt(end, col))
        ++end;
    return end;
}

int CLDData::CanMoveLeft(int row, int col) const {
    // A link arriving from above ties this cell to its column; such a chain can only be moved from
    // its top row.
    if (row > nMinRow && HasVLinkAt(row - 1, col))
        return 0;
    const auto isHLine = [this](int r, int c) {
        const CLDElementPtr elem = ElemAt(r, c);
        return elem && elem->m_eType == CLDElement::HLine;
    };
    if (!HasVLinkAt(row, col))
        return isHLine(row, col - 1) ? 1 : 0;

    // A chain of vertical links hangs from (row, col): rows row..end, the last one its foot.
    const int end = ChainEnd(row, col);
    const int span = end - row;
    // One mark per chain row for the cell to the left: -1 nothing found, 0 a vertical line not yet
    // joined to a horizontal one, 1 joined.
    std::vector<int> marks(static_cast<size_t>(span) + 1, -1);
    int result = 0;
    for (int k = 0; k <= span; ++k) {
        const CLDElementPtr left = ElemAt(row + k, col - 1);
        if (!left)
            continue;
        if (left->m_eType == CLDElement::HLine) {
            result = 1;
            marks[k] = 1;
            // A horizontal line also joins the run of vertical lines directly above it: marks 0, 0
            // followed by a line become 1, 1, 1. A link leaving the line downwards passes the mark
            // on to the next row.
            for (int j = k - 1; j >= 0 && marks[j] == 0; --j)
                marks[j] = 1;
            if (left->m_bVLine && k < span)
                marks[k + 1] = 1;
        } else if (left->m_eType == CLDElement::VLine) {
            if (marks[k] != 1)
                marks[k] = 0;
            else if (k < span)
                marks[k + 1] = 1;
        } else {
            return 0;
        }
    }
    // Column col - 2 does not exist here, so the marks pass alone decides.
    if (col < 2)
        return result;
    for (int k = 0; k <= span; ++k) {
        const CLDElementPtr far = FindRowLeftElem(tagCoordinate(row + k, col - 2));
        // True when the element covers column col - 2. For col 5, one at column 1 with width 3
        // ends at 4, which is past 3. In a row not marked 1 that blocks the move, as the shifted
        // link would touch it.
        const bool reaches = far && far->m_nCol + far->m_nWidth > col - 2;
        if (reaches && far->m_eType != CLDElement::VLine && marks[k] != 1)
            return 0;
    }
    return 1;
}

void CLDData::ColMove(int row, int col, long outputCol, std::set<int>& doneRows) {
    if (!HasVLinkAt(row, col))
        return;
    // Fixed before the loop, because the moves below change the very links that ChainEnd follows.
    const int end = ChainEnd(row, col);
    for (int k = row; k < end; ++k) {
        const CLDElementPtr x = ElemAt(k, col);
        if (!x)
            continue;
        // MoveLeft rewrites the key, so the old one must be saved for Refile to find the entry.
        const uint32_t oldKey = x->GetKey();
        x->MoveLeft(1);
        Refile(x, oldKey);
        // An element of width 2 at column 5 now covers 4 and 5, so the line goes into column 6.
        if (x->m_bVLine && !x->IsOutput())
            AddNewHLine(k, col - 1 + x->m_nWidth); // closes the gap the element left

        if (ElemAt(k + 1, col)) {
            AddNewHLine(k + 1, col - 1); // the link's new foot connects to what stays
        } else if (const CLDElementPtr below = ElemAt(k + 1, col - 1);
                   below && below->m_eType != CLDElement::VLine) {
            // Nothing continues to the right in the row below, so its piece in the new column is
            // no longer needed. If it carried a link down, a plain vertical line keeps that link
            // whole.
            RemoveElemKey(below->GetKey());
            if (below->m_bVLine)
                FileNewElem(CLDElement::VLine, k + 1, col - 1, 1);
        }

        if (col == nMinCol + 1) {
            // The link now runs along the left power rail.
            if (x->m_eType == CLDElement::VLine)
                RemoveElemKey(x->GetKey());
            else
                x->m_bVLine = 0;
        }
        // The top row is left out because Format aligns that output itself once the chain has
        // stopped moving.
        if (k > row && x->IsOutput())
            AlignOutput(x, outputCol, k, x->m_nCol, doneRows);
    }
}

void CLDData::AlignOutput(const CLDElementPtr& elem, long outputCol, int row, int /*col*/,
                          std::set<int>& doneRows) {
    if (!elem->IsOutput())
        return;
    const long right = elem->m_nCol + elem->m_nWidth;
    if (right < outputCol) {
        const int oldCol = elem->m_nCol;
        const uint32_t oldKey = elem->GetKey();
        // An output at column 4 with width 2 ends at 6; for outputCol 9 it moves 3 to column 7,
        // and lines fill columns 4 to 6. The line in the old column takes over the link, so the
        // link does not shift with the output.
        elem->MoveRight(static_cast<int>(outputCol - right));
        Refile(elem, oldKey);
        for (int c = oldCol; c < elem->m_nCol; ++c) {
            const CLDElementPtr line = AddNewHLine(elem->m_nRow, c);
            if (c == oldCol && elem->m_bVLine) {
                line->m_bVLine = 1;
                elem->m_bVLine = 0;
            }
        }
    } else if (right > outputCol && !elem->m_bVLine) {
        // Steps left one cell at a time, only over horizontal lines and at most by the excess, so
        // the output may stop short of outputCol.
        for (long step = 0; step < right - outputCol; ++step) {
            const CLDElementPtr left = ElemAt(elem->m_nRow, elem->m_nCol - 1);
            if (!left || left->m_eType != CLDElement::HLine)
                break;
            if (HasVLinkAt(elem->m_nRow - 1, elem->m_nCol))
                break; // a link arrives at the output's left edge
            const bool takesLink = left->m_bVLine != 0;
            const uint32_t oldKey = elem->GetKey();
            elem->MoveLeft(1);
            Refile(elem, oldKey); // drops the line
            // The dropped line carried a link down; the output now stands in that cell and must
            // carry it, which also ends the shift.
            if (takesLink) {
                elem->m_bVLine = 1;
                break;
            }
        }
    }
    // The row counts as finished even if the output could not reach the column.
    doneRows.insert(row);
}

int CLDData::Format(long outputCol) {
    const int maxRow = GetMaxElemRow();
    std::set<int> doneRows;
    // Columns run left to right, so cells to the left have been handled before an element tries to
    // move towards them.
    for (int col = nMinCol; col <= nMaxCol; ++col) {
        if (static_cast<int>(doneRows.size()) >= maxRow - nMinRow + 1)
            break;
        for (int row = nMinRow; row <= maxRow; ++row) {
            if (doneRows.contains(row))
                continue;
            const CLDElementPtr elem = ElemAt(row, col);
            if (!elem)
                continue;
            if (elem->m_eType == CLDElement::BlockComm) {
                doneRows.insert(row);
                continue;
            }
            // Read before moving, since ColMove clears m_bVLine at the left rail and the element
            // would otherwise enter the branch for unlinked ones below.
            const bool vlink = elem->HasVLink();
            if (vlink) {
                for (int i = col; i >= nMinCol + 1 && CanMoveLeft(row, i); --i)
                    ColMove(row, i, outputCol, doneRows);
            }
            if (elem->IsOutput()) {
                AlignOutput(elem, outputCol, row, col, doneRows);
            } else if (!vlink && elem->m_eType != CLDElement::HLine) {
                while (!elem->m_bVLine && CanMoveLeft(row, elem->m_nCol)) {
                    const CLDElementPtr left = ElemAt(row, elem->m_nCol - 1);
                    SwapTwoElems(left, elem);
                    // The link flag belongs to the grid column, not to the element, so it is
                    // swapped back after the positions. An element that thereby receives a link
                    // stops moving.
                    std::swap(left->m_bVLine, elem->m_bVLine);
                }
            }
        }
    }
    return 1;
}

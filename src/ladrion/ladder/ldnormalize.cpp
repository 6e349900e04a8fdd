// Normalising a ladder after a load or an alignment: links that lead nowhere are cut, an output below
// the line that ends a rung is lifted onto it, and rows that hold nothing but links are removed.
#include "ladrion/ladder/lddoc.h"

namespace {

bool HoldsOnlyLinks(const CLDDoc& doc, int row) {
    for (int col = 0; col <= CLDData::nMaxCol; ++col) {
        const CLDElementPtr elem = doc.GetElemByCoor(row, col);
        if (elem && elem->GetType() != CLDElement::VLine)
            return false;
    }
    return true;
}

} // namespace

void CLDDoc::NormalizeBoxLinks(const CLDElementPtr& box) {
    const int col = box->m_nCol;
    int bottom = box->m_nRow;
    while (HasLinkAt(bottom + 1, col))
        ++bottom;
    // From the lowest link up: a link whose lower end nothing connects to from the left leads nowhere.
    for (int row = bottom; row >= box->m_nRow; --row) {
        CLDElementPtr left;
        if (m_pLDData->GetLeftElem(tagCoordinate(row + 1, col), left))
            break;
        RemoveVLine(row, col);
    }
}

void CLDDoc::LiftOutputOntoLine(const CLDElementPtr& line) {
    const int row = line->m_nRow;
    const int col = line->m_nCol;
    const CLDElementPtr output = GetElemByCoor(row + 1, col);
    if (!output || !output->IsOutput())
        return;
    CLDElementPtr left;
    const bool lowerBranch = m_pLDData->GetLeftElem(tagCoordinate(row + 1, col), left) != 0;
    const bool outputLinked = output->m_bVLine != 0;
    m_pLDData->SwapUpDownElem(line, output);
    if (!outputLinked)
        RemoveVLine(row + 1, col);
    if (lowerBranch)
        output->m_bVLine = 1;
}

void CLDDoc::Normalize() {
    std::vector<int> emptyRows;
    const int lastRow = LastElemRow() + 1;
    int lastElemRowSeen = -1;
    for (int row = 0; row <= lastRow; ++row) {
        CLDElementPtr endLine;
        for (int col = 0; col <= CLDData::nMaxCol; ++col) {
            const CLDElementPtr elem = GetElemByCoor(row, col);
            if (!elem)
                continue;
            CLDElementPtr left;
            if (elem->GetType() == CLDElement::VLine && m_pLDData->GetLeftElem(tagCoordinate(row, col), left))
                endLine = elem;
            else
                endLine = nullptr;
            if (elem->m_bHasParam && elem->m_bVLine)
                NormalizeBoxLinks(elem);
            if (elem->IsOutput() || elem->GetType() == CLDElement::BlockComm)
                break;
        }
        if (endLine)
            LiftOutputOntoLine(endLine);
        const CLDElementPtr box = FindCoveringElem(row, CLDData::nMaxCol, true);
        if (!HoldsOnlyLinks(*this, row) || (box && box->m_bHasParam && box->m_nRow < row)) {
            lastElemRowSeen = row;
            continue;
        }
        // One empty row stays between two block comments.
        if (IsBlockCommentRow(row + 1) && lastElemRowSeen >= 0 && IsBlockCommentRow(lastElemRowSeen))
            continue;
        emptyRows.push_back(row);
    }
    for (auto it = emptyRows.rbegin(); it != emptyRows.rend(); ++it)
        DeleteRow(*it);
    SetFoldStale();
    MarkAllChanged(true);
}

void CLDDoc::AlignOutputs(int column) {
    if (m_pLDData->GetElemMap().IsEmpty())
        return;
    m_pLDData->Format(column);
    Normalize();
    m_history.Clear();
    SetModifiedFlag(true);
    UpdateTitle();
    RebuildView();
}

// The ladder grid: filing and finding elements by cell, rows, networks and the connector graph's
// local repairs.
#include "baslet/ladder/lddata.h"

#include "baslet/core/resourcecenter.h"

#include <algorithm>

// Returns a null pointer when the queue is empty, so a loop can run until it gets one.
CLDElementPtr CLDElemQueue::GetFromFront() {
    if (empty())
        return {};
    CLDElementPtr front = std::move(this->front());
    pop_front();
    return front;
}

IMPLEMENT_RUNTIME_CLASS(CLDData, CBaseData, 1)

CLDData::CLDData() {
    int showSymbol = 0;
    if (CResourceCenter::GetData(QStringLiteral("bShowSymbol"), showSymbol))
        m_bShowSymbol = showSymbol;
    InitMotherLines();
}

// Elements and connectors hold smart pointers to each other; the links are cut here because such
// cycles would keep both alive.
CLDData::~CLDData() {
    BranchElemConn();
}

// Gives a new element of the kind, or a null pointer for a kind not listed, which the caller must
// rule out or test for.
CLDElementPtr CLDData::CreateCorrespondElem(int32_t kind) {
    switch (kind) {
    case CLDElement::ContactOn:
        return Smart_ptr::SmartPtr<CLDContactOn>::Make();
    case CLDElement::ContactOff:
        return Smart_ptr::SmartPtr<CLDContactOff>::Make();
    case CLDElement::ContactUp:
        return Smart_ptr::SmartPtr<CLDContactUp>::Make();
    case CLDElement::ContactDown:
        return Smart_ptr::SmartPtr<CLDContactDown>::Make();
    case CLDElement::Step:
        return Smart_ptr::SmartPtr<CLDStep>::Make();
    case CLDElement::Inst:
        return Smart_ptr::SmartPtr<CLDInst>::Make();
    case CLDElement::Coil:
        return Smart_ptr::SmartPtr<CLDCoil>::Make();
    case CLDElement::HLine:
        return Smart_ptr::SmartPtr<CLDHLine>::Make();
    case CLDElement::VLine:
        return Smart_ptr::SmartPtr<CLDVLine>::Make();
    case CLDElement::Reverse:
        return Smart_ptr::SmartPtr<CLDReverse>::Make();
    case CLDElement::Compare:
        return Smart_ptr::SmartPtr<CLDCompare>::Make();
    case CLDElement::BlockComm:
        return Smart_ptr::SmartPtr<CLDBlockComm>::Make();
    case CLDElement::ContactOnP:
        return Smart_ptr::SmartPtr<CLDContactOnP>::Make();
    case CLDElement::ContactOnF:
        return Smart_ptr::SmartPtr<CLDContactOnF>::Make();
    default:
        return {};
    }
}

// The returned list holds its own pointers, so the caller can change the map while walking it.
std::vector<CLDElementPtr> CLDData::GetElems() const {
    std::vector<CLDElementPtr> elems;
    elems.reserve(static_cast<size_t>(m_mapElem.GetCount()));
    for (const auto& [key, elem] : m_mapElem)
        elems.push_back(elem);
    return elems;
}

// m_mapElem and m_rowCols must change together: RowHasElems asks the row index alone, so an
// element put into the map directly would leave its row looking empty.
void CLDData::SetElemAt(uint32_t key, CLDElementPtr elem) {
    m_mapElem.SetAt(key, std::move(elem));
    IndexCell(key, true);
}

CLDElementPtr CLDData::LookupKey(uint32_t key) const {
    const CLDElementPtr* elem = m_mapElem.Find(key);
    return elem ? *elem : CLDElementPtr();
}

void CLDData::RemoveAllElems() {
    m_mapElem.RemoveAll();
    m_rowCols.clear();
}

bool CLDData::RemoveElemKey(uint32_t key) {
    if (!m_mapElem.RemoveKey(key))
        return false;
    IndexCell(key, false);
    return true;
}

// Splits the key into row and column and keeps one bit per column in the row's mask: column 3 is
// the bit of value 8.
void CLDData::IndexCell(uint32_t key, bool filled) {
    const uint32_t col = key % CLDElement::m_nMapFactor;
    if (col > static_cast<uint32_t>(nMaxCol))
        return; // no cell of the grid
    const auto row = static_cast<int32_t>(key / CLDElement::m_nMapFactor);
    const uint64_t bit = uint64_t(1) << col;
    if (filled) {
        m_rowCols[row] |= bit;
        return;
    }
    const auto found = m_rowCols.find(row);
    // A row whose mask falls to 0 is erased, so that finding a row in m_rowCols is enough to know
    // it has elements.
    if (found != m_rowCols.end() && (found.value() &= ~bit) == 0)
        m_rowCols.erase(found);
}

bool CLDData::RowHasElems(int row) const {
    return row >= nMinRow && static_cast<uint32_t>(row) <= m_nEndRow && m_rowCols.contains(row);
}

void CLDData::DeleteContents() {
    // The links are cut while the elements are still in the map, since BranchElemConn walks it. It
    // also empties the connector list, so InitMotherLines has to follow.
    BranchElemConn();
    RemoveAllElems();
    ClearNetworks();
    InitMotherLines();
    m_nEndRow = 255;
    m_nRowMark = 0;
    m_bClearNetwork = 0;
    CBaseData::DeleteContents();
}

// The position is set before the key is read, so the element is filed under its new cell. An entry
// under an earlier key is not removed here; a caller that moves an element must take that out
// itself.
void CLDData::PlaceElem(const CLDElementPtr& elem, int32_t row, int32_t col) {
    elem->SetPosition(row, col);
    elem->m_pOwner = this;
    SetElemAt(elem->GetKey(), elem);
}

int CLDData::GetElemByCoor(uint32_t row, uint32_t col, CLDElementPtr& out) const {
    // A number past the signed range turns negative, a cell outside the grid as it was.
    out = ElemAt(static_cast<int32_t>(row), static_cast<int32_t>(col));
    return out ? 1 : 0;
}

int CLDData::GetElemByCoor(const tagCoordinate& at, CLDElementPtr& out) const {
    out = ElemAt(at.nRow, at.nCol);
    return out ? 1 : 0;
}

CLDElementPtr CLDData::ElemAt(int row, int col) const {
    const CLDElementPtr* elem = CellElem(row, col);
    return elem != nullptr ? *elem : CLDElementPtr();
}

// Returns a pointer into the map, or null for an empty cell or one outside the grid. Use it before
// the map changes; ElemAt gives a copy that outlives the entry. The row is tested for being too
// small before the unsigned comparison with m_nEndRow.
const CLDElementPtr* CLDData::CellElem(int row, int col) const {
    if (row < nMinRow || col < nMinCol || static_cast<uint32_t>(row) > m_nEndRow || col > nMaxCol)
        return nullptr;
    return m_mapElem.Find(KeyOf(row, col));
}

int CLDData::GetUpElem(const tagCoordinate& at, CLDElementPtr& out) const {
    out = nullptr;
    if (at.nRow <= nMinRow)
        return 0;
    return GetElemByCoor(tagCoordinate(at.nRow - 1, at.nCol), out);
}

int CLDData::GetDownElem(const tagCoordinate& at, CLDElementPtr& out) const {
    out = nullptr;
    // The last row has nothing below it, hence >= here where the cell test uses >.
    if (at.nRow < nMinRow || static_cast<uint32_t>(at.nRow) >= m_nEndRow)
        return 0;
    return GetElemByCoor(tagCoordinate(at.nRow + 1, at.nCol), out);
}

// The search includes the cell at the given position itself and runs left from there.
CLDElementPtr CLDData::FindRowLeftElem(const tagCoordinate& at) const {
    if (at.nRow < nMinRow || static_cast<uint32_t>(at.nRow) > m_nEndRow || at.nCol > nMaxCol)
        return {};
    for (int col = at.nCol; col >= nMinCol; --col) {
        if (const CLDElementPtr* elem = CellElem(at.nRow, col))
            return *elem;
    }
    return {};
}

int CLDData::GetLeftElem(const tagCoordinate& at, CLDElementPtr& out) const {
    out = nullptr;
    if (at.nCol <= nMinCol)
        return 0;
    CLDElementPtr left = FindRowLeftElem(tagCoordinate(at.nRow, at.nCol - 1));
    // The element found must reach the column just before the position. For column 5, an element
    // at column 2 with width 3 covers columns 2 to 4 and counts; with width 2 it ends at column 3
    // and leaves a gap.
    if (!left || left->m_nCol + left->m_nWidth <= at.nCol - 1)
        return 0;
    out = left;
    return 1;
}

int CLDData::GetMaxElemRow() const {
    return ScanReach(nullptr);
}

// Finds the last row touched by an element, its vertical link or its parameter box; 0 for an empty
// diagram. A box at row 10 with span 4 reaches row 13, or 14 if it also has a vertical link. If
// boxes is given, the rows covered below each box's first row are appended, here row 10 with 3.
int CLDData::ScanReach(std::vector<tagRowCover>* boxes) const {
    int maxRow = 0;
    m_mapElem.ForEachStored([&maxRow, boxes](const CLDElemMap::Entry& entry) {
        const CLDElement& elem = *entry.value;
        int reach = elem.m_nRow;
        if (elem.HasVLink())
            reach += 1;
        if (elem.m_bHasParam) {
            reach += elem.m_nRowSpan - 1;
            if (boxes != nullptr && elem.m_nRowSpan > 1)
                boxes->push_back({elem.m_nRow, elem.m_nRowSpan - 1});
        }
        maxRow = std::max(maxRow, reach);
    });
    return maxRow;
}

bool CLDData::HasVLinkAt(int row, int col) const {
    const CLDElementPtr elem = ElemAt(row, col);
    return elem && elem->HasVLink();
}

// Looks for a vertical link coming down from the row above and stops at the first one.
bool CLDData::HasVLinkInto(int row) const {
    bool linked = false;
    VisitRow(row - 1, [&linked](const CLDElementPtr& elem) {
        linked = elem->HasVLink();
        return !linked;
    });
    return linked;
}

// A row without elements is still in use when a vertical link enters it from above.
int CLDData::IsEmptyRow(int row) const {
    return RowHasElems(row) || HasVLinkInto(row) ? 0 : 1;
}

int CLDData::GetNextRow(int row) const {
    // Counting in 64 bits keeps row + 1 from overflowing at the largest int; a negative row starts
    // the search at nMinRow.
    for (int64_t r = std::max<int64_t>(static_cast<int64_t>(row) + 1, nMinRow);
         r <= static_cast<int64_t>(m_nEndRow); ++r) {
        if (RowHasElems(static_cast<int>(r)))
            return static_cast<int>(r);
    }
    return -1;
}

// Grows the grid in steps of nGrowBy until at least that many rows lie beyond row. Returns 1 if it
// grew, so the caller can tell that m_nEndRow changed.
int CLDData::IncreaseMaxElemRow(uint32_t row) {
    int grown = 0;
    while (row + nGrowBy > m_nEndRow) {
        m_nEndRow += nGrowBy;
        grown = 1;
    }
    return grown;
}

// Puts the left power rail, connector 0, at the front and restarts the numbering at 1. The
// connector list must be empty beforehand, or ids would be given out twice.
void CLDData::InitMotherLines() {
    m_lstConn.push_front(CLDConnectorPtr::Make(0, this));
    m_nNextConnID = 1;
}

CLDConnectorPtr CLDData::CreateNewConn() {
    CLDConnectorPtr conn = CLDConnectorPtr::Make(static_cast<int32_t>(GetNextConnID()), this);
    m_lstConn.push_back(conn);
    return conn;
}

// Drops the list's reference only; elements that still point to the connector are not detached. An
// unknown id is ignored.
void CLDData::RemoveConn(uint32_t id) {
    const auto it = std::find_if(m_lstConn.begin(), m_lstConn.end(), [id](const CLDConnectorPtr& c) {
        return static_cast<uint32_t>(c->m_nID) == id;
    });
    if (it != m_lstConn.end())
        m_lstConn.erase(it);
}

// An element starting at the position decides first, then the one that reaches it from the left.
// Either may not be wired yet, in which case the search goes on or returns null.
CLDConnectorPtr CLDData::FindConnAt(const tagCoordinate& at) const {
    CLDElementPtr elem = ElemAt(at.nRow, at.nCol);
    if (elem && elem->m_spStartConn)
        return elem->m_spStartConn;
    CLDElementPtr left;
    if (GetLeftElem(at, left) && left->m_spEndConn)
        return left->m_spEndConn;
    return {};
}

// Climbs from the position's own row for as long as a vertical link joins it to the row above, and
// returns the first connector met.
CLDConnectorPtr CLDData::GetColTopConn(const tagCoordinate& at) const {
    for (int row = at.nRow;; --row) {
        if (CLDConnectorPtr conn = FindConnAt(tagCoordinate(row, at.nCol)))
            return conn;
        if (row <= nMinRow || !HasVLinkAt(row - 1, at.nCol))
            return {};
    }
}

// The counterpart starts below the position: from row 5 it needs a link at row 5 before it looks
// for a connector at row 6, then a link at row 6 before row 7.
CLDConnectorPtr CLDData::GetColBottomConn(const tagCoordinate& at) const {
    for (int row = at.nRow;; ++row) {
        if (row < nMinRow || static_cast<uint32_t>(row) >= m_nEndRow || !HasVLinkAt(row, at.nCol))
            return {};
        if (CLDConnectorPtr conn = FindConnAt(tagCoordinate(row + 1, at.nCol)))
            return conn;
    }
}

void CLDData::ClearAllConnections() {
    BranchElemConn();
    InitMotherLines();
}

// Cuts the links from both sides and empties the connector list, the power rail included.
// InitMotherLines must run before elements are wired again.
void CLDData::BranchElemConn() {
    m_mapElem.ForEachStored([](CLDElemMap::Entry& entry) {
        CLDElement& elem = *entry.value;
        elem.m_spStartConn = nullptr;
        elem.m_spEndConn = nullptr;
        elem.m_nStartConnID = 0;
        elem.m_nEndConnID = 0;
    });
    for (const CLDConnectorPtr& conn : m_lstConn) {
        conn->m_lstHead.clear();
        conn->m_lstTail.clear();
    }
    m_lstConn.clear();
}

void CLDData::ClearAllConnVisitFlag() {
    for (const CLDConnectorPtr& conn : m_lstConn)
        conn->m_bVisited = 0;
}

void CLDData::ClearAllElemVisitFlag() {
    m_mapElem.ForEachStored([](CLDElemMap::Entry& entry) { entry.value->m_bVisited = 0; });
}

// Wires an element to a connector at each end, reusing one reachable along the column's vertical
// links, upwards first, and creating one otherwise. An element in the first column takes the power
// rail without a search; if there is no rail, it stays unwired.
void CLDData::UpdateConns(const CLDElementPtr& elem) {
    const tagCoordinate left = elem->GetCoordinate();
    CLDConnectorPtr start;
    if (left.nCol == nMinCol) {
        start = GetMotherLine();
        if (!start)
            return;
    } else {
        start = GetColTopConn(left);
        if (!start)
            start = GetColBottomConn(left);
        if (!start)
            start = CreateNewConn();
    }
    elem->m_spStartConn = start;
    start->UpdateHead(elem, CLDElement::Insert);
    elem->m_nStartConnID = start->m_nID;

    // The right end lies on the left edge of the next free column: column 3 with width 2 ends at
    // column 5. If the element is already filed, the search there also meets its own m_spEndConn,
    // so an old link would be reused.
    const tagCoordinate right(left.nRow, left.nCol + elem->m_nWidth);
    CLDConnectorPtr end = GetColTopConn(right);
    if (!end)
        end = GetColBottomConn(right);
    if (!end)
        end = CreateNewConn();
    elem->m_spEndConn = end;
    end->UpdateTail(elem, CLDElement::Insert);
    elem->m_nEndConnID = end->m_nID;
}

// Merges the connectors above and below a vertical link into the upper one. The link at the
// position must already be set, because GetColBottomConn crosses it; without it nothing is merged.
void CLDData::CombineConns(const tagCoordinate& at) {
    const CLDConnectorPtr top = GetColTopConn(at);
    const CLDConnectorPtr bottom = GetColBottomConn(at);
    if (!top || !bottom || top == bottom)
        return;
    for (const CLDElementPtr& e : bottom->m_lstHead) {
        e->m_spStartConn = top;
        e->m_nStartConnID = top->m_nID;
        // Appending keeps the list sorted as long as the lower connector's elements all come after
        // the upper one's.
        top->m_lstHead.push_back(e);
    }
    for (const CLDElementPtr& e : bottom->m_lstTail) {
        e->m_spEndConn = top;
        e->m_nEndConnID = top->m_nID;
        top->m_lstTail.push_back(e);
    }
    // Cleared before the removal so that the dropped connector no longer holds elements that now
    // belong to the upper one.
    bottom->m_lstHead.clear();
    bottom->m_lstTail.clear();
    RemoveConn(static_cast<uint32_t>(bottom->m_nID));
}

// Splits a connector that spans a vertical link, moving what lies after the position to a new one.
// Call it while the link still stands, since the lower search needs it to find the same connector.
void CLDData::BranchConns(const tagCoordinate& at) {
    const CLDConnectorPtr top = GetColTopConn(at);
    const CLDConnectorPtr bottom = GetColBottomConn(at);
    if (!top || !bottom || top != bottom)
        return;
    const CLDConnectorPtr split = CreateNewConn();
    // The list is sorted, so taking from the back until an element is not after the position is
    // enough. With heads at rows 2, 5 and 7 of one column and a split at row 5, only row 7 moves.
    // Adding at the front keeps the new list in order.
    while (!top->m_lstHead.empty() && top->m_lstHead.back()->GetCoordinate() > at) {
        CLDElementPtr e = top->m_lstHead.back();
        top->m_lstHead.pop_back();
        e->m_spStartConn = split;
        e->m_nStartConnID = split->m_nID;
        split->m_lstHead.push_front(e);
    }
    // Arriving elements start further left, but the row is compared first: one from row 5 stays
    // when the split is at row 5, and one from row 6 moves.
    while (!top->m_lstTail.empty() && top->m_lstTail.back()->GetCoordinate() > at) {
        CLDElementPtr e = top->m_lstTail.back();
        top->m_lstTail.pop_back();
        e->m_spEndConn = split;
        e->m_nEndConnID = split->m_nID;
        split->m_lstTail.push_front(e);
    }
}

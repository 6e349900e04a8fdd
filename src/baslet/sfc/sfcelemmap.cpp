/*
 * Files chart elements by cell key and keeps the address index, the start keys and the used region
 * in step with them. Storing runs through SetAt, which unfiles the earlier occupant with RemoveKey
 * and records the newcomer with AddSideInfo; copying and re-keying use the same path. Loading
 * instead fills a bare hash map and then derives all side data with BuildAddrRelation. Start keys
 * and region reflect an element as it was when filed, so an element that changes in place needs
 * BuildAddrRelation, or PutRightKey if it has moved to another cell.
 */
#include "baslet/sfc/sfcelemmap.h"

#include "baslet/sfc/sfcelement.h"
#include "baslet/sfc/sfcelemlist.h"
#include "platform/archive.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <unordered_set>

CSFCElemMap::CSFCElemMap()
    : m_pMap(std::make_unique<HashMap>()), m_pAddrMap(std::make_unique<CSFCAddrMultiMap>()),
      m_pStartSet(std::make_unique<CKeySet>()) {}

CSFCElemMap::~CSFCElemMap() = default;

// The value is what the region getters report while no element has been counted: -1 after a
// recomputation that finds none, 0 after RemoveAll. The unset flag keeps it out of the minimum;
// otherwise a first element on row 4 would give a start row of min(-1, 4) = -1.
void CSFCElemMap::ResetRegion(long value) const {
    m_lStartRow = m_lStartCol = m_lLastRow = m_lLastCol = value;
    m_bRegionUnset = true;
    m_bRegionStale = false;
}

const CSFCElemMap& CSFCElemMap::RefreshRegion() const {
    if (!m_bRegionStale)
        return *this;
    ResetRegion(-1);
    for (const auto& entry : *m_pMap) {
        if (entry.value)
            GrowRegion(entry.value->GetRow(), entry.value->GetCol());
    }
    return *this;
}

// The key must be the one the element is stored under, since RemoveKey later erases the start
// entry by that key.
void CSFCElemMap::AddSideInfo(uint32_t key, const CSFCElemPtr& elem) {
    GrowRegion(elem->GetRow(), elem->GetCol());
    if (elem->IsUniqueAddress())
        m_pAddrMap->Insert(CSFCElementPtr::DynamicCast(elem));
    if (elem->IsStart())
        m_pStartSet->insert(key);
}

// Growth can only widen the bounds: rows 2 to 4 joined by row 7 become 2 to 7. Shrinking needs the
// full walk in RefreshRegion.
void CSFCElemMap::GrowRegion(long row, long col) const {
    if (m_bRegionUnset) {
        m_lStartRow = m_lLastRow = row;
        m_lStartCol = m_lLastCol = col;
        m_bRegionUnset = false;
    } else {
        m_lStartRow = std::min(m_lStartRow, row);
        m_lStartCol = std::min(m_lStartCol, col);
        m_lLastRow = std::max(m_lLastRow, row);
        m_lLastCol = std::max(m_lLastCol, col);
    }
}

void CSFCElemMap::SetAt(uint32_t key, const CSFCElemPtr& elem) {
    if (!elem)
        return;
    // The old occupant has to leave through RemoveKey; overwriting the handle alone would keep its
    // address entry and start key alive. An empty handle has already returned above, so it never
    // clears a cell.
    RemoveKey(key);
    m_pMap->SetAt(key, elem);
    AddSideInfo(key, elem);
}

int CSFCElemMap::RemoveKey(uint32_t key) {
    CSFCElemPtr elem;
    if (!m_pMap->Lookup(key, elem))
        return 0;
    if (elem) {
        if (elem->IsUniqueAddress())
            m_pAddrMap->Remove(CSFCElementPtr::DynamicCast(elem));
        if (elem->IsStart())
            m_pStartSet->erase(key);
        // An element inside the bounds can't change them by leaving. With rows 2 to 9 in use,
        // removing one on row 5 leaves the rows as they are, while removing one on row 9 may
        // shrink them, so an edge hit only marks the region for recomputation.
        const long row = elem->GetRow();
        const long col = elem->GetCol();
        if (row == m_lStartRow || row == m_lLastRow || col == m_lStartCol || col == m_lLastCol)
            m_bRegionStale = true;
    }
    m_pMap->RemoveKey(key);
    return 1;
}

void CSFCElemMap::RemoveAll() {
    m_pAddrMap->RemoveAll();
    m_pMap->RemoveAll();
    m_pStartSet->clear();
    ResetRegion(0);
}

// Tests the upper limits alone; OnGrid adds the check for negative rows and columns.
bool CSFCElemMap::CanBeUsed(const tagCoordinate& at) {
    return at.nRow < CSFCElemBase::GetMaxRows() && at.nCol < CSFCElemBase::GetMaxCols();
}

long CSFCElemMap::AddOneElem(const CSFCElemPtr& elem) {
    if (!elem || !CanBeUsed(elem->GetCoordinate()))
        return -1;
    const uint32_t key = elem->GetItemKey(CSFCElemBase::m_lMaxCols);
    if (m_pMap->Contains(key))
        return 1;
    SetAt(key, elem);
    return 0;
}

bool CSFCElemMap::OnGrid(const tagCoordinate& at) {
    return at.nRow >= 0 && at.nCol >= 0 && CanBeUsed(at);
}

bool CSFCElemMap::IsOwnKey(uint32_t key, const CSFCElemBase& elem) {
    // Rows below the grid are let through, as a paste may have left them; a column outside it would
    // alias another cell's key.
    const tagCoordinate at = elem.GetCoordinate();
    // With 10 columns, row 1 column 12 gives 1 x 10 + 12 = 22, which is also the key of row 2
    // column 2. Comparing keys alone would accept it, hence the separate column test.
    return at.nRow >= 0 && at.nCol >= 0 && at.nCol < CSFCElemBase::GetMaxCols() &&
           elem.GetItemKey(CSFCElemBase::m_lMaxCols) == key;
}

long CSFCElemMap::PutRightKey() {
    // Checked before anything moves, so that a refused re-keying loses no element: every element on a
    // cell of the grid, no two on one cell.
    std::unordered_set<uint32_t> cells;
    cells.reserve(static_cast<size_t>(m_pMap->GetCount()));
    for (const auto& entry : *m_pMap) {
        if (entry.value && (!OnGrid(entry.value->GetCoordinate()) ||
                            !cells.insert(entry.value->GetItemKey(CSFCElemBase::m_lMaxCols)).second))
            return -1;
    }
    // The scratch map holds the handles while this map is emptied. SFCMapCpy skips empty entries,
    // so the loop below can use every value without a test.
    CSFCElemMap scratch;
    SFCMapCpy(&scratch, this);
    RemoveAll();
    for (const auto& entry : *scratch.m_pMap)
        SetAt(entry.value->GetItemKey(CSFCElemBase::m_lMaxCols), entry.value);
    return 0;
}

// Copies handles, not elements, so both maps share the same objects. Each is filed under the key
// of its present coordinate, not its source key; if two share a cell, the one later in hash order
// replaces the other. Copying a map onto itself returns early because RemoveAll would empty the
// source.
CSFCElemMap* CSFCElemMap::SFCMapCpy(CSFCElemMap* destination, const CSFCElemMap* source) {
    if (destination == nullptr || source == nullptr || destination == source)
        return destination;
    destination->RemoveAll();
    for (const auto& entry : *source->m_pMap) {
        if (entry.value)
            destination->SetAt(entry.value->GetItemKey(CSFCElemBase::m_lMaxCols), entry.value);
    }
    return destination;
}

// Rebuilds the side data from the stored entries without moving any of them: start keys are the
// keys in use, even where an element's coordinate now says otherwise.
void CSFCElemMap::BuildAddrRelation() {
    m_pAddrMap->RemoveAll();
    m_pStartSet->clear();
    ResetRegion(-1);
    for (const auto& entry : *m_pMap) {
        if (entry.value)
            AddSideInfo(entry.key, entry.value);
    }
}

CSFCElemPtr CSFCElemMap::GetFirstBlockbyName(const QString& name) const {
    CSFCElementPtr found;
    m_pAddrMap->FindFirstValue(name, found);
    return found;
}

long CSFCElemMap::GetAllStartElems(CKeySet& out) const {
    out = *m_pStartSet;
    return static_cast<long>(out.size());
}

bool CSFCElemMap::GetNextStartElem(uint32_t key, uint32_t& out, int direction) const {
    if (m_pStartSet->size() == 0)
        return false;
    if (direction == DIRECTION_FIRST) {
        out = *m_pStartSet->begin();
        return true;
    }
    // Stepping works only from a key that is itself in the start set; any other key gives false.
    // DIRECTION_FIRST ignores the key. On false, out is left untouched.
    auto it = m_pStartSet->find(key);
    if (it == m_pStartSet->end())
        return false;
    if (direction == DIRECTION_PREV) {
        if (it == m_pStartSet->begin())
            return false;
        out = *std::prev(it);
        return true;
    }
    if (direction == DIRECTION_NEXT) {
        if (++it == m_pStartSet->end())
            return false;
        out = *it;
        return true;
    }
    return false;
}

template <class Visit> void CSFCElemMap::ForEachCellIn(const QRect& rect, Visit visit) const {
    long left = rect.x();
    long top = rect.y();
    long right = left + rect.width();
    long bottom = top + rect.height();
    if ((left == 0 && top == 0 && right == 0 && bottom == 0) || right <= left || bottom <= top)
        return;
    // Edges at 5 or below stay put, so the shift can reverse a narrow rectangle: left 5 and right
    // 6 become 5 and 1. The swaps below restore the order.
    for (long* edge : {&left, &top, &right, &bottom}) {
        if (*edge > 5)
            *edge -= 5; // the chart margin
    }
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const double width = static_cast<double>(CSFCElemBase::GetWidth());
    const double height = static_cast<double>(CSFCElemBase::GetHeight());
    // Rounding the near edge down and the far edge up takes in partly covered cells. With cells
    // 100 wide, shifted edges 100 and 250 give columns 1 and 2, as the end column 3 is exclusive.
    const long firstRow = static_cast<long>(std::floor(top / height));
    const long endRow = static_cast<long>(std::ceil(bottom / height));
    const long firstCol = static_cast<long>(std::floor(left / width));
    const long endCol = static_cast<long>(std::ceil(right / width));
    for (long row = firstRow; row < endRow; ++row) {
        for (long col = firstCol; col < endCol; ++col) {
            const uint32_t key = CSFCElemBase::GetItemKeyByCoordinate(
                tagCoordinate(static_cast<int32_t>(row), static_cast<int32_t>(col)),
                CSFCElemBase::m_lMaxCols);
            if (const CSFCElemPtr* elem = m_pMap->Find(key); elem != nullptr && *elem)
                visit(key, *elem);
        }
    }
}

// Appends without clearing, so the returned count includes whatever the list already held.
long CSFCElemMap::GetElemInArea(const QRect& rect, CSFCElemList* out) const {
    if (out == nullptr)
        return 0;
    ForEachCellIn(rect, [out](uint32_t, const CSFCElemPtr& elem) { out->push_back(elem); });
    return static_cast<long>(out->size());
}

long CSFCElemMap::GetElemInArea(const QRect& rect, CSFCElemMap* out) const {
    if (out == nullptr)
        return 0;
    ForEachCellIn(rect, [out](uint32_t key, const CSFCElemPtr& elem) { out->SetAt(key, elem); });
    return out->GetCount();
}

// This and the next two loops use each value untested, so no entry may hold an empty handle, such
// as one that operator[] adds for a missing key.
void CSFCElemMap::ClearCompileStatuses() {
    for (const auto& entry : *m_pMap)
        entry.value->ClearCompileStatus();
}

void CSFCElemMap::ClearCompileConnects() {
    for (const auto& entry : *m_pMap)
        entry.value->ClearCompileConnect();
}

void CSFCElemMap::ClearAllNetworkID() {
    for (const auto& entry : *m_pMap)
        entry.value->SetNetworkID(-1);
}

void SerializeElements(CArchive& ar, CSFCElemPtr* elems, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        if (ar.IsStoring()) {
            ar << static_cast<int32_t>(elems[i]->GetType());
            elems[i]->Serialize(ar);
        } else {
            CSFCElemPtr elem = CSFCElemBase::CreateElem(ar.Read<int32_t>());
            if (!elem)
                throw CArchiveException(CArchiveException::badClass);
            elem->Serialize(ar);
            elems[i] = elem;
        }
    }
}

void CSFCElemMap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<quint32>(m_pMap->GetCount()));
        for (auto& entry : *m_pMap) {
            ar << entry.key;
            SerializeElements(ar, &entry.value, 1);
        }
        return;
    }
    // Read whole before anything is stored, so that a damaged body leaves the map as it was. Each
    // element is filed under its own cell's key, once.
    const quint32 count = ar.ReadCount();
    // Takes the present bucket count, so a table size chosen through InitHashTable survives
    // loading.
    HashMap read(m_pMap->GetHashTableSize());
    for (quint32 i = 0; i < count; ++i) {
        const auto key = ar.Read<uint32_t>();
        CSFCElemPtr elem;
        SerializeElements(ar, &elem, 1);
        // SerializeElements either fills the handle or throws, so it can be dereferenced here.
        if (!IsOwnKey(key, *elem) || read.Contains(key))
            throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        read.SetAt(key, elem);
    }
    *m_pMap = std::move(read);
    // Until this runs, the address index, start keys and region still describe the elements held
    // before loading.
    BuildAddrRelation();
}

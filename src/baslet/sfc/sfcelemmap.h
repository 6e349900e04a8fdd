#pragma once
// The chart's grid: key (row x columns + column) -> element, in the framework's hash order, with the
// address index of steps and LAD blocks, the keys of the start elements and the used region.

#include "baslet/core/keyset.h"
#include "baslet/sfc/sfcaddrmultimap.h"
#include "baslet/sfc/sfcelembase.h"
#include "platform/hashmap.h"

#include <QRect>
#include <QString>

#include <memory>

class CArchive;
class CSFCElemList;

class CSFCElemMap {
public:
    using HashMap = CMap<uint32_t, CSFCElemPtr>;
    enum NextDirection { DIRECTION_FIRST = 0, DIRECTION_PREV = 1, DIRECTION_NEXT = 2 };

    CSFCElemMap();
    CSFCElemMap(const CSFCElemMap&) = delete;
    CSFCElemMap& operator=(const CSFCElemMap&) = delete;
    virtual ~CSFCElemMap();

    void InitHashTable(unsigned buckets) { m_pMap->InitHashTable(buckets); }
    unsigned GetHashTableSize() const { return m_pMap->GetHashTableSize(); }
    int GetCount() const { return static_cast<int>(m_pMap->GetCount()); }
    int IsEmpty() const { return m_pMap->IsEmpty() ? 1 : 0; }
    // Iteration in hash order.
    HashMap::const_iterator begin() const { return std::as_const(*m_pMap).begin(); }
    HashMap::const_iterator end() const { return std::as_const(*m_pMap).end(); }

    int Lookup(uint32_t key, CSFCElemPtr& out) const { return m_pMap->Lookup(key, out) ? 1 : 0; }
    // Meant for stored keys: a missing key gets an empty entry without side-index updates.
    CSFCElemPtr& operator[](uint32_t key) { return (*m_pMap)[key]; }
    // Stores the element under the key, replacing (and unindexing) what was there.
    void SetAt(uint32_t key, const CSFCElemPtr& elem);
    int RemoveKey(uint32_t key);
    void RemoveAll();
    // -1 outside the grid, 1 on an occupied cell, 0 when stored.
    long AddOneElem(const CSFCElemPtr& elem);
    static bool CanBeUsed(const tagCoordinate& at);
    // Re-keys every element by its coordinate. -1 and nothing changed when an element lies outside the
    // grid or two elements lie on one cell.
    long PutRightKey();
    static CSFCElemMap* SFCMapCpy(CSFCElemMap* destination, const CSFCElemMap* source);
    void BuildAddrRelation();

    bool IsExist(const QString& text) const { return m_pAddrMap->IsExist(text); }
    unsigned CountRejectRepeatItems(const QString& text) const { return m_pAddrMap->Count(text); }
    CSFCElemPtr GetFirstBlockbyName(const QString& name) const;
    long GetAllStartElems(CKeySet& out) const;
    bool GetNextStartElem(uint32_t key, uint32_t& out, int direction) const;

    // The elements whose cells the pixel rectangle touches, row by row, left to right.
    long GetElemInArea(const QRect& rect, CSFCElemList* out) const;
    long GetElemInArea(const QRect& rect, CSFCElemMap* out) const;

    void ClearCompileStatuses();
    void ClearCompileConnects();
    void ClearAllNetworkID();

    // The occupied region: -1 on a new chart.
    long GetStartRow() const { return RefreshRegion().m_lStartRow; }
    long GetStartCol() const { return RefreshRegion().m_lStartCol; }
    long GetLastRow() const { return RefreshRegion().m_lLastRow; }
    long GetLastCol() const { return RefreshRegion().m_lLastCol; }

    // Count, then key, kind and record per element; loading rebuilds the side indexes.
    virtual void Serialize(CArchive& ar);

private:
    // A cell of the grid: no negative row or column, CanBeUsed.
    static bool OnGrid(const tagCoordinate& at);
    // The key is the element's own cell's, with a column inside the grid.
    static bool IsOwnKey(uint32_t key, const CSFCElemBase& elem);
    void AddSideInfo(uint32_t key, const CSFCElemPtr& elem);
    void ResetRegion(long value) const;
    void GrowRegion(long row, long col) const;
    // Recomputes the region after an element on its edge was removed.
    const CSFCElemMap& RefreshRegion() const;
    template <class Visit> void ForEachCellIn(const QRect& rect, Visit visit) const;

    std::unique_ptr<HashMap> m_pMap;
    std::unique_ptr<CSFCAddrMultiMap> m_pAddrMap;
    std::unique_ptr<CKeySet> m_pStartSet;
    // The region grows as elements are stored; a removal on its edge leaves it to be recomputed when next
    // asked, so that a run of removals walks the chart once.
    mutable long m_lStartRow = -1;
    mutable long m_lStartCol = -1;
    mutable long m_lLastRow = -1;
    mutable long m_lLastCol = -1;
    mutable bool m_bRegionUnset = true; // the next stored element sets all four region values
    mutable bool m_bRegionStale = false;
};

// The per-value step of the map's serialisation: kind, then record; loading creates each element.
void SerializeElements(CArchive& ar, CSFCElemPtr* elems, qsizetype count);

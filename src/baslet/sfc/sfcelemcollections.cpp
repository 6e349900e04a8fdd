/*
 * Keeps shared element handles in two containers, one ordered by grid cell and one by handle. The
 * map holds three views of the same elements: cell key to handle, handle to the key it was entered
 * under, and the leftmost element; inserting and removing must keep them in step. Its walks follow
 * the key order, so they run row by row. The set knows only identity, and its lists come out in
 * handle order, not grid order.
 */
#include "baslet/sfc/sfcelemcollections.h"

#include "baslet/sfc/sfcelemlist.h"

long CSFCElemPtrMap::ToList(CSFCElemList& list) const {
    list.clear();
    for (const auto& [key, elem] : m_keyOrder)
        list.push_back(elem);
    return static_cast<long>(list.size());
}

// An empty list returns 0 and leaves the present content alone; any other list replaces it.
// Entries that Insert refuses are skipped, so the result can be smaller than the list.
long CSFCElemPtrMap::FromList(const CSFCElemList& list) {
    if (list.empty())
        return 0;
    RemoveAll();
    for (const CSFCElemPtr& elem : list)
        Insert(elem);
    return static_cast<long>(Size());
}

bool CSFCElemPtrMap::First(CSFCElemPtr& out) const {
    if (m_keyOrder.empty())
        return false;
    out = m_keyOrder.begin()->second;
    return true;
}

// The walk resumes from the cell current stands on now, not from the key it was entered under. An
// empty handle starts it at the first element.
bool CSFCElemPtrMap::Next(const CSFCElemPtr& current, CSFCElemPtr& out) const {
    if (!current)
        return First(out);
    auto it = m_keyOrder.find(current->GetItemKey(CSFCElemBase::m_lMaxCols));
    if (it == m_keyOrder.end() || ++it == m_keyOrder.end())
        return false;
    out = it->second;
    return true;
}

bool CSFCElemPtrMap::Insert(const CSFCElemPtr& elem) {
    // An element that moved while listed would be entered twice under different keys; it is refused
    // before anything changes.
    if (!elem || IsExist(elem))
        return false;
    // With 100 columns, row 3 and column 7 give 3 * 100 + 7 = 307.
    const uint32_t key = elem->GetItemKey(CSFCElemBase::m_lMaxCols);
    if (!m_keyOrder.emplace(key, elem).second)
        return false;
    m_identity.emplace(elem, key);
    // On an equal column the element entered earlier stays leftmost.
    if (!m_leftmost || elem->GetCol() < m_leftmost->GetCol())
        m_leftmost = elem;
    return true;
}

bool CSFCElemPtrMap::Find(uint32_t key, CSFCElemPtr& out) const {
    auto it = m_keyOrder.find(key);
    if (it == m_keyOrder.end())
        return false;
    out = it->second;
    return true;
}

bool CSFCElemPtrMap::Remove(const CSFCElemPtr& elem) {
    auto it = m_identity.find(elem);
    if (it == m_identity.end())
        return false;
    // The key noted by Insert is used, so an element that has moved since is still erased from its
    // old cell.
    m_keyOrder.erase(it->second);
    m_identity.erase(it);
    if (m_leftmost == elem) {
        // The leftmost of what remains, the earliest key first among equal columns.
        m_leftmost = nullptr;
        for (const auto& [key, entry] : m_keyOrder) {
            if (!m_leftmost || entry->GetCol() < m_leftmost->GetCol())
                m_leftmost = entry;
        }
    }
    return true;
}

void CSFCElemPtrMap::RemoveAll() {
    m_keyOrder.clear();
    m_identity.clear();
    m_leftmost = nullptr;
}

void CSFCElemPtrMap::Serialize(CArchive& ar) {
    for (const auto& [key, elem] : m_keyOrder)
        elem->Serialize(ar);
}

bool CSFCElemPtrMap::GetLeftElem(CSFCElemPtr& out) const {
    if (!m_leftmost)
        return false;
    out = m_leftmost;
    return true;
}

long CSFCElemPtrSet::ToList(CSFCElemList& list) const {
    list.clear();
    list.insert(list.end(), m_entries.begin(), m_entries.end());
    return static_cast<long>(list.size());
}

long CSFCElemPtrSet::FromList(const CSFCElemList& list) {
    if (list.empty())
        return 0;
    for (const CSFCElemPtr& elem : list)
        Insert(elem);
    return static_cast<long>(Size());
}

bool CSFCElemPtrSet::Insert(const CSFCElemPtr& elem) {
    return elem && m_entries.insert(elem).second;
}

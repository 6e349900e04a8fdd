/*
 * Stores element entries by key and owns them: SetAt, RemoveKey and the clearing methods delete
 * the entries they drop, and a clone gets copies of its own. AddElem, Clone, FreeAllElements and
 * OctToDec take the map's mutex themselves, and that QMutex is not recursive, so a thread already
 * holding GetMutex() must not call them. SetAt and FreeAllUnlocked take no lock, which lets the
 * locking methods build on them.
 */
#include "baslet/elements/softaddrmap.h"

#include "baslet/elements/elemaddress.h"

#include <QMutexLocker>

CSoftAddrMap::~CSoftAddrMap() {
    FreeAllUnlocked();
}

void CSoftAddrMap::GetNextAssoc(POSITION& pos, QString& key, tagSoftAddr*& entry) const {
    if (!pos)
        return;
    key = pos.m_it->key;
    entry = pos.m_it->value;
    ++pos.m_it;
}

int CSoftAddrMap::Lookup(const QString& key, tagSoftAddr*& entry) const {
    return m_map.Lookup(key, entry) ? 1 : 0;
}

tagSoftAddr* CSoftAddrMap::Find(const QString& key) const {
    tagSoftAddr* const* slot = m_map.Find(key);
    return slot ? *slot : nullptr;
}

void CSoftAddrMap::SetAt(const QString& key, tagSoftAddr* entry) {
    tagSoftAddr*& slot = m_map[key];
    // Storing the same pointer again must not delete it, or the slot would keep a dead entry.
    if (slot != entry)
        delete slot;
    slot = entry;
}

int CSoftAddrMap::AddElem(const QString& key, tagSoftAddr* entry) {
    if (!entry)
        return 0;
    QMutexLocker lock(&m_mutex);
    SetAt(key, entry);
    return 1;
}

bool CSoftAddrMap::RemoveKey(const QString& key) {
    tagSoftAddr* const* slot = m_map.Find(key);
    if (!slot)
        return false;
    // The slot lies inside the map, so the entry has to be deleted before its key is removed.
    delete *slot;
    return m_map.RemoveKey(key);
}

CSoftAddrMap* CSoftAddrMap::Clone() const {
    QMutexLocker lock(&m_mutex);
    auto* copy = new CSoftAddrMap;
    for (const auto& item : m_map)
        copy->m_map.SetAt(item.key, item.value ? new tagSoftAddr(*item.value) : nullptr);
    return copy;
}

void CSoftAddrMap::FreeAllElements() {
    QMutexLocker lock(&m_mutex);
    FreeAllUnlocked();
}

void CSoftAddrMap::FreeAllUnlocked() {
    for (const auto& item : m_map)
        delete item.value;
    m_map.RemoveAll();
}

void CSoftAddrMap::OctToDec() {
    QMutexLocker lock(&m_mutex);
    std::vector<std::pair<QString, QString>> renamed;
    for (const auto& item : m_map) {
        tagSoftAddr* entry = item.value;
        if (entry && entry->IsVariable())
            continue;
        if (entry)
            g_fChangeAddrBase(entry->m_strName, 8, 10);
        QString rest = item.key.mid(1);
        // The type character is kept out of the conversion, and an address that reads the same in
        // both bases, such as X7, needs no new key.
        if (item.key.size() > 1 && g_fChangeAddrBase(rest, 8, 10) && item.key.mid(1) != rest)
            renamed.emplace_back(item.key, item.key.left(1) + rest);
    }
    // Take every renamed entry out first: X20 becomes X16 while the old X16 becomes X14.
    std::vector<std::pair<QString, tagSoftAddr*>> moved;
    for (const auto& [oldKey, newKey] : renamed) {
        moved.emplace_back(newKey, *m_map.Find(oldKey));
        m_map.RemoveKey(oldKey);
    }
    for (const auto& [newKey, entry] : moved) {
        // The moved entry is in no map at this point, so it has to be deleted when its new key is
        // already taken.
        if (m_map.Contains(newKey))
            delete entry;
        else
            m_map.SetAt(newKey, entry);
    }
}

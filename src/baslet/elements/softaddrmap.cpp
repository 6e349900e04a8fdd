#include "baslet/elements/softaddrmap.h"

#include "baslet/elements/elemaddress.h"

#include <QMutexLocker>

CSoftAddrMap::~CSoftAddrMap() {
    FreeAllUnlocked();
}

void CSoftAddrMap::GetNextAssoc(POSITION& pos, QString& key, tagSoftAddr*& entry) const {
    if (!pos)
        return;
    key = pos.m_it->first;
    entry = pos.m_it->second;
    ++pos.m_it;
}

int CSoftAddrMap::Lookup(const QString& key, tagSoftAddr*& entry) const {
    const auto it = m_map.find(key);
    if (it == m_map.end())
        return 0;
    entry = it->second;
    return 1;
}

tagSoftAddr* CSoftAddrMap::Find(const QString& key) const {
    const auto it = m_map.find(key);
    return it == m_map.end() ? nullptr : it->second;
}

void CSoftAddrMap::SetAt(const QString& key, tagSoftAddr* entry) {
    tagSoftAddr*& slot = m_map[key];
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
    const auto it = m_map.find(key);
    if (it == m_map.end())
        return false;
    delete it->second;
    m_map.erase(it);
    return true;
}

CSoftAddrMap* CSoftAddrMap::Clone() const {
    QMutexLocker lock(&m_mutex);
    auto* copy = new CSoftAddrMap;
    for (const auto& [key, entry] : m_map)
        copy->m_map.emplace(key, entry ? new tagSoftAddr(*entry) : nullptr);
    return copy;
}

void CSoftAddrMap::FreeAllElements() {
    QMutexLocker lock(&m_mutex);
    FreeAllUnlocked();
}

void CSoftAddrMap::FreeAllUnlocked() {
    for (auto& [key, entry] : m_map)
        delete entry;
    m_map.clear();
}

void CSoftAddrMap::OctToDec() {
    QMutexLocker lock(&m_mutex);
    Container converted;
    std::vector<std::pair<QString, tagSoftAddr*>> renamed;
    for (const auto& [key, entry] : m_map) {
        QString newKey = key;
        if (!(entry && entry->IsVariable())) {
            QString rest = key.mid(1);
            if (key.size() > 1 && g_fChangeAddrBase(rest, 8, 10))
                newKey = key.left(1) + rest;
            if (entry)
                g_fChangeAddrBase(entry->m_strName, 8, 10);
        }
        if (newKey == key)
            converted.emplace(key, entry);
        else
            renamed.emplace_back(newKey, entry);
    }
    for (const auto& [key, entry] : renamed)
        if (!converted.emplace(key, entry).second)
            delete entry;
    m_map.swap(converted);
}

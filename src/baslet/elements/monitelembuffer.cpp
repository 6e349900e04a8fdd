/*
 * Guards a map of monitor entries with a lock that is only tried, except in the destructor, which
 * waits for it. Entries are copied on the way in and out, so neither side holds pointers into the
 * other's map.
 */
#include "baslet/elements/monitelembuffer.h"

CMonitElemBuffer::~CMonitElemBuffer() {
    // A late caller on another thread finds the mark gone instead of a map being torn down.
    m_dwValid.store(0);
    // Waits for a thread still working on the map; the lock is released before the members are
    // destroyed.
    QMutexLocker lock(&m_mutex);
}

bool CMonitElemBuffer::TryEnter() {
    return IsValid() && m_mutex.tryLock();
}

int CMonitElemBuffer::WriteMonitBuf(const CSoftAddrMap& map, int mode) {
    if (!TryEnter()) {
        return 0;
    }
    for (auto pos = map.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* source = nullptr;
        map.GetNextAssoc(pos, key, source);
        if (source == nullptr) {
            continue;
        }
        tagSoftAddr* buffered = m_map.Find(key);
        // Mode 0 leaves entries already buffered untouched, values included; mode 1 ignores keys
        // that are not buffered.
        if (mode == 0 && buffered == nullptr) {
            auto* copy = new tagSoftAddr(*source);
            copy->m_bUpdated = 0;
            m_map.SetAt(key, copy);
        } else if (mode == 1 && buffered != nullptr) {
            buffered->m_strValue = source->m_strValue;
            buffered->m_nActualType = source->m_nActualType;
            buffered->m_bReceived = source->m_bReceived;
            buffered->m_bUpdated = 1;
        }
    }
    m_mutex.unlock();
    return 1;
}

int CMonitElemBuffer::ReadMonitBuf(CSoftAddrMap& map) {
    if (!TryEnter()) {
        return 0;
    }
    // Read under the lock, because another thread may change the map once it is released.
    const bool empty = m_map.IsEmpty();
    for (auto pos = m_map.GetStartPosition(); pos;) {
        QString key;
        tagSoftAddr* entry = nullptr;
        m_map.GetNextAssoc(pos, key, entry);
        if (entry != nullptr) {
            map.SetAt(key, new tagSoftAddr(*entry));
        }
    }
    m_mutex.unlock();
    return empty ? 0 : 1;
}

int CMonitElemBuffer::ClearBuffer() {
    if (!TryEnter()) {
        return 0;
    }
    m_map.FreeAllElements();
    m_mutex.unlock();
    return 1;
}

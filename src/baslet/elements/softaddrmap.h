#pragma once

#include "baslet/elements/softaddr.h"

#include "platform/hashmap.h"

#include <QMutex>
#include <QString>

// Map from key text (type character + element address or descriptor) to owned element entries. Its own
// mutex guards AddElem, Clone, FreeAllElements and OctToDec; callers that share a map between threads
// take GetMutex() around the other calls. Iteration follows the framework's hash order over 2000
// buckets, so element lists built from a map come out the same on every run.
class CSoftAddrMap {
    using Container = CMap<QString, tagSoftAddr*>;

public:
    class POSITION {
    public:
        POSITION() = default;
        explicit operator bool() const { return m_owner && !(m_it == m_owner->end()); }

    private:
        friend class CSoftAddrMap;
        POSITION(const Container* owner, Container::const_iterator it) : m_owner(owner), m_it(it) {}
        const Container* m_owner = nullptr;
        Container::const_iterator m_it;
    };

    static constexpr unsigned kHashTableSize = 2000;

    CSoftAddrMap() : m_map(kHashTableSize) {}
    CSoftAddrMap(const CSoftAddrMap&) = delete;
    CSoftAddrMap& operator=(const CSoftAddrMap&) = delete;
    virtual ~CSoftAddrMap();

    int GetCount() const { return static_cast<int>(m_map.GetCount()); }
    int GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_map.IsEmpty(); }

    POSITION GetStartPosition() const { return POSITION(&m_map, m_map.begin()); }
    void GetNextAssoc(POSITION& pos, QString& key, tagSoftAddr*& entry) const;
    Container::const_iterator begin() const { return m_map.begin(); }
    Container::const_iterator end() const { return m_map.end(); }

    // 0 (entry untouched) when the key is absent.
    int Lookup(const QString& key, tagSoftAddr*& entry) const;
    tagSoftAddr* Find(const QString& key) const;
    // The slot of the key, inserted empty when absent. A pointer stored into it is owned by the map; the
    // caller deletes what it overwrites.
    tagSoftAddr*& operator[](const QString& key) { return m_map[key]; }
    // Stores the entry (owned from now on) under the key; a different entry that was there is deleted.
    void SetAt(const QString& key, tagSoftAddr* entry);
    // SetAt under the map's lock; 0 for a null entry.
    int AddElem(const QString& key, tagSoftAddr* entry);
    // Deletes the entry of the key; false when absent.
    bool RemoveKey(const QString& key);

    // A new map with copies of every entry.
    CSoftAddrMap* Clone() const;
    void FreeAllElements();
    // Rewrites the names and keys of X and Y elements from octal to decimal numbers; the type character
    // stays, variable entries and other registers stay as they are. When two keys meet, the entry that
    // already had the decimal key stays.
    void OctToDec();

    QMutex& GetMutex() const { return m_mutex; }

private:
    void FreeAllUnlocked();

    Container m_map;
    mutable QMutex m_mutex;
};

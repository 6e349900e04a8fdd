#pragma once

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/softaddrmap.h"

#include <QHash>
#include <QString>

// The elements forced in the controller (the main frame's table), or a scratch table of one request.
// Names number X and Y in decimal. Words are tracked one by one, so that a word forced as part of a
// double word blocks forcing it alone and the reverse.
class CForceTable {
public:
    CForceTable() = default;
    CForceTable(const CForceTable&) = delete;
    CForceTable& operator=(const CForceTable&) = delete;
    ~CForceTable() = default;

    void ClearAll();
    // The table takes exactly the elements of the map.
    void InitForceTable(const CSoftAddrMap& map);
    // Records the entry's element (name and type) with its forced value; a forced element takes the new
    // value.
    void AddForceAddr(const tagSoftAddr& entry);
    void RemoveForceAddr(const tagSoftAddr& entry);

    int GetForcedBitCount() const;
    // Forced 16-bit words.
    int GetForcedDataCount() const { return static_cast<int>(m_words.size()); }
    // Entries forcing the element would add: 0 when forced already, 2 for DINT and REAL (a counter C takes
    // one), else 1.
    int GetIncreaseCount(const QString& name, int dataType) const;
    int GetIncreaseCount(const tagSoftAddr& entry) const {
        return GetIncreaseCount(entry.m_strName, entry.m_nDataType);
    }
    // TRUE when forced already, or when it may be forced: never POINTER, *POINTER, STRING, a variable or a
    // bit of a word; a word type only while all its words are free.
    bool CanForce(const QString& name, int dataType) const;
    bool CanForce(const tagSoftAddr& entry) const { return CanForce(entry.m_strName, entry.m_nDataType); }
    // TRUE when the element is forced (and so may be released).
    bool CanUnforce(const QString& name, int dataType) const;
    bool CanUnforce(const tagSoftAddr& entry) const { return CanUnforce(entry.m_strName, entry.m_nDataType); }
    // Keys: type character + decimal element name.
    const CSoftAddrMap& GetForcedMap() const { return m_forced; }
    // How far the element is forced; value gets the forced value when it is forced itself, else "".
    EnumForceQueryResult GetForcedResult(const QString& name, int dataType, QString& value) const;
    EnumForceQueryResult GetForcedResult(const tagSoftAddr& entry, QString& value) const {
        return GetForcedResult(entry.m_strName, entry.m_nDataType, value);
    }

private:
    CSoftAddrMap m_forced;
    QHash<QString, QString> m_words; // word name ("D100") -> key of the forced entry that holds it
};

#pragma once
// Modbus link tables: the exchanges a controller runs as Modbus master, one table per serial port and
// one per Modbus TCP connection.

#include <QString>

#include <memory>
#include <vector>

class CArchive;

struct CMODLINKItem {
    quint16 wReserved = 0;
    quint8 byStation = 1;
    quint8 abyIp[4] = {192, 168, 1, 100};
    quint16 wPort = 502;
    quint8 byTrigger = 1;  // the exchange waits for the M bit wTriggerM
    quint8 byFunction = 3; // Modbus function code
    quint16 wTriggerM = 2000;
    quint16 wRemoteAddr = 2000;
    quint16 wCount = 1;
    quint16 wLocalElem = 3000; // bit 15: R register numbered by bits 0-14; else the D register number
    QString strComment;

    // The row's 12 bytes (and its comment with withText), written or read.
    void Serialize(CArchive& ar, bool withText);
};

class CModLinkArray {
public:
    CModLinkArray() = default;
    CModLinkArray(const CModLinkArray& other) { *this = other; }
    CModLinkArray& operator=(const CModLinkArray& other);

    int GetSize() const { return int(m_items.size()); }
    CMODLINKItem* GetAt(int index) const { return m_items.at(size_t(index)).get(); }
    CMODLINKItem* Add(std::unique_ptr<CMODLINKItem> item);
    // index from 0 to GetSize(); the entry before which the new one stands.
    CMODLINKItem* InsertAt(int index, std::unique_ptr<CMODLINKItem> item);
    void RemoveAt(int index);
    // Replaces the entry, deleting the one it held.
    void SetAt(int index, std::unique_ptr<CMODLINKItem> item);
    // A longer table gets new entries, a shorter one loses its last.
    void SetSize(int size);
    void Swap(int first, int second);
    void DeleteAll() { m_items.clear(); }

    // Serial-port form: enable and decimal bytes, eight zeros, the row count (0 and no rows while the
    // table is off) and the rows.
    void Serialize(CArchive& ar, bool withText);
    // Modbus TCP form: the row count and the rows.
    void SerializeForModbustcp(CArchive& ar, bool withText);

    quint8 byEnable = 0;
    quint8 byDecimal = 0; // the editor shows remote addresses in decimal

private:
    void SerializeRows(CArchive& ar, bool withText, bool enabled);

    std::vector<std::unique_ptr<CMODLINKItem>> m_items;
};

#pragma once
// The frequency inverters the controller drives over its two serial ports.

#include <QtGlobal>

#include <memory>
#include <vector>

class CArchive;

struct tagMDIConfigItem {
    quint16 wStation = 0;
    quint16 wType = 0; // inverter type code; 0 none
};

class CMDIConfigList {
public:
    CMDIConfigList() = default;
    CMDIConfigList(const CMDIConfigList& other);
    // Copies nothing: the target keeps its own items and counts.
    CMDIConfigList& operator=(const CMDIConfigList&) { return *this; }

    // Appends an item of port 1 (COM1) or port 2 (COM2), keeping the COM1 items first.
    void AddItem(int port, quint16 station, quint16 type);
    const std::vector<std::unique_ptr<tagMDIConfigItem>>& Items() const { return m_items; }
    void ReleaseAll();

    // Tag, COM2 count, COM1 count, then station and type bytes of each item with a type. Items without a
    // type are left out of the counts too, so that a reader finds exactly the entries counted.
    void Serialize(CArchive& ar);

    quint16 wTag = 15;
    quint8 byCom1Count = 0;
    quint8 byCom2Count = 0;

private:
    std::vector<std::unique_ptr<tagMDIConfigItem>> m_items;
};

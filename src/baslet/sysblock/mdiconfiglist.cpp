/*
 * Holds the inverter items of both ports in one vector, the COM1 items first and the COM2 items
 * after them. byCom1Count is the index where the COM2 part begins, so a change to the vector has
 * to change the counts with it. Serialize keeps the same item order and rebuilds both counts on
 * loading.
 */
#include "baslet/sysblock/mdiconfiglist.h"

#include "platform/archive.h"

CMDIConfigList::CMDIConfigList(const CMDIConfigList& other)
    : wTag(other.wTag), byCom1Count(other.byCom1Count), byCom2Count(other.byCom2Count) {
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<tagMDIConfigItem>(*item));
}

void CMDIConfigList::AddItem(int port, quint16 station, quint16 type) {
    auto item = std::make_unique<tagMDIConfigItem>(tagMDIConfigItem{station, type});
    if (port == 1) {
        // With two COM1 items and one COM2 item, the new item lands at index 2 and the COM2 item
        // moves to 3.
        m_items.insert(m_items.begin() + byCom1Count, std::move(item));
        ++byCom1Count;
    } else {
        m_items.push_back(std::move(item));
        ++byCom2Count;
    }
}

void CMDIConfigList::ReleaseAll() {
    m_items.clear();
    byCom1Count = 0;
    byCom2Count = 0;
}

void CMDIConfigList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        quint8 counts[2] = {0, 0}; // COM1, COM2
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i]->wType != 0)
                ++counts[i < byCom1Count ? 0 : 1];
        ar.WriteBE(wTag);
        ar << counts[1] << counts[0];
        for (const auto& item : m_items)
            if (item->wType != 0)
                ar << quint8(item->wStation) << quint8(item->wType);
        return;
    }
    ar.ReadBE<quint16>();
    quint8 com2 = 0, com1 = 0;
    ar >> com2 >> com1;
    std::vector<std::unique_ptr<tagMDIConfigItem>> items;
    quint8 kept[2] = {0, 0};
    const quint8 counts[2] = {com1, com2};
    for (int port = 0; port < 2; ++port)
        for (int i = 0; i < counts[port]; ++i) {
            const quint8 station = ar.Read<quint8>();
            const quint8 type = ar.Read<quint8>();
            // The two bytes are already consumed, so skipping keeps the reading position; kept
            // counts only the items stored.
            if (type == 0)
                continue;
            items.push_back(std::make_unique<tagMDIConfigItem>(tagMDIConfigItem{station, type}));
            ++kept[port];
        }
    // The list changes only here, so a read that throws leaves items and counts as they were.
    m_items = std::move(items);
    byCom1Count = kept[0];
    byCom2Count = kept[1];
}

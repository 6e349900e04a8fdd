/*
 * Stores and transfers a table of Modbus exchanges whose rows the table owns through unique
 * pointers. Both public transfer forms end in SerializeRows, which handles the count and lets each
 * row transfer itself; they differ in the leading bytes and in whether the enable byte can
 * suppress the rows. A row pointer handed out by the table is valid only until that row is
 * replaced or removed.
 */
#include "baslet/sysblock/modlinkarray.h"

#include "baslet/sysblock/sysblockio.h"

using namespace sysblockio;

// Four single bytes, the last a filler, and four big-endian words make the 12 bytes. The IP
// address and port are not transferred, so a loaded row keeps their defaults.
void CMODLINKItem::Serialize(CArchive& ar, bool withText) {
    LE(ar, byStation);
    LE(ar, byTrigger);
    LE(ar, byFunction);
    PadLE<quint8>(ar);
    BE(ar, wTriggerM);
    BE(ar, wRemoteAddr);
    BE(ar, wCount);
    BE(ar, wLocalElem);
    if (!withText)
        return;
    if (ar.IsStoring())
        ar << strComment;
    else
        ar >> strComment;
}

CModLinkArray& CModLinkArray::operator=(const CModLinkArray& other) {
    if (this == &other)
        return *this;
    DeleteAll();
    byEnable = other.byEnable;
    byDecimal = other.byDecimal;
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<CMODLINKItem>(*item));
    return *this;
}

CMODLINKItem* CModLinkArray::Add(std::unique_ptr<CMODLINKItem> item) {
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

CMODLINKItem* CModLinkArray::InsertAt(int index, std::unique_ptr<CMODLINKItem> item) {
    return m_items.insert(m_items.begin() + index, std::move(item))->get();
}

// The index must lie between 0 and GetSize() - 1; erase does not check it.
void CModLinkArray::RemoveAt(int index) {
    m_items.erase(m_items.begin() + index);
}

void CModLinkArray::SetAt(int index, std::unique_ptr<CMODLINKItem> item) {
    m_items.at(size_t(index)) = std::move(item);
}

void CModLinkArray::SetSize(int size) {
    if (size < GetSize()) {
        m_items.resize(size_t(size));
        return;
    }
    // Growing with resize would leave null pointers, so each new place gets a default row.
    while (GetSize() < size)
        m_items.push_back(std::make_unique<CMODLINKItem>());
}

void CModLinkArray::Swap(int first, int second) {
    std::swap(m_items.at(size_t(first)), m_items.at(size_t(second)));
}

void CModLinkArray::Serialize(CArchive& ar, bool withText) {
    LE(ar, byEnable);
    LE(ar, byDecimal);
    for (int i = 0; i < 8; ++i)
        PadLE<quint8>(ar);
    // The enable flag matters only for writing; on loading the stored count alone decides how many
    // rows follow.
    SerializeRows(ar, withText, byEnable != 0);
}

void CModLinkArray::SerializeForModbustcp(CArchive& ar, bool withText) {
    SerializeRows(ar, withText, true);
}

void CModLinkArray::SerializeRows(CArchive& ar, bool withText, bool enabled) {
    if (ar.IsStoring()) {
        const quint16 count = enabled ? quint16(m_items.size()) : 0;
        ar.WriteBE(count);
        for (quint16 i = 0; i < count; ++i)
            m_items[i]->Serialize(ar, withText);
        return;
    }
    const quint16 count = ar.ReadBE<quint16>();
    // Rows are read into a new list so that a short body leaves the table as it was.
    std::vector<std::unique_ptr<CMODLINKItem>> rows;
    rows.reserve(count);
    for (quint16 i = 0; i < count; ++i) {
        auto row = std::make_unique<CMODLINKItem>();
        row->Serialize(ar, withText);
        rows.push_back(std::move(row));
    }
    m_items = std::move(rows);
}

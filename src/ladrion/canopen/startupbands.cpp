/*
 * Splits the start-up list into bands by entry kind, while a second copy in m_rows holds the rows
 * to show. Row numbers are turned into a band and a position from the band sizes alone, so the
 * rows have to stand in band order: generated, added, EDS defaults. Each edit therefore changes
 * the band and m_rows together. Load fills both, and Store builds the list from the bands and the
 * axis entries without looking at m_rows.
 */
#include "ladrion/canopen/startupbands.h"

#include "platform/formatter.h"

void CStartupBands::Load(const std::vector<tagCanSdo>& entries, bool moduleMaster) {
    m_generated.clear();
    m_added.clear();
    m_edsDefaults.clear();
    m_axis.clear();
    m_rows.clear();
    for (const tagCanSdo& entry : entries) {
        switch (entry.byKind) {
        case tagCanSdo::KIND_PLAIN:
        case tagCanSdo::KIND_EDS_DEFAULT:
            // Leaves the switch and the loop pass at once, so the entry reaches neither a band nor
            // the rows.
            if (moduleMaster)
                continue;
            (entry.byKind == tagCanSdo::KIND_PLAIN ? m_generated : m_edsDefaults).push_back(entry);
            break;
        case tagCanSdo::KIND_ADDED:
            m_added.push_back(entry);
            break;
        case tagCanSdo::KIND_AXIS_OLD:
        case tagCanSdo::KIND_AXIS:
            m_axis.push_back(entry);
            // Skips the push to m_rows below: axis entries are kept for Store but take no row
            // number.
            continue;
        default:
            break;
        }
        m_rows.push_back(entry);
    }
}

void CStartupBands::Store(std::vector<tagCanSdo>& entries) const {
    entries.clear();
    // The last generated entry is held back until the axis entries are in: G1, G2, G3 and axis
    // entry A are stored as G1, G2, A, G3. The test for empty protects end() - 1 and back().
    if (!m_generated.empty())
        entries.insert(entries.end(), m_generated.begin(), m_generated.end() - 1);
    entries.insert(entries.end(), m_axis.begin(), m_axis.end());
    if (!m_generated.empty())
        entries.push_back(m_generated.back());
    entries.insert(entries.end(), m_added.begin(), m_added.end());
    entries.insert(entries.end(), m_edsDefaults.begin(), m_edsDefaults.end());
}

// With 3 generated, 2 added and 1 EDS default, rows 0 to 2 are generated, 3 and 4 added, 5 an EDS
// default and 6 is outside.
CStartupBands::Band CStartupBands::BandOfRow(int row) const {
    const int g = GeneratedCount();
    const int a = AddedCount();
    if (row < 0)
        return BandOther;
    if (row < g)
        return BandGenerated;
    if (row < g + a)
        return BandAdded;
    if (row < g + a + int(m_edsDefaults.size()))
        return BandEdsDefault;
    return BandOther;
}

// Generated rows give null, which is what makes them read-only for Change and Remove. The position
// is set only when a list is returned.
std::vector<tagCanSdo>* CStartupBands::ListOfRow(int row, int& position) {
    switch (BandOfRow(row)) {
    case BandAdded:
        position = row - GeneratedCount();
        return &m_added;
    case BandEdsDefault:
        position = row - GeneratedCount() - AddedCount();
        return &m_edsDefaults;
    default:
        return nullptr;
    }
}

const tagCanSdo* CStartupBands::EntryOfRow(int row) const {
    int position = 0;
    // The cast only shares the lookup; nothing is changed here. The returned pointer goes into the
    // band's vector and is valid until that band is next changed.
    const std::vector<tagCanSdo>* list = const_cast<CStartupBands*>(this)->ListOfRow(row, position);
    return list ? &(*list)[size_t(position)] : nullptr;
}

int CStartupBands::Add(const tagCanSdo& entry) {
    const int row = GeneratedCount() + AddedCount();
    m_added.push_back(entry);
    // Inserted before the EDS defaults, whose row numbers all rise by one.
    m_rows.insert(m_rows.begin() + std::min<size_t>(size_t(row), m_rows.size()), entry);
    return row;
}

bool CStartupBands::Change(int row, const tagCanSdo& entry) {
    int position = 0;
    std::vector<tagCanSdo>* list = ListOfRow(row, position);
    if (!list)
        return false;
    (*list)[size_t(position)] = entry;
    m_rows[size_t(row)] = entry;
    return true;
}

bool CStartupBands::Remove(int row) {
    int position = 0;
    std::vector<tagCanSdo>* list = ListOfRow(row, position);
    if (!list)
        return false;
    list->erase(list->begin() + position);
    // The rows below move up by one, so row numbers held by the caller are out of date afterwards.
    m_rows.erase(m_rows.begin() + row);
    return true;
}

std::uint32_t CStartupBands::ParseValue(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.left(2).toUpper() == u"0X"_qs)
        return trimmed.mid(2).toUInt(nullptr, 16);
    // Parsed wide and then cut to 32 bits, so "-1" gives 0xFFFFFFFF; text that is no number gives
    // 0.
    return std::uint32_t(trimmed.toLongLong());
}

QString CStartupBands::ValueText(std::uint32_t value, int bits) {
    switch (bits) {
    case 8:
        return platform::FormatText(u"0x%02X"_qs, value);
    case 16:
        return platform::FormatText(u"0x%04X"_qs, value);
    case 32:
        return platform::FormatText(u"0x%08X"_qs, value);
    default:
        return {};
    }
}

#pragma once
// The start-up list as its page shows it: the generated entries, the entries added by the user and the
// EDS defaults in three bands, the axis entries kept apart and hidden, and the list written back in the
// order the builder makes it.

#include "baslet/fieldbus/canopendata.h"

#include <QString>

#include <cstdint>
#include <vector>

class CStartupBands {
public:
    enum Band { BandGenerated, BandAdded, BandEdsDefault, BandOther };

    // With the module master the generated entries and the EDS defaults are neither shown nor kept.
    void Load(const std::vector<tagCanSdo>& entries, bool moduleMaster);
    // generated without its last, axis, the last generated, added, EDS defaults.
    void Store(std::vector<tagCanSdo>& entries) const;

    const std::vector<tagCanSdo>& Rows() const { return m_rows; }
    int GeneratedCount() const { return int(m_generated.size()); }
    int AddedCount() const { return int(m_added.size()); }
    Band BandOfRow(int row) const;
    // The added entry or EDS default of the row; null for any other row.
    const tagCanSdo* EntryOfRow(int row) const;

    // The new row of the added entry: after the added rows.
    int Add(const tagCanSdo& entry);
    // Replaces the entry of an added or EDS-default row; false for any other row.
    bool Change(int row, const tagCanSdo& entry);
    bool Remove(int row);

    // "0x" or "0X" and hexadecimal digits as an unsigned value, otherwise a signed decimal number.
    static std::uint32_t ParseValue(const QString& text);
    // The value in the width of its size: "0x%02X", "0x%04X", "0x%08X"; empty for other sizes.
    static QString ValueText(std::uint32_t value, int bits);

private:
    std::vector<tagCanSdo>* ListOfRow(int row, int& position);

    std::vector<tagCanSdo> m_generated;
    std::vector<tagCanSdo> m_added;
    std::vector<tagCanSdo> m_edsDefaults;
    std::vector<tagCanSdo> m_axis;
    std::vector<tagCanSdo> m_rows; // what the page shows, in list order
};

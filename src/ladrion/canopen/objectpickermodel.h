#pragma once
// The rows the object entry dialog offers from a slave's EDS: the objects a start-up entry may write or a
// receive or transmit PDO may map, records and arrays as group rows whose qualifying sub-indices open
// under them. Everything is read from one CEdsProfile, so a missing file gives no rows.

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CEdsProfile;

// CANopen basic data type names of the integers (codes 2 to 7); "" for any other code, 0 for any other text.
QString ToPdoDataTypeName(std::uint32_t code);
std::uint16_t FromPdoDataTypeName(const QString& name);

enum class PickPurpose { Sdo, ReceivePdo, TransmitPdo };

struct PickerRow {
    enum Column { ColIndex, ColSub, ColName, ColAccess, ColType, ColDefault, ColumnCount };
    bool bGroup = false;
    std::uint32_t nIndex = 0;
    std::uint32_t nSubIndex = 0;
    std::array<QString, ColumnCount> texts;
};

class CObjectPicker {
public:
    CObjectPicker(const CEdsProfile& eds, PickPurpose purpose) : m_eds(eds), m_purpose(purpose) {}

    // The rows shown on opening: the qualifying objects in index order, groups closed.
    std::vector<PickerRow> TopRows() const;
    // The entry rows a group opens into, in sub-index order.
    std::vector<PickerRow> SubRows(std::uint32_t index) const;
    // Whether an entry of this access text and PDO mapping flag may be picked.
    static bool Qualifies(PickPurpose purpose, const QString& access, std::uint32_t pdoMapping);

    // The bit length a type name ends with: "Unsigned 16" gives "16", "Integer 8" gives "8".
    static QString BitsOfTypeName(const QString& typeName);

private:
    bool SectionQualifies(const QString& section) const;
    // The highest sub-index a group offers; 0 or less when it offers none.
    int SubCount(std::uint32_t index) const;
    PickerRow EntryRow(std::uint32_t index, std::uint32_t sub, const QString& section) const;

    const CEdsProfile& m_eds;
    PickPurpose m_purpose;
};

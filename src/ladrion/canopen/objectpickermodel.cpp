/*
 * Builds the picker's rows from an EDS profile in two stages: TopRows collects the objects listed
 * in the file and decides which appear, and SubRows fills a group when it opens. Both use SubCount
 * for the range and SectionQualifies for the filter, so a group that is shown has at least one row
 * to open into. The profile is held by reference and must outlive the picker.
 */
#include "ladrion/canopen/objectpickermodel.h"

#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopeneds.h"
#include "platform/formatter.h"

#include <algorithm>

namespace {

// A record's sub-index is one byte, whatever a malformed file's counts say.
constexpr int kMaxSubIndex = 255;
// kWritable is tested as a bit, kAccessRww as a whole code. 11 contains bit 2, so such an entry
// passes for a receive PDO and is turned away only for a transmit PDO.
constexpr std::uint16_t kWritable = 2;
constexpr std::uint16_t kAccessRww = 11;

// Position is the type code minus 2; both name conversions depend on this order.
const char* const kTypeNames[] = {"Integer 8",  "Integer 16",  "Integer 32",
                                  "Unsigned 8", "Unsigned 16", "Unsigned 32"};

// Pads to the width of the type: 5 becomes "0x05" for codes 2 and 5, "0x0005" for 3 and 6, and
// "0x5" for a code outside 2 to 7.
QString DefaultText(std::uint32_t type, std::uint32_t value) {
    switch (type) {
    case 2:
    case 5:
        return platform::FormatText(u"0x%02X"_qs, value);
    case 3:
    case 6:
        return platform::FormatText(u"0x%04X"_qs, value);
    case 4:
    case 7:
        return platform::FormatText(u"0x%08X"_qs, value);
    default:
        return platform::FormatText(u"0x%X"_qs, value);
    }
}

} // namespace

QString ToPdoDataTypeName(std::uint32_t code) {
    if (code < 2 || code > 7)
        return {};
    return QString::fromLatin1(kTypeNames[code - 2]);
}

std::uint16_t FromPdoDataTypeName(const QString& name) {
    for (std::uint16_t code = 2; code <= 7; ++code)
        if (name == QLatin1String(kTypeNames[code - 2]))
            return code;
    return 0;
}

bool CObjectPicker::Qualifies(PickPurpose purpose, const QString& access, std::uint32_t pdoMapping) {
    const std::uint16_t code = g_CheckRW(access);
    if (code == 0)
        return false;
    switch (purpose) {
    case PickPurpose::Sdo:
        return (code & kWritable) != 0;
    case PickPurpose::ReceivePdo:
        return pdoMapping == 1 && (code & kWritable) != 0;
    case PickPurpose::TransmitPdo:
        return pdoMapping == 1 && code != kAccessRww;
    }
    return false;
}

QString CObjectPicker::BitsOfTypeName(const QString& typeName) {
    // "Integer 8" yields " 8" here, hence the removal of the space.
    return typeName.right(2).remove(u' ');
}

bool CObjectPicker::SectionQualifies(const QString& section) const {
    return Qualifies(m_purpose, m_eds.Text(section, u"AccessType"_qs),
                     m_eds.Number(section, u"PDOMapping"_qs));
}

int CObjectPicker::SubCount(std::uint32_t index) const {
    const QString sub0 = EdsSubSection(index, 0);
    // The signed cast turns a limit of 0xFFFFFFFF into -1. That is not 0, so DefaultValue is not
    // consulted and SubNumber wins the maximum below. With HighLimit 0, DefaultValue 3 and
    // SubNumber 4 the result is 4.
    qint64 n = qint32(m_eds.Number(sub0, u"HighLimit"_qs));
    if (n == 0)
        n = qint32(m_eds.Number(sub0, u"DefaultValue"_qs));
    n = std::max<qint64>(n, m_eds.Number(EdsObjectSection(index), u"SubNumber"_qs));
    return int(std::min<qint64>(n, kMaxSubIndex));
}

PickerRow CObjectPicker::EntryRow(std::uint32_t index, std::uint32_t sub, const QString& section) const {
    PickerRow row;
    row.nIndex = index;
    row.nSubIndex = sub;
    const std::uint32_t type = m_eds.Number(section, u"DataType"_qs);
    row.texts = {platform::FormatText(u"%X"_qs, index),
                 platform::FormatText(u"%X"_qs, sub),
                 m_eds.Text(section, u"ParameterName"_qs),
                 m_eds.Text(section, u"AccessType"_qs),
                 ToPdoDataTypeName(type),
                 DefaultText(type, m_eds.Number(section, u"DefaultValue"_qs))};
    return row;
}

std::vector<PickerRow> CObjectPicker::TopRows() const {
    std::vector<std::uint32_t> indices;
    for (const QString& list : {u"MandatoryObjects"_qs, u"ManufacturerObjects"_qs, u"OptionalObjects"_qs}) {
        const std::uint32_t count = m_eds.Number(list, u"SupportedObjects"_qs);
        // A count beyond the keys present stops at them.
        for (std::uint32_t key = 1; key <= count && m_eds.Contains(list, QString::number(key)); ++key)
            indices.push_back(m_eds.Number(list, QString::number(key)));
    }
    // The three lists were appended one after another, so only this sort gives index order across
    // them.
    std::sort(indices.begin(), indices.end());
    std::vector<PickerRow> rows;
    for (std::uint32_t index : indices) {
        // Start-up entries are offered from 0x2000 upwards; 0x1800, for instance, is skipped even
        // if writable.
        if (m_purpose == PickPurpose::Sdo && index < 0x2000)
            continue;
        const QString section = EdsObjectSection(index);
        // Without sub-indices the object's own section holds the access, type and default, and it
        // is offered as sub-index 0.
        if (m_eds.Number(section, u"SubNumber"_qs) == 0) {
            if (SectionQualifies(section))
                rows.push_back(EntryRow(index, 0, section));
            continue;
        }
        const int n = SubCount(index);
        bool any = false;
        // Stops at the first qualifying sub-index, as the group row only needs to know that one
        // exists.
        for (int sub = 1; sub <= n && !any; ++sub)
            any = SectionQualifies(EdsSubSection(index, std::uint32_t(sub)));
        if (!any)
            continue;
        // Type and default texts stay empty, because they belong to the sub-indices.
        PickerRow group;
        group.bGroup = true;
        group.nIndex = index;
        group.texts[PickerRow::ColIndex] = platform::FormatText(u"%X"_qs, index);
        group.texts[PickerRow::ColSub] = u"0"_qs;
        group.texts[PickerRow::ColName] = m_eds.Text(section, u"ParameterName"_qs);
        group.texts[PickerRow::ColAccess] = u"RO"_qs;
        rows.push_back(group);
    }
    return rows;
}

std::vector<PickerRow> CObjectPicker::SubRows(std::uint32_t index) const {
    std::vector<PickerRow> rows;
    const int n = SubCount(index);
    // Starts at 1, so sub-index 0 of a group is never offered as an entry.
    for (int sub = 1; sub <= n; ++sub) {
        const QString section = EdsSubSection(index, std::uint32_t(sub));
        if (SectionQualifies(section))
            rows.push_back(EntryRow(index, std::uint32_t(sub), section));
    }
    return rows;
}

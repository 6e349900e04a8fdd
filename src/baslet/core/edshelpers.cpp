/*
 * Turns texts of a device description into numbers and access codes. The overloads taking a file
 * path build a CEdsProfile for that one call, so several queries on one file are cheaper with a
 * shared profile. g_GetPdoId fetches the text, leaves the number to g_EdsFormulaNumber and handles
 * the node id itself.
 */
#include "baslet/core/edshelpers.h"

#include "baslet/core/edsprofile.h"

QString g_GetEdsText(const QString& section, const QString& key, const CEdsProfile& eds) {
    return eds.Text(section, key);
}

QString g_GetEdsText(const QString& section, const QString& key, const QString& file) {
    return CEdsProfile(file).Text(section, key);
}

std::uint32_t g_GetPdoId(std::uint8_t nodeId, std::uint16_t index, const QString& file) {
    return g_GetPdoId(nodeId, index, CEdsProfile(file));
}

// "$NodeID + 0x180" becomes "+ 0X180", then "0X180", then "180" in base 16, which is 384. The node
// id is left for the caller to add.
std::uint32_t g_EdsFormulaNumber(const QString& text) {
    QString value = text.toUpper().trimmed();
    if (value.startsWith(u"$NODEID"))
        value = value.mid(7).trimmed();
    if (value.startsWith(u'+'))
        value = value.mid(1).trimmed();
    // The number runs up to its first character that is no digit of its base (so "0x200+$NODEID" reads
    // 0x200).
    int base = 10;
    if (value.startsWith(u"0X")) {
        base = 16;
        value = value.mid(2);
    }
    std::uint64_t number = 0;
    for (QChar c : value) {
        const int digit = c.isDigit()                              ? c.digitValue()
                          : (base == 16 && c >= u'A' && c <= u'F') ? c.unicode() - u'A' + 10
                                                                   : -1;
        if (digit < 0)
            break;
        number = (number * std::uint64_t(base) + std::uint64_t(digit)) & 0xFFFFFFFFu;
    }
    return std::uint32_t(number);
}

std::uint32_t g_GetPdoId(std::uint8_t nodeId, std::uint16_t index, const CEdsProfile& eds) {
    const QString value = eds.Text(QString::number(index, 16).toUpper() + u"sub1"_qs, u"DefaultValue"_qs);
    const bool nodeRelative = value.toUpper().contains(u"NODEID");
    const std::uint32_t number = g_EdsFormulaNumber(value);
    std::uint32_t id = std::uint32_t(number) & 0x7FFFFFFFu;
    // A missing key or a bare "$NODEID" also reads 0 and lands here. The defaults already include
    // the node id, hence the return before it is added: index 0x1801 and node 5 give 0x285.
    if ((id & 0x0FFFFFFFu) == 0) {
        if (index >= 0x1400 && index < 0x1600)
            return 0x200u + 0x100u * std::uint32_t(index - 0x1400) + nodeId;
        if (index >= 0x1800 && index < 0x1A00)
            return 0x180u + 0x100u * std::uint32_t(index - 0x1800) + nodeId;
        return 4095;
    }
    if (nodeRelative)
        id += nodeId;
    return id;
}

// The codes add up from bits: 1 for reading and 2 for writing make 3, to which RWR adds 4 and RWW
// 8.
std::uint16_t g_CheckRW(const QString& access) {
    const QString a = access.trimmed().toUpper();
    if (a == u"RO" || a == u"CONST")
        return 1;
    if (a == u"WO")
        return 2;
    if (a == u"RW")
        return 3;
    if (a == u"RWR")
        return 7;
    if (a == u"RWW")
        return 11;
    return 0;
}

#include "baslet/core/edshelpers.h"

#include "baslet/core/edsencoding.h"

#include <QFile>

namespace {
constexpr int kMaxValueLength = 254;
}

QString g_GetEdsText(const QString& section, const QString& key, const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = g_EdsLines(in.readAll());
    bool inSection = false;
    bool seenSection = false;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[')) {
            if (seenSection && inSection)
                break; // only the first section of that name counts
            const qsizetype close = line.indexOf(u']');
            const QString name = line.mid(1, close < 0 ? -1 : close - 1).trimmed();
            inSection = name.compare(section, Qt::CaseInsensitive) == 0;
            seenSection = seenSection || inSection;
            continue;
        }
        if (!inSection || line.startsWith(u';'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return value.left(kMaxValueLength);
    }
    return {};
}

std::uint32_t g_GetPdoId(std::uint8_t nodeId, std::uint16_t index, const QString& file) {
    QString value =
        g_GetEdsText(QString::number(index, 16).toUpper() + u"sub1"_qs, u"DefaultValue"_qs, file).toUpper();
    const bool nodeRelative = value.contains(u"NODEID");
    value = value.trimmed();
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
    std::uint32_t id = std::uint32_t(number) & 0x7FFFFFFFu;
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

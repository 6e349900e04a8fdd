/*
 * Simulates an EtherCAT master as the controller sees it, through word reads at bit addresses.
 * LoadEthercatBus reads the slaves from a text file, and LoadEthercatLayout works out from a
 * comma-separated variable file where the master's and slaves' members lie. EthercatMaster joins
 * the two: Serves tells whether an address belongs to it, and Word gets a 32-bit value from Value
 * and returns the half addressed. Reading the scan-ready address counts the read, so Word changes
 * state there while Serves does not.
 */
#include "simethercat.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace Sim {

namespace {

// Takes decimal, or hex after 0x. Parsing in 64 bits first lets a number above 32 bits be refused
// instead of cut short; on failure value is left as it was.
bool TakeNumber(const QString& text, std::uint32_t& value) {
    bool ok = false;
    const qulonglong number =
        text.toULongLong(&ok, text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? 16 : 10);
    if (!ok || number > 0xFFFFFFFFull)
        return false;
    value = std::uint32_t(number);
    return true;
}

// Failure shows only in error, since the callers test that and not the list. They must therefore
// be given an empty error, or a good file counts as failed.
QStringList ReadLines(const QString& path, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        error = file.errorString();
        return {};
    }
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text.split(QLatin1Char('\n'));
}

// Sizes in bits of the scalar types the system variables use.
int ScalarBits(const QString& type) {
    static const QHash<QString, int> kBits{{QStringLiteral("BOOL"), 1},   {QStringLiteral("INT"), 16},
                                           {QStringLiteral("WORD"), 16},  {QStringLiteral("DINT"), 32},
                                           {QStringLiteral("DWORD"), 32}, {QStringLiteral("REAL"), 32}};
    // An unknown type gives 0, which the layout loader takes as an error.
    return kBits.value(type.toUpper(), 0);
}

std::uint32_t AlignWord(std::uint32_t bits) {
    // Rounds up to whole words: 1 gives 16, 16 stays 16 and 17 gives 32.
    return (bits + 15) / 16 * 16;
}

// "TYPE" or "TYPE[N]".
void SplitType(const QString& text, QString& type, int& count) {
    // "INT[8]" gives INT and 8. A count that is not a number becomes 0, which is refused for
    // structure members.
    const qsizetype open = text.indexOf(QLatin1Char('['));
    type = open < 0 ? text : text.left(open);
    count = open < 0 ? 1 : text.mid(open + 1).chopped(1).toInt();
}

} // namespace

bool LoadEthercatBus(const QString& path, EthercatBus& bus, QString& error) {
    const QStringList lines = ReadLines(path, error);
    if (!error.isEmpty())
        return false;
    // Cleared only after the file was read, so an unreadable file leaves the old bus in place,
    // while a bad line leaves the slaves read up to there.
    bus = {};
    bool first = true;
    for (int n = 0; n < lines.size(); ++n) {
        const QStringList words = lines[n].simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words[0].startsWith(QLatin1Char('#')))
            continue;
        // Only the first line that is neither blank nor a comment may be ready-after. Further down
        // it is read as a slave and refused, because its first word is no number.
        const bool leading = first;
        first = false;
        if (leading && words[0] == QLatin1String("ready-after")) {
            std::uint32_t reads = 0;
            if (words.size() == 2 && words[1] == QLatin1String("never")) {
                // A negative count stands for a master that never becomes ready; Value tests for
                // it.
                bus.readyAfter = -1;
                continue;
            }
            if (words.size() != 2 || !TakeNumber(words[1], reads) || reads > 1000000) {
                error = QStringLiteral("line %1: give ready-after N or ready-after never").arg(n + 1);
                return false;
            }
            bus.readyAfter = int(reads);
            continue;
        }
        EthercatBus::Slave slave;
        bool ok = words.size() >= 3 && TakeNumber(words[0], slave.vendor) &&
                  TakeNumber(words[1], slave.product) && TakeNumber(words[2], slave.revision);
        for (int i = 3; ok && i < words.size(); ++i) {
            std::uint32_t id = 0;
            ok = TakeNumber(words[i], id);
            slave.slotList.push_back(id);
        }
        if (!ok) {
            error =
                QStringLiteral("line %1: give vendor product revision [slot ids...] as numbers").arg(n + 1);
            return false;
        }
        bus.slaves.push_back(std::move(slave));
    }
    return true;
}

// Gathers structures and variables in one pass and looks up the two EtherCAT variables only
// afterwards, so the order of declarations in the file does not matter.
bool LoadEthercatLayout(const QString& path, EthercatLayout& layout, QString& error) {
    const QStringList lines = ReadLines(path, error);
    if (!error.isEmpty())
        return false;
    // Member offsets by structure: BOOLs pack, every other member starts on a word.
    struct Member {
        std::uint32_t offset;
        int count;
    };
    QHash<QString, QHash<QString, Member>> members;
    QHash<QString, std::uint32_t> sizes;
    QString current;
    std::uint32_t pos = 0;
    QHash<QString, std::pair<std::uint32_t, int>> vars; // name -> address, element count
    QHash<QString, QString> varTypes;
    auto close = [&] {
        // The size is rounded up to a word so that each element of an array of structures starts
        // on one. Called wherever a structure can end: at the next STRUCT, at a VAR and after the
        // last line.
        if (!current.isEmpty())
            sizes[current] = AlignWord(pos);
    };
    for (const QString& line : lines) {
        const QStringList cells = line.trimmed().split(QLatin1Char(','));
        if (cells.size() < 4)
            continue;
        if (cells[0] == QLatin1String("STRUCT")) {
            close();
            current = cells[1];
            pos = 0;
        } else if (cells[0].isEmpty() && !current.isEmpty()) {
            QString type;
            int count = 1;
            SplitType(cells[3], type, count);
            const int bits = ScalarBits(type);
            if (bits == 0 || count < 1) {
                error = QStringLiteral("%1.%2: type %3 is not known").arg(current, cells[1], cells[3]);
                return false;
            }
            // Only a single BOOL goes on at the next free bit. The members BOOL, BOOL, INT, DINT
            // get the offsets 0, 1, 16 and 32, and the structure's size is 64 bits.
            if (bits != 1 || count > 1)
                pos = AlignWord(pos);
            members[current][cells[1]] = {pos, count};
            pos += std::uint32_t(bits * count);
        } else if (cells[0] == QLatin1String("VAR") && cells.size() >= 5) {
            close();
            // Rows with an empty first cell are skipped from here until the next STRUCT.
            current.clear();
            QString type;
            int count = 1;
            SplitType(cells[3], type, count);
            std::uint32_t address = 0;
            if (!TakeNumber(cells[4], address)) {
                error = QStringLiteral("%1: address %2 is not a number").arg(cells[2], cells[4]);
                return false;
            }
            vars[cells[2]] = {address, count};
            varTypes[cells[2]] = type;
        }
    }
    close();
    const QString master = varTypes.value(QStringLiteral("_ECATMaster"));
    const QString slave = varTypes.value(QStringLiteral("_ECATSlave"));
    const auto& m = members[master];
    const auto& s = members[slave];
    // Looking up a missing name in a const hash yields a zero offset without complaint, so the
    // members are checked before any offset is used.
    for (const char* name : {"iScanReady", "iSlaveNumber"})
        if (!m.contains(QLatin1String(name))) {
            error = QStringLiteral("_ECATMaster.%1 is not declared").arg(QLatin1String(name));
            return false;
        }
    for (const char* name : {"dEep_man", "dEep_id", "dEep_rev", "iRdSlotsNum", "dRdSlotsIds"})
        if (!s.contains(QLatin1String(name))) {
            error = QStringLiteral("_ECATSlave.%1 is not declared").arg(QLatin1String(name));
            return false;
        }
    const std::uint32_t masterBase = vars[QStringLiteral("_ECATMaster")].first;
    // The master's two members become absolute bit addresses, while the slave's stay relative to
    // one array element, because Value first reduces an address to an index and an offset.
    layout.scanReady = masterBase + m[QStringLiteral("iScanReady")].offset;
    layout.slaveNumber = masterBase + m[QStringLiteral("iSlaveNumber")].offset;
    layout.slaveBase = vars[QStringLiteral("_ECATSlave")].first;
    layout.slaveCount = vars[QStringLiteral("_ECATSlave")].second;
    layout.slaveSize = sizes[slave];
    layout.vendor = s[QStringLiteral("dEep_man")].offset;
    layout.product = s[QStringLiteral("dEep_id")].offset;
    layout.revision = s[QStringLiteral("dEep_rev")].offset;
    layout.slotCount = s[QStringLiteral("iRdSlotsNum")].offset;
    layout.slotIds = s[QStringLiteral("dRdSlotsIds")].offset;
    layout.slotIdCount = s[QStringLiteral("dRdSlotsIds")].count;
    return true;
}

QString EthercatBusHelp() {
    return QStringLiteral(
        "The EtherCAT bus file (--ethercat): one line per slave in bus order, \"vendor product revision "
        "[slot ids...]\", each number decimal or hex with 0x; an optional first line \"ready-after N\" makes "
        "the master's iScanReady read 0 for N reads after start and after a stop (85) followed by a run "
        "(84), \"ready-after never\" keeps it 0. The member addresses come from the SystemVar.data given "
        "with --system-vars (by default Config/SystemVar.data beside the program).\n");
}

bool EthercatMaster::Serves(std::uint32_t bit) const {
    const EthercatLayout& l = m_layout;
    return m_active &&
           (bit == l.scanReady || bit == l.slaveNumber ||
            (bit >= l.slaveBase && bit < l.slaveBase + l.slaveSize * std::uint32_t(l.slaveCount)));
}

std::optional<std::uint32_t> EthercatMaster::Value(std::uint32_t bit, bool& high) {
    const EthercatLayout& l = m_layout;
    high = false;
    if (bit == l.scanReady) {
        if (m_bus.readyAfter < 0)
            return 0u;
        // With readyAfter 2 the first two reads give 0 and the third gives 1.
        return m_readyReads++ < m_bus.readyAfter ? 0u : 1u;
    }
    if (bit == l.slaveNumber)
        return std::uint32_t(m_bus.slaves.size());
    // The test for size zero also guards the divisions below.
    if (l.slaveSize == 0 || bit < l.slaveBase ||
        bit >= l.slaveBase + l.slaveSize * std::uint32_t(l.slaveCount))
        return std::nullopt;
    // With a base of 1600 and a size of 320, bit 1952 lies 352 past the base: slave 1, offset 32.
    const std::uint32_t index = (bit - l.slaveBase) / l.slaveSize;
    const std::uint32_t offset = (bit - l.slaveBase) % l.slaveSize;
    // The array may have more elements than the bus has slaves; those beyond it read as 0.
    const EthercatBus::Slave* slave = index < m_bus.slaves.size() ? &m_bus.slaves[index] : nullptr;
    // A 32-bit member answers at two addresses, its start for the low word and 16 bits on for the
    // high one. An empty result means another member is addressed; a value of 0 still counts as an
    // answer, since the callers test for presence.
    auto dint = [&](std::uint32_t start, std::uint32_t value) -> std::optional<std::uint32_t> {
        if (offset != start && offset != start + 16)
            return std::nullopt;
        high = offset != start;
        return value;
    };
    if (auto v = dint(l.vendor, slave ? slave->vendor : 0))
        return v;
    if (auto v = dint(l.product, slave ? slave->product : 0))
        return v;
    if (auto v = dint(l.revision, slave ? slave->revision : 0))
        return v;
    if (offset == l.slotCount)
        return slave ? std::uint32_t(slave->slotList.size()) : 0u;
    if (offset >= l.slotIds && offset < l.slotIds + 32u * std::uint32_t(l.slotIdCount) && offset % 16 == 0) {
        // Each id takes 32 bits: 48 bits past slotIds is id 1, high word. Ids the slave does not
        // have read as 0.
        const std::uint32_t i = (offset - l.slotIds) / 32;
        high = (offset - l.slotIds) % 32 != 0;
        return slave && i < slave->slotList.size() ? slave->slotList[i] : 0u;
    }
    // Members of the slave that are not simulated read as 0 instead of counting as unserved.
    return 0u;
}

std::optional<std::uint16_t> EthercatMaster::Word(std::uint32_t bitAddress) {
    if (!m_active)
        return std::nullopt;
    bool high = false;
    const std::optional<std::uint32_t> value = Value(bitAddress, high);
    if (!value)
        return std::nullopt;
    // For 0x00020001 the high half is 2 and the low half is 1; the cast drops the upper bits.
    return std::uint16_t(high ? *value >> 16 : *value);
}

} // namespace Sim

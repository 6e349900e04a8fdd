/*
 * Turns a slave's description file into PDO settings and spreads the mapped PDO data of a module's
 * slaves over two D register tables. InitSlaveFromEds fills a new slave and RefreshSlavePdos
 * brings an existing one up to date, both through ForEachEdsPdo. The slave list is kept ordered by
 * node id: InsertSlave relies on that order to find a gap, and RenumberSlave restores it.
 * CheckEntryRegisters reads the tables and counts that AssignEntryRegisters leaves, so after a
 * mapping change the assignment has to run first.
 */
#include "ladrion/canopen/canopenmodule.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/canopeneds.h"

#include <algorithm>
#include <vector>

using namespace canopenmodule;

namespace {

const QString kDefault = QStringLiteral("DefaultValue");

// Clearing the map bit turns 0x1601 into 0x1401 and 0x1A02 into 0x1802; a communication index
// passes unchanged, so callers may give either one.
quint16 CommIndex(quint16 index) {
    return quint16(index & ~kMapBit);
}

// The COB-ID of the predefined connection set for the communication object; none for another object.
std::optional<quint32> PredefinedCobId(quint16 comm, quint8 nodeId) {
    // Consecutive PDOs lie 0x100 apart: for node 5, object 0x1401 gets 0x200 + 0x100 + 5 = 0x305
    // and object 0x1801 gets 0x285.
    if (comm >= 0x1400 && comm < 0x1600)
        return 0x200u + 0x100u * quint32(comm - 0x1400) + nodeId;
    if (comm >= 0x1800 && comm < 0x1A00)
        return 0x180u + 0x100u * quint32(comm - 0x1800) + nodeId;
    return std::nullopt;
}

// The text is trimmed and put in capitals because the callers compare it with "0X0", "0X80000000"
// and "$NODEID" in exactly that form.
QString CobIdText(CEdsCfgData& eds, quint16 index) {
    QString text;
    EdsText(eds, EdsSubSection(CommIndex(index), 1), kDefault, text);
    return text.trimmed().toUpper();
}

bool IsPredefinedText(const QString& text) {
    return text.isEmpty() || text == u"0X0" || text == u"0X80000000";
}

// Bit 31, which marks a COB-ID as not valid in CANopen, is dropped before the node is added:
// 0x80000180 for node 5 gives 0x185.
quint32 FormulaCobId(const QString& text, quint8 nodeId) {
    return nodeId + (g_EdsFormulaNumber(text) & 0x7FFFFFFFu);
}

// The low byte of a mapping entry is its length in bits: 0x60410010 ends in 0x10 = 16 and gives 2
// bytes. The result 0 doubles as the mark of an unusable length, which IsValidLength tests.
quint8 EntrySize(quint32 entry) {
    switch (entry & 0xFF) {
    case 8:
        return 1;
    case 16:
        return 2;
    case 32:
        return 4;
    default:
        return 0;
    }
}

bool IsValidLength(quint32 entry) {
    return EntrySize(entry) != 0;
}

// The communication parameters of the PDO record after the file; its entries stay.
void TakePdoParams(tagPdoParam_Cfg& pdo, CEdsCfgData& eds, quint16 mapIndex, quint32 cobId, bool receive) {
    pdo.byA = 127;
    pdo.byB = receive ? 1 : 0;
    // The communication index is stored, not the mapping index passed in; LoadDefaultMapping gets
    // the mapping index back by setting kMapBit.
    pdo.wCommIndex = CommIndex(mapIndex);
    pdo.byTransType = EdsDefaultTransType(eds, mapIndex);
    pdo.wInhibit = EdsDefaultInhibitTime(eds, mapIndex);
    pdo.wEvent = EdsDefaultEventTimer(eds, mapIndex);
    pdo.dwCobId = cobId;
}

// Walks the mapping objects of the direction that the file has and that get a COB-ID, in order, with the
// position of the PDO record each one fills.
template <typename Visit> int ForEachEdsPdo(CEdsCfgData& eds, quint8 nodeId, bool receive, Visit visit) {
    const quint16 first = receive ? 0x1600 : 0x1A00;
    int count = 0;
    // Four objects per direction match the four-element arrays of the slave, so the position given
    // to visit stays within 0 to 3. Positions close up over gaps: with only 0x1600 and 0x1602 in
    // the file, they fill records 0 and 1.
    for (quint16 map = first; map < first + 4; ++map) {
        if (!EdsHasGroup(eds, EdsObjectSection(map)))
            continue;
        if (const auto cobId = EdsAssignedCobId(eds, nodeId, map)) {
            visit(count, map, *cobId);
            ++count;
        }
    }
    return count;
}

// Counts over the slaves' PDOs rather than the tables, so entries that no longer fitted into a
// table are counted too.
int MappedEntries(const CCommCanOpen& module, bool receive) {
    int count = 0;
    for (const auto& slave : module.lstSlaves) {
        const SlavePdos side = PdosOf(*slave, receive);
        for (int k = 0; k < std::min<int>(side.device, 4); ++k)
            count += std::min<int>(side.pdos[size_t(k)].byEntryCount, kMaxEntries);
    }
    return count;
}

} // namespace

QString EdsMappedGroup(quint32 entry) {
    // For example, 0x60410010 gives group "6041" and 0x62000108 gives "6200sub1".
    const quint32 index = entry >> 16;
    const quint32 sub = (entry >> 8) & 0xFF;
    return sub == 0 ? EdsObjectSection(index) : EdsSubSection(index, sub);
}

bool EdsHasGroup(CEdsCfgData& eds, const QString& group) {
    CMap<QString, QString>* map = nullptr;
    return eds.GetGroupMap(group, map) != 0;
}

bool EdsText(CEdsCfgData& eds, const QString& group, const QString& key, QString& value) {
    eds.SetGroupStr(group);
    return eds.GetStrData(key, value) != 0;
}

quint32 EdsNumber(CEdsCfgData& eds, const QString& group, const QString& key) {
    eds.SetGroupStr(group);
    // The number is read as signed and converted back, which keeps all 32 bits, so a value with
    // the top bit set survives. The start value 0 is meant for a key that is missing.
    qint32 value = 0;
    eds.GetLongData(key, value);
    return quint32(value);
}

bool EdsReadWrite(CEdsCfgData& eds, const QString& group) {
    QString access;
    return EdsText(eds, group, u"AccessType"_qs, access) &&
           access.trimmed().compare(u"RW", Qt::CaseInsensitive) == 0;
}

QString EdsProductName(CEdsCfgData& eds) {
    QString name;
    EdsText(eds, u"DeviceInfo"_qs, u"ProductName"_qs, name);
    return name;
}

int EdsDataTypeBits(quint32 dataType) {
    switch (dataType) {
    // A BOOLEAN takes a full 8 bits here, not one.
    case 1: // BOOLEAN
    case 2: // INTEGER8
    case 5: // UNSIGNED8
        return 8;
    case 3: // INTEGER16
    case 6: // UNSIGNED16
        return 16;
    case 4: // INTEGER32
    case 7: // UNSIGNED32
        return 32;
    default:
        return 0;
    }
}

// The result holds references into the slave, so writing through it changes the slave even when
// the SlavePdos itself is const. It must not outlive the slave.
SlavePdos PdosOf(tagSLAVEINFO& slave, bool receive) {
    if (receive)
        return {slave.rxPdo, slave.adwRxCobId, slave.dwRxMask, slave.byRxPdoCount, slave.byRxPdoDevice};
    return {slave.txPdo, slave.adwTxCobId, slave.dwTxMask, slave.byTxPdoCount, slave.byTxPdoDevice};
}

tagSLAVEINFO* FindSlave(const CCommCanOpen& module, int nodeId) {
    return module.FindSlaveById(quint8(nodeId));
}

CEdsCfgData* FindSlaveEds(const CEdsLibrary& library, const tagSLAVEINFO& slave) {
    // All three identity numbers have to agree. An object missing from the file reads as 0 and so
    // matches a slave whose number is 0. The library keeps ownership of the file returned.
    for (const auto& [name, eds] : library) {
        if (EdsNumber(*eds, u"1018sub1"_qs) == slave.dwVendorId &&
            EdsNumber(*eds, u"1018sub2"_qs) == slave.dwProductCode &&
            EdsNumber(*eds, u"1000"_qs) == slave.dwDeviceType)
            return eds.get();
    }
    return nullptr;
}

tagSLAVEINFO* InsertSlave(CCommCanOpen& module, std::unique_ptr<tagSLAVEINFO> slave) {
    auto& slaves = module.lstSlaves;
    // The slave was passed by value, so on a full list it is destroyed on return and the caller
    // has nothing left to insert.
    if (int(slaves.size()) >= kMaxSlaves)
        return nullptr;
    int nodeId = 1;
    auto place = slaves.begin();
    // Walks while the ids run 1, 2, 3 without a gap, which needs a list sorted by id. With nodes
    // 1, 2 and 4 it stops at node 4 with nodeId 3, and the new slave goes in before it.
    while (place != slaves.end() && (*place)->byNodeId == nodeId) {
        ++place;
        ++nodeId;
    }
    slave->byNodeId = quint8(nodeId);
    slave->byHeartbeatNode = quint8(nodeId);
    return slaves.insert(place, std::move(slave))->get();
}

quint8 EdsDefaultTransType(CEdsCfgData& eds, quint16 index) {
    // The default is cut to its low byte, and a file without sub-index 2 gives 0.
    return quint8(EdsNumber(eds, EdsSubSection(CommIndex(index), 2)));
}

quint16 EdsDefaultInhibitTime(CEdsCfgData& eds, quint16 index) {
    return quint16(EdsNumber(eds, EdsSubSection(CommIndex(index), 3)));
}

quint16 EdsDefaultEventTimer(CEdsCfgData& eds, quint16 index) {
    return quint16(EdsNumber(eds, EdsSubSection(CommIndex(index), 5)));
}

// Differs from EdsAssignedCobId for a plain number: with "0x385" for object 0x1800 and node 5 this
// gives 0, while the assigned COB-ID is the predefined 0x185. UpdateParamFlags then marks the
// COB-ID as differing from its default.
quint32 EdsDefaultCobId(CEdsCfgData& eds, const tagSLAVEINFO& slave, quint16 index) {
    const QString text = CobIdText(eds, index);
    if (IsPredefinedText(text))
        return PredefinedCobId(CommIndex(index), slave.byNodeId).value_or(0);
    if (text.contains(u"$NODEID"))
        return FormulaCobId(text, slave.byNodeId);
    return 0;
}

std::optional<quint32> EdsAssignedCobId(CEdsCfgData& eds, quint8 nodeId, quint16 index) {
    const QString text = CobIdText(eds, index);
    if (text.contains(u"$NODEID") && !IsPredefinedText(text))
        return FormulaCobId(text, nodeId);
    return PredefinedCobId(CommIndex(index), nodeId);
}

void UpdateParamFlags(tagSLAVEINFO& slave, CEdsCfgData& eds) {
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        for (int k = 0; k < std::min<int>(side.device, 4); ++k) {
            const tagPdoParam_Cfg& pdo = side.pdos[size_t(k)];
            // The order is transmission type, COB-ID, inhibit time, event timer, and differs below
            // must keep it. For k = 1 these are bits 5, 9, 13 and 17. They are cleared before the
            // entry count is looked at, so an empty PDO ends with none set; bits 0 to 3 and 20 to
            // 31 stay as they were.
            const quint32 bits[] = {1u << (4 + k), 1u << (8 + k), 1u << (12 + k), 1u << (16 + k)};
            for (quint32 bit : bits)
                side.flags &= ~bit;
            if (pdo.byEntryCount == 0)
                continue;
            const bool differs[] = {pdo.byTransType != EdsDefaultTransType(eds, pdo.wCommIndex),
                                    pdo.dwCobId != EdsDefaultCobId(eds, slave, pdo.wCommIndex),
                                    pdo.wInhibit != EdsDefaultInhibitTime(eds, pdo.wCommIndex),
                                    pdo.wEvent != EdsDefaultEventTimer(eds, pdo.wCommIndex)};
            for (int i = 0; i < 4; ++i)
                if (differs[i])
                    side.flags |= bits[i];
        }
    }
    CountPdosInUse(slave);
}

void CountPdosInUse(tagSLAVEINFO& slave) {
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        int inUse = 0;
        // A PDO counts as in use when its bit k is set in the flag word, even without entries, or
        // when it has entries.
        for (int k = 0; k < std::min<int>(side.device, 4); ++k)
            if ((side.flags & (1u << k)) || side.pdos[size_t(k)].byEntryCount != 0)
                ++inUse;
        side.inUse = quint8(inUse);
    }
}

void NumberHeartbeatSlaves(CCommCanOpen& module) {
    int slot = 1;
    for (const auto& slave : module.lstSlaves) {
        slave->byHeartbeatNode = slave->byNodeId;
        // Slots are handed out from 1 in list order to slaves whose GuardMode() is 1; the others
        // take no slot and keep their old index.
        if (slave->GuardMode() == 1)
            slave->byHeartbeatIndex = quint8(slot++);
    }
}

bool AssignEntryRegisters(CCommCanOpen& module, bool keep, IHardwareDobrin* hardware) {
    // Declared outside the direction loop on purpose: once a register is refused in the transmit
    // pass, the receive pass assigns none either. The sizes and both tables are still rebuilt to
    // the end, from the registers the entries already hold.
    bool failed = false;
    for (bool receive : {false, true}) {
        auto& sizes = receive ? module.abyRxSize : module.abyTxSize;
        auto& registers = receive ? module.awRxElem : module.awTxElem;
        quint16 next = receive ? module.wRxStartD : module.wTxStartD;
        int count = 0;
        for (const auto& slave : module.lstSlaves) {
            const SlavePdos side = PdosOf(*slave, receive);
            for (int k = 0; k < std::min<int>(side.device, 4); ++k) {
                tagPdoParam_Cfg& pdo = side.pdos[size_t(k)];
                for (int j = 0; j < std::min<int>(pdo.byEntryCount, kMaxEntries); ++j) {
                    if (!failed && hardware && !hardware->CheckSpecRegister(u"D"_qs, next))
                        failed = true;
                    const quint8 size = EntrySize(pdo.adwEntry[size_t(j)]);
                    pdo.abySize[size_t(j)] = size;
                    if (!keep && !failed)
                        pdo.awElem[size_t(j)] = next;
                    // Entries past the table's end are left out: the register check refuses such a module.
                    if (count < kTableSize) {
                        sizes[size_t(count)] = size;
                        registers[size_t(count)] = pdo.awElem[size_t(j)];
                        ++count;
                    }
                    // A 4-byte entry takes two registers, any other size one: from D100, entries
                    // of 4, 1 and 2 bytes get D100, D102 and D103.
                    next = quint16(next + (size == 4 ? 2 : 1));
                }
            }
        }
        (receive ? module.wRxReserved : module.wTxReserved) = quint16(count);
    }
    return !failed;
}

int CheckEntryRegisters(const CCommCanOpen& module) {
    // Table positions past these counts may hold values from an earlier assignment, so the loops
    // stop here.
    const int tx = std::min<int>(module.wTxReserved, kTableSize);
    const int rx = std::min<int>(module.wRxReserved, kTableSize);
    for (int i = 0; i < tx; ++i)
        if (module.awTxElem[size_t(i)] == kNoRegister)
            return i + 1;
    for (int i = 0; i < rx; ++i)
        if (module.awRxElem[size_t(i)] == kNoRegister)
            return tx + i + 1;
    // The tables hold at most kTableSize entries, so an overflow shows only in the recount over
    // the slaves. It is reported as the first entry that did not fit: 513 for transmit, tx + 513
    // for receive.
    if (MappedEntries(module, false) > kTableSize)
        return kTableSize + 1;
    if (MappedEntries(module, true) > kTableSize)
        return tx + kTableSize + 1;
    // One flag per possible register number, shared by both directions, so a register used for
    // transmit and again for receive is a clash.
    std::vector<bool> used(0x10000);
    auto take = [&used](quint16 reg) {
        if (used[reg])
            return false;
        used[reg] = true;
        return true;
    };
    for (bool receive : {false, true}) {
        const auto& sizes = receive ? module.abyRxSize : module.abyTxSize;
        const auto& registers = receive ? module.awRxElem : module.awTxElem;
        for (int i = 0; i < (receive ? rx : tx); ++i) {
            const quint16 reg = registers[size_t(i)];
            // A 4-byte entry also claims the next register: with D100 at 4 bytes, a following
            // entry on D101 is reported as 2. kNoRegister was ruled out above, so reg + 1 cannot
            // wrap to 0.
            if (!take(reg) || (sizes[size_t(i)] == 4 && !take(quint16(reg + 1))))
                return (receive ? tx : 0) + i + 1;
        }
    }
    return 0;
}

void LoadDefaultMapping(CEdsCfgData& eds, tagPdoParam_Cfg& pdo, const BadEntryReport& report) {
    // pdo.wCommIndex has to be set before the call, as TakePdoParams does, since it decides which
    // mapping object is read.
    const quint16 map = pdo.wCommIndex | kMapBit;
    pdo.byEntryCount = 0;
    pdo.adwEntry.fill(0);
    // The cap at 255 matches the one-byte sub-index and keeps an oversized count in the file from
    // running the loop on.
    const quint32 count = std::min<quint32>(EdsNumber(eds, EdsSubSection(map, 0)), 255);
    for (quint32 sub = 1; sub <= count; ++sub) {
        const QString group = EdsSubSection(map, sub);
        const quint32 entry = EdsNumber(eds, group);
        // Empty places are skipped without a report, and later entries move up to close the gap.
        if (entry == 0)
            continue;
        if (!IsValidLength(entry)) {
            // The report may be empty, and an entry of a bad length is dropped either way. Bad
            // entries are still reported once eight good ones are stored, while further good ones
            // are left out silently.
            if (report)
                report(group, quint8(entry & 0xFF));
        } else if (pdo.byEntryCount < kMaxEntries) {
            pdo.adwEntry[pdo.byEntryCount++] = entry;
        }
    }
}

// The slave needs its node id before the call, because the COB-IDs are worked out from it. The
// flag words and the byRw fields only gain bits here, so they should come in clear.
void InitSlaveFromEds(tagSLAVEINFO& slave, CEdsCfgData& eds, const BadEntryReport& report) {
    QString text;
    // The text is read only to learn whether the default exists; without it the slave keeps its
    // number instead of getting 0.
    if (EdsText(eds, u"1018sub1"_qs, kDefault, text))
        slave.dwVendorId = EdsNumber(eds, u"1018sub1"_qs);
    if (EdsText(eds, u"1018sub2"_qs, kDefault, text))
        slave.dwProductCode = EdsNumber(eds, u"1018sub2"_qs);
    if (EdsText(eds, u"1000"_qs, kDefault, text))
        slave.dwDeviceType = EdsNumber(eds, u"1000"_qs);
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        const int count = ForEachEdsPdo(eds, slave.byNodeId, receive, [&](int c, quint16 map, quint32 cobId) {
            side.cobIds[size_t(c)] = cobId;
            TakePdoParams(side.pdos[size_t(c)], eds, map, cobId, receive);
        });
        side.device = quint8(count);
    }
    slave.byGuardMode = 0;
    // Runs after the loop above, which sets the communication index and the device count that this
    // one depends on.
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        for (int k = 0; k < side.device; ++k)
            LoadDefaultMapping(eds, side.pdos[size_t(k)], report);
    }
    // The writable parameters of 1400h+n go to the transmit word and those of 1800h+n to the receive word:
    // the controller reads both from the master's side.
    for (quint32 sub = 1; sub <= 3; ++sub)
        for (quint32 n = 0; n < 4; ++n) {
            // Sub-index 1 with n = 0 gives bit 20 and sub-index 3 with n = 3 gives bit 31, so
            // these bits stay clear of the ones UpdateParamFlags rewrites.
            const quint32 bit = 1u << (16 + 4 * sub + n);
            if (EdsReadWrite(eds, EdsSubSection(0x1400 + n, sub)))
                slave.dwTxMask |= bit;
            if (EdsReadWrite(eds, EdsSubSection(0x1800 + n, sub)))
                slave.dwRxMask |= bit;
        }
    // In CANopen, 1017h is the heartbeat producer time and 1016h the consumer time; each adds its
    // own bit to the mode cleared above.
    if (EdsReadWrite(eds, u"1017"_qs))
        slave.byGuardMode |= 4;
    if (EdsReadWrite(eds, u"1016sub1"_qs))
        slave.byGuardMode |= 8;
    // In both bytes the low four bits stand for the receive objects and the high four for the
    // transmit objects.
    for (quint32 n = 0; n < 4; ++n) {
        if (EdsReadWrite(eds, EdsSubSection(0x1400 + n, 5)))
            slave.byRwSub5 |= quint8(1u << n);
        if (EdsReadWrite(eds, EdsSubSection(0x1800 + n, 5)))
            slave.byRwSub5 |= quint8(1u << (4 + n));
        if (EdsReadWrite(eds, EdsSubSection(0x1600 + n, 0)))
            slave.byRwMapping |= quint8(1u << n);
        if (EdsReadWrite(eds, EdsSubSection(0x1A00 + n, 0)))
            slave.byRwMapping |= quint8(1u << (4 + n));
    }
}

void RefreshSlavePdos(tagSLAVEINFO& slave, CEdsCfgData& eds) {
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        const int count = ForEachEdsPdo(eds, slave.byNodeId, receive, [&](int c, quint16 map, quint32 cobId) {
            side.cobIds[size_t(c)] = cobId;
            tagPdoParam_Cfg& pdo = side.pdos[size_t(c)];
            // A record whose COB-ID already agrees with the file keeps its transmission type and
            // times; any other gets all its communication parameters from the file again.
            if (pdo.dwCobId != cobId)
                TakePdoParams(pdo, eds, map, cobId, receive);
        });
        // A file that yields no PDO for this direction leaves the old device count standing.
        if (count > 0)
            side.device = quint8(count);
    }
}

std::optional<int> FreeNodeIdBeside(const CCommCanOpen& module, int nodeId, bool up) {
    // Up means towards smaller ids. With nodes 1, 2 and 4, node 4 moved up and node 2 moved down
    // both get 3.
    const int step = up ? -1 : 1;
    for (int id = nodeId + step; id >= 1 && id <= kMaxSlaves; id += step)
        if (!FindSlave(module, id))
            return id;
    return std::nullopt;
}

void RenumberSlave(CCommCanOpen& module, tagSLAVEINFO& slave, int nodeId) {
    // The shift is taken from the old node id, so byNodeId may change only after the loop. It is
    // signed and computed in 64 bits: from node 5 to node 3 it is -2, and 0x185 becomes 0x183.
    const qint64 delta = qint64(nodeId) - slave.byNodeId;
    for (bool receive : {true, false}) {
        const SlavePdos side = PdosOf(slave, receive);
        for (int k = 0; k < std::min<int>(side.device, 4); ++k) {
            side.cobIds[size_t(k)] = quint32(qint64(side.cobIds[size_t(k)]) + delta);
            // The record takes its COB-ID from the cobIds array, so the two agree afterwards
            // whatever the record held.
            side.pdos[size_t(k)].dwCobId = side.cobIds[size_t(k)];
        }
    }
    slave.byNodeId = quint8(nodeId);
    // Sorting moves the owning pointers and not the slaves, so the slave reference and pointers
    // from FindSlave stay valid, while positions in the list may change.
    std::stable_sort(module.lstSlaves.begin(), module.lstSlaves.end(),
                     [](const auto& a, const auto& b) { return a->byNodeId < b->byNodeId; });
}

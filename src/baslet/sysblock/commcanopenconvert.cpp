// Conversions between the CANopen module and the newer CANopen master data.

#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/edscfgdata.h"
#include "baslet/sysblock/commcanopen.h"
#include "platform/exceptions.h"

#include <QDir>

#include <bit>

namespace {
// Receive and transmit PDO k, with k from 0 to 3, sit at these bases plus k, so receive PDO 1 is
// 0x1401 and its mapping object 0x1601.
constexpr quint16 kRxCommBase = 0x1400;
constexpr quint16 kTxCommBase = 0x1800;
constexpr quint16 kMapOffset = 0x200; // mapping object = communication object + 0x200
// Equals the initial value of awElem, so an entry TakePdos gave no register is told apart here
// from one that has a D register.
constexpr quint16 kNoRegister = 0xFFFF;

// Only a plain file name may be joined to the folder, so that no slave entry reads a file elsewhere.
bool IsPlainFileName(const QString& name) {
    // An empty name passes, since it stands for a slave without a description file.
    return !name.contains(u'/') && !name.contains(u'\\') && name != u"." && name != u"..";
}

// One slave's device description; an absent or unreadable file reads as empty (defaults 0, nothing
// writable), as a slave may have lost its file.
class EdsView {
public:
    // With an empty path nothing is loaded, and every later lookup falls back to its default.
    explicit EdsView(const QString& path) : m_path(path) {
        if (path.isEmpty())
            return;
        try {
            m_eds.LoadCfgData(path);
        } catch (const CException&) {
            // Entries read before the exception are dropped, so the masks are not worked out from
            // half a file.
            m_eds.RemoveAll();
        }
    }
    const QString& Path() const { return m_path; }
    // Choosing the section changes the state of m_eds, so it has to come before the read. The
    // result is 0 unless the lookup writes another value.
    qint32 Default(quint16 index, int sub) {
        qint32 value = 0;
        m_eds.SetGroupStr(Section(index, sub));
        m_eds.GetLongData(QStringLiteral("DefaultValue"), value);
        return value;
    }
    // Only the exact access type counts, in either case and with blanks trimmed: "rw" is writable,
    // while "ro", "wo" or "rww" is not.
    bool Writable(quint16 index, int sub) {
        QString access;
        m_eds.SetGroupStr(Section(index, sub));
        return m_eds.GetStrData(QStringLiteral("AccessType"), access) &&
               access.trimmed().compare(u"RW", Qt::CaseInsensitive) == 0;
    }

private:
    // Index and sub-index are both hexadecimal and the whole name is upper case: 0x1A00 with
    // sub-index 0 gives "1A00SUB0".
    static QString Section(quint16 index, int sub) {
        return QStringLiteral("%1sub%2").arg(index, 0, 16).arg(sub, 0, 16).toUpper();
    }
    QString m_path;
    CEdsCfgData m_eds;
};

// The slave's PDO records of one direction from the enabled PDOs of the list; returns the in-use and
// changed-from-default mask bits 0 to 19.
quint32 TakePdos(const std::vector<tagCanPdo>& list, quint16 base, quint8 nodeId, bool pdoMapped,
                 EdsView& eds, std::array<tagPdoParam_Cfg, 4>& records, std::array<quint32, 4>& cobIds) {
    // Each property has four bits, one for each slot k: in use at k, transmission type at 4 + k,
    // COB-ID at 8 + k, inhibit time at 12 + k and event time at 16 + k. For slot 1 these are bits
    // 1, 5, 9, 13 and 17. Without a description file the defaults read as 0, so a non-zero
    // transmission type or time counts as changed.
    quint32 mask = 0;
    for (const tagCanPdo& pdo : list) {
        // The slave has four records for each direction, so a PDO from base + 4 on is left out, as
        // is a disabled one.
        if (!pdo.bValid || pdo.wCommIndex < base || pdo.wCommIndex > base + 3)
            continue;
        const int k = pdo.wCommIndex - base;
        tagPdoParam_Cfg& rec = records[size_t(k)];
        // Starting from a fresh record sets all awElem entries back to 0xFFFF and clears entries
        // of an earlier PDO with the same index.
        rec = tagPdoParam_Cfg{};
        // The record's arrays hold eight objects; further mappings are dropped.
        rec.byEntryCount = quint8(std::min<size_t>(pdo.arrMapping.size(), 8));
        rec.wCommIndex = pdo.wCommIndex;
        rec.byTransType = pdo.byTransType;
        rec.wInhibit = pdo.wInhibit;
        rec.wEvent = pdo.wEvent;
        // The top four bits are cut off, here and in the default it is compared with below, so a
        // flag in them never counts as a change: 0x80000181 is kept as 0x181.
        rec.dwCobId = pdo.dwCobId & 0x0FFFFFFFu;
        cobIds[size_t(k)] = rec.dwCobId;
        // The module gives every mapped object whole D words: two for a 32-bit object, one otherwise.
        quint16 reg = pdo.wFirstReg;
        // Registers are handed out in mapping order. With first register 7000 and objects of 16,
        // 32 and 16 bits, the objects get 7000, 7001 and 7003.
        for (int i = 0; i < rec.byEntryCount; ++i) {
            const tagCanMapping& m = pdo.arrMapping[size_t(i)];
            // Object 0x6041, sub-index 0, with 16 bits becomes 0x60410010.
            rec.adwEntry[size_t(i)] =
                quint32(m.wIndex) << 16 | quint32(m.bySubIndex) << 8 | (m.dwBits & 0xFF);
            // The size is in whole bytes, and PdoFromRecord works the bit length out from it
            // again: 32 bits are stored as 4.
            rec.abySize[size_t(i)] = quint8(m.dwBits / 8);
            // An unmapped slave or a first register of 0 leaves the entry at 0xFFFF.
            if (pdoMapped && pdo.wFirstReg != 0) {
                rec.awElem[size_t(i)] = reg;
                reg = quint16(reg + (m.dwBits == 32 ? 2 : 1));
            }
        }
        mask |= 1u << k;
        if (rec.byTransType != quint8(eds.Default(pdo.wCommIndex, 2)))
            mask |= 1u << (4 + k);
        if (rec.dwCobId != (g_GetPdoId(nodeId, pdo.wCommIndex, eds.Path()) & 0x0FFFFFFFu))
            mask |= 1u << (8 + k);
        if (rec.wInhibit != quint16(eds.Default(pdo.wCommIndex, 3)))
            mask |= 1u << (12 + k);
        if (rec.wEvent != quint16(eds.Default(pdo.wCommIndex, 5)))
            mask |= 1u << (16 + k);
    }
    return mask;
}

// Writable sub-indices 1 to 3 of the communication objects at base + k: bits 20 + 4 (sub - 1) + k.
quint32 WritableCommBits(EdsView& eds, quint16 base) {
    // The bits start above the 20 that TakePdos uses, so both results can share one mask.
    // Sub-index 3 of the object at k = 2 gives bit 20 + 8 + 2 = 30, and the highest possible bit
    // is 31.
    quint32 mask = 0;
    for (int k = 0; k < 4; ++k)
        for (int sub = 1; sub <= 3; ++sub)
            if (eds.Writable(quint16(base + k), sub))
                mask |= 1u << (20 + 4 * (sub - 1) + k);
    return mask;
}

// Bits k (base + k) and 4 + k (second base + k) for the sub-index.
quint8 WritableByte(EdsView& eds, quint16 first, quint16 second, int sub) {
    // The first base fills the low half of the byte and the second the high half: a writable
    // second + 1 sets bit 5.
    quint8 bits = 0;
    for (int k = 0; k < 4; ++k) {
        if (eds.Writable(quint16(first + k), sub))
            bits |= quint8(1u << k);
        if (eds.Writable(quint16(second + k), sub))
            bits |= quint8(1u << (4 + k));
    }
    return bits;
}

// The order of these words is the layout AxisFromNmt reads by number, so both functions must
// change together. Negative values survive the trip through quint32, because the reverse cast
// restores them.
std::array<quint32, 12> NmtFromAxis(const tagCanAxis& a) {
    return {quint32(a.bEnabled),
            quint32(a.nScale1),
            quint32(a.nScale2),
            quint32(a.nScale3),
            quint32(a.nScale4),
            quint32(a.nTerm5),
            quint32(a.nHomingMethod),
            quint32(a.nHomingSpeed1),
            quint32(a.nHomingAcc),
            quint32(a.nHomingSpeed2),
            a.wExtra,
            quint32(a.bExtraPresent)};
}

// The start values of tagSLAVEINFO, for example, unpack to nScale1 1048576 and nHomingMethod 34.
// Word 10 keeps its low 16 bits.
tagCanAxis AxisFromNmt(const std::array<quint32, 12>& p) {
    tagCanAxis a;
    a.bEnabled = qint32(p[0]);
    a.nScale1 = qint32(p[1]);
    a.nScale2 = qint32(p[2]);
    a.nScale3 = qint32(p[3]);
    a.nScale4 = qint32(p[4]);
    a.nTerm5 = qint32(p[5]);
    a.nHomingMethod = qint32(p[6]);
    a.nHomingSpeed1 = qint32(p[7]);
    a.nHomingAcc = qint32(p[8]);
    a.nHomingSpeed2 = qint32(p[9]);
    a.wExtra = quint16(p[10]);
    a.bExtraPresent = qint32(p[11]);
    return a;
}

tagCanPdo PdoFromRecord(const tagPdoParam_Cfg& rec, quint32 mask, int k, quint16 base, const char* name) {
    tagCanPdo pdo;
    // The same test as PdoInUse: a record with mapped objects is valid even when its mask bit is
    // clear.
    pdo.bValid = (mask & (1u << k)) || rec.byEntryCount != 0;
    // A record without an index takes that of its slot: transmit slot 2 becomes 0x1802, with
    // mapping object 0x1A02.
    pdo.wCommIndex = rec.wCommIndex ? rec.wCommIndex : quint16(base + k);
    pdo.wMapIndex = quint16(pdo.wCommIndex + kMapOffset);
    pdo.dwCobId = rec.dwCobId;
    pdo.byTransType = rec.byTransType;
    pdo.wInhibit = rec.wInhibit;
    pdo.wEvent = rec.wEvent;
    pdo.strName = QString::fromLatin1(name);
    const int count = std::min<int>(rec.byEntryCount, 8);
    for (int i = 0; i < count; ++i) {
        tagCanMapping m;
        m.wIndex = quint16(rec.adwEntry[size_t(i)] >> 16);
        m.bySubIndex = quint8(rec.adwEntry[size_t(i)] >> 8);
        // The length comes from the byte size and not from the low byte of the entry.
        m.dwBits = quint32(rec.abySize[size_t(i)]) * 8;
        pdo.byBits = quint8(pdo.byBits + m.dwBits);
        pdo.arrMapping.push_back(m);
        // The first entry that owns a register gives the start of the PDO's range. If none does,
        // wFirstReg stays 0, which TakePdos takes as no registers.
        if (pdo.wFirstReg == 0 && rec.awElem[size_t(i)] != kNoRegister)
            pdo.wFirstReg = rec.awElem[size_t(i)];
    }
    if (pdo.wFirstReg != 0)
        pdo.UpdateRegisterRange(1);
    return pdo;
}
} // namespace

// The old slave list is replaced, and several master flags get fixed values because the module has
// no fields for them. The slaves' strEdsFile is not set, as the module does not keep the file
// name.
void CCommCanOpen::GetCanopenData(CanopenData& data) const {
    data.bTakenOver = 1;
    data.master.bSyncProducer = 1;
    data.master.bHeartbeatProducer = 1;
    data.master.bAutoAssign = 1;
    data.master.bNodeMonitoring = 0;
    data.bDownloadSdo = byMasterFlag;
    data.master.dwSyncPeriod = wMasterParam2;
    data.master.wRxMappingStart = wRxStartD;
    data.master.wTxMappingStart = wTxStartD;
    data.lstSlaves.clear();
    for (const auto& info : lstSlaves) {
        tagCanSlave slave;
        slave.byNodeId = info->byNodeId;
        slave.dwVendorId = info->dwVendorId;
        slave.dwProductCode = info->dwProductCode;
        slave.dwDeviceType = info->dwDeviceType;
        slave.nRevision = -1;
        // Exactly one of the three flags below is set; the mode values 0 and 3 both end as no
        // supervision.
        const int mode = info->GuardMode();
        slave.bHeartbeat = mode == 1;
        slave.bNodeGuarding = mode == 2;
        slave.bNoSupervision = mode != 1 && mode != 2;
        slave.wGuardTime = info->wGuardTime;
        slave.byLifeFactor = info->byLifeFactor;
        slave.wHeartbeatTime = info->wHeartbeatTime;
        slave.bContinueOnSdoError = info->nCfgFlag1 != 0;
        slave.bNoInit = info->nCfgFlag2 != 0;
        slave.axis = AxisFromNmt(info->adwNmtParam);
        // The fields are passed by position, so their order must follow the target struct.
        for (const tagSdoEntry& e : info->arrSdo)
            slave.arrSdo.push_back({e.wIndex, e.bySubIndex, e.strName, e.wDataType, e.dwValue, e.wBits,
                                    e.bHasValue, e.byAccess});
        // All four slots are passed on, unused ones with bValid clear, so that the place in the
        // list equals the slot number.
        for (int k = 0; k < 4; ++k)
            slave.lstTxPdo.push_back(
                PdoFromRecord(info->txPdo[size_t(k)], info->dwTxMask, k, kTxCommBase, "Tx"));
        for (int k = 0; k < 4; ++k)
            slave.lstRxPdo.push_back(
                PdoFromRecord(info->rxPdo[size_t(k)], info->dwRxMask, k, kRxCommBase, "Rx"));
        // The module's consumer byte holds the producer's node id; 0 means no consumer.
        slave.arrConsumers = {{info->byConsumerOn != 0, info->byConsumerOn, info->wConsumerTime}};
        slave.bPdoMapped = 1; // the slave's PDOs own D registers
        data.lstSlaves.push_back(std::move(slave));
    }
}

// The slaves are built in a local list and the members change only at the end, so a refused name
// or an exception on the way leaves the module as it was.
int CCommCanOpen::SetCanopenData(const CanopenData& data, const QString& edsFolder) {
    for (const tagCanSlave& slave : data.lstSlaves)
        if (!IsPlainFileName(slave.strEdsFile))
            return 0;
    std::vector<std::unique_ptr<tagSLAVEINFO>> slaves;
    quint8 heartbeatIndex = 0;
    for (const tagCanSlave& slave : data.lstSlaves) {
        // An empty name has to stay an empty path, since joining it to the folder would give the
        // folder itself.
        EdsView eds(slave.strEdsFile.isEmpty() ? QString() : QDir(edsFolder).filePath(slave.strEdsFile));
        auto info = std::make_unique<tagSLAVEINFO>();
        info->byNodeId = slave.byNodeId;
        info->byHeartbeatNode = slave.byNodeId;
        info->dwVendorId = slave.dwVendorId;
        info->dwProductCode = slave.dwProductCode;
        info->dwDeviceType = slave.dwDeviceType;
        // Heartbeat wins when both flags are set. The index counts heartbeat slaves only, from 1:
        // heartbeat, node guarding, heartbeat give 1, 0 and 2.
        if (slave.bHeartbeat) {
            info->byGuardMode = 1;
            info->byHeartbeatIndex = ++heartbeatIndex;
        } else if (slave.bNodeGuarding) {
            info->byGuardMode = 2;
        }
        info->wGuardTime = slave.wGuardTime;
        info->byLifeFactor = slave.byLifeFactor;
        info->wHeartbeatTime = slave.wHeartbeatTime;
        info->nCfgFlag1 = slave.bContinueOnSdoError;
        info->nCfgFlag2 = slave.bNoInit;
        info->adwNmtParam = NmtFromAxis(slave.axis);
        // Entries of kind 0 or 1 are not taken over, so arrSdo can be shorter than the source
        // list.
        for (const tagCanSdo& e : slave.arrSdo)
            if (e.byKind > 1)
                info->arrSdo.push_back({e.wIndex, e.bySubIndex, e.strComment, e.wDataType, e.dwValue, e.wBits,
                                        e.bFlag, e.byKind});
        const bool mapped = slave.bPdoMapped != 0;
        // This assigns the whole mask, so it has to come before the writable bits are added
        // further down.
        info->dwTxMask =
            TakePdos(slave.lstTxPdo, kTxCommBase, slave.byNodeId, mapped, eds, info->txPdo, info->adwTxCobId);
        info->dwRxMask =
            TakePdos(slave.lstRxPdo, kRxCommBase, slave.byNodeId, mapped, eds, info->rxPdo, info->adwRxCobId);
        // One count per PDO slot in use, so the image's PDO count matches the records it writes.
        info->byTxPdoCount = quint8(std::popcount(info->dwTxMask & 0xFu));
        info->byRxPdoCount = quint8(std::popcount(info->dwRxMask & 0xFu));
        // Needs the PDO records just filled by TakePdos.
        info->CountDevicePdos();
        // The module has room for one consumer, so only the first is looked at; when it is
        // disabled, both fields stay 0.
        if (!slave.arrConsumers.empty() && slave.arrConsumers.front().bEnabled) {
            info->byConsumerOn = quint8(slave.arrConsumers.front().nProducerNode);
            info->wConsumerTime = quint16(slave.arrConsumers.front().nTime);
        }
        info->dwTxMask |= WritableCommBits(eds, kRxCommBase);
        info->dwRxMask |= WritableCommBits(eds, kTxCommBase);
        // Sub-index 5 is the event timer; the low four bits are for the receive PDOs, the high
        // four for the transmit PDOs.
        info->byRwSub5 = WritableByte(eds, kRxCommBase, kTxCommBase, 5);
        // Sub-index 0 of a mapping object holds its number of mapped objects.
        info->byRwMapping = WritableByte(eds, kRxCommBase + kMapOffset, kTxCommBase + kMapOffset, 0);
        slaves.push_back(std::move(info));
    }
    byMasterFlag = quint8(data.bDownloadSdo);
    wMasterParam2 = quint16(data.master.dwSyncPeriod);
    wRxStartD = data.master.wRxMappingStart;
    wTxStartD = data.master.wTxMappingStart;
    // The former slaves are destroyed here, so pointers obtained earlier from FindSlaveById are no
    // longer valid.
    lstSlaves = std::move(slaves);
    return 1;
}

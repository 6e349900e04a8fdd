/*
 * Turns the CANopen settings of a communication port into a binary image and back. The image holds
 * a head with a length, fixed-size slave records, heartbeat and guarding records, PDO records,
 * consumer records, an optional SDO part and a CRC. Many records carry no key of their own, so
 * WriteImage and ReadImage must walk the slave list in the same order and select by the same guard
 * modes. GetConfigLen computes the size before anything is written, so a change to the layout has
 * to be made in all three. The slaves are owned by the list; lookups hand out plain pointers into
 * it.
 */
#include "baslet/sysblock/commcanopen.h"

#include "baslet/sysblock/sysblockio.h"
#include "platform/file.h"

using namespace sysblockio;

namespace {
// The SDO part's marker words.
constexpr quint16 kSdoStart1 = 0x02E3;
constexpr quint16 kSdoStart2 = 0x0204;
constexpr quint16 kSdoEnd = 0x02E4;
// Three identity words of 4 bytes, two masks of 4, two tables of four 4-byte COB-IDs and six
// single bytes: 12 + 8 + 32 + 6 = 58.
constexpr int kSlaveBytes = 58;
// 14 bytes ahead of the entries and eight entries of 8 bytes each: 14 + 64 = 78. All eight are
// stored whatever byEntryCount says, which keeps the record size constant.
constexpr int kPdoBytes = 78;

// The exchange is its own inverse, so the same function serves writing and reading; values other
// than 1 and 2 pass unchanged.
quint8 SwapAccess12(quint8 access) {
    return access == 1 ? 2 : access == 2 ? 1 : access;
}
} // namespace

// One routine for both directions, as the helpers follow the archive's mode. The order of the
// calls is the stored layout.
void tagPdoParam_Cfg::Serialize(CArchive& ar) {
    LE(ar, byA);
    LE(ar, byB);
    LE(ar, byTransType);
    LE(ar, byEntryCount);
    BE(ar, wCommIndex);
    BE(ar, wInhibit);
    BE(ar, wEvent);
    BE(ar, dwCobId);
    for (int i = 0; i < 8; ++i) {
        BE(ar, adwEntry[i]);
        // A size byte of 0xFE becomes -2 and is stored as FE FF; on loading, the cast below cuts
        // it back to 0xFE.
        qint16 size = qint8(abySize[i]); // the size byte travels sign-extended, little-endian
        LE(ar, size);
        abySize[i] = quint8(size);
        BE(ar, awElem[i]);
    }
}

tagSLAVEINFO::tagSLAVEINFO() = default;

void tagSLAVEINFO::CountDevicePdos() {
    // Up to the last record that names its communication object, so that no mapped record is left out.
    auto device = [](const std::array<tagPdoParam_Cfg, 4>& records) {
        quint8 count = 0;
        // Takes the position of the last used record, not the number of used ones: with records 0
        // and 2 in use the result is 3.
        for (int k = 0; k < 4; ++k)
            if (records[size_t(k)].wCommIndex != 0)
                count = quint8(k + 1);
        return count;
    };
    byTxPdoDevice = device(txPdo);
    byRxPdoDevice = device(rxPdo);
}

CCommCanOpen::CCommCanOpen() : CCommModalBase(0, COMM_MODAL_CANOPEN) {
    awRxElem.fill(0xFFFF);
    awTxElem.fill(0xFFFF);
}

CCommCanOpen::CCommCanOpen(const CCommCanOpen& other) : CCommModalBase(other) {
    Copy(other);
}

CCommCanOpen& CCommCanOpen::operator=(const CCommCanOpen& other) {
    if (this != &other) {
        CCommModalBase::operator=(other);
        Copy(other);
    }
    return *this;
}

void CCommCanOpen::Copy(const CCommCanOpen& source) {
    // Without this test a self-copy would clear the slave list before reading from it.
    if (this == &source)
        return;
    // Fields are copied one by one, so a new member has to be added here too, or both the copy
    // constructor and the assignment lose it.
    std::copy(std::begin(source.byHead), std::end(source.byHead), std::begin(byHead));
    byMaster = source.byMaster;
    nMasterParam1 = source.nMasterParam1;
    wMasterParam2 = source.wMasterParam2;
    wMasterParam3 = source.wMasterParam3;
    wRxReserved = source.wRxReserved;
    wRxStartD = source.wRxStartD;
    abyRxSize = source.abyRxSize;
    awRxElem = source.awRxElem;
    wTxReserved = source.wTxReserved;
    wTxStartD = source.wTxStartD;
    abyTxSize = source.abyTxSize;
    awTxElem = source.awTxElem;
    bHasSdo = source.bHasSdo;
    byMasterFlag = source.byMasterFlag;
    // Each slave is cloned because the lists own their elements. Pointers obtained earlier from
    // FindSlaveById on this object are invalid afterwards.
    lstSlaves.clear();
    for (const auto& slave : source.lstSlaves)
        lstSlaves.push_back(std::make_unique<tagSLAVEINFO>(*slave));
}

quint16 CCommCanOpen::GetCRCValue(const quint8* data, size_t length) {
    // A CRC with polynomial 0x1021, highest bit first, starting at 0 and without a final
    // inversion. The table is built once, on the first call. The single byte 0x01 gives 0x1021,
    // and an empty input gives 0.
    static const auto table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 crc = quint16(i << 8);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
            t[size_t(i)] = crc;
        }
        return t;
    }();
    quint16 crc = 0;
    for (size_t i = 0; i < length; ++i)
        crc = quint16((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

// This sum goes into the image's head, where ReadImage takes it as the number of PDO records to
// read. The slaves' counts therefore have to agree with the records that PdoInUse selects.
quint8 CCommCanOpen::GetPdoNum() const {
    int sum = 0;
    for (const auto& slave : lstSlaves)
        sum += slave->byTxPdoCount + slave->byRxPdoCount;
    return quint8(sum);
}

int CCommCanOpen::GetMonFlagCount() const {
    return int(
        std::count_if(lstSlaves.begin(), lstSlaves.end(), [](const auto& s) { return s->GuardMode() == 1; }));
}

int CCommCanOpen::GetNodeGuardCount() const {
    return int(
        std::count_if(lstSlaves.begin(), lstSlaves.end(), [](const auto& s) { return s->GuardMode() == 2; }));
}

// Refreshes bHasSdo and returns the number of slaves with SDO entries. GetConfigLen relies on the
// flag, so this must run before the length is computed.
int CCommCanOpen::UpdateHasSdoFlag() {
    const int count = int(
        std::count_if(lstSlaves.begin(), lstSlaves.end(), [](const auto& s) { return !s->arrSdo.empty(); }));
    bHasSdo = count != 0 ? 1 : 0;
    return count;
}

// Returns the first match, or null when no slave has the number. The list keeps ownership of the
// result.
tagSLAVEINFO* CCommCanOpen::FindSlaveById(quint8 nodeId) const {
    for (const auto& slave : lstSlaves)
        if (slave->byNodeId == nodeId)
            return slave.get();
    return nullptr;
}

// A PDO record names no slave, so its owner is found by COB-ID. Each slot is tried as receive,
// then as transmit, and the first match wins; a record without a match is dropped. The slaves'
// COB-ID tables must be filled beforehand.
void CCommCanOpen::FindSlaveAndSet(const tagPdoParam_Cfg& pdo) {
    for (const auto& slave : lstSlaves)
        for (int k = 0; k < 4; ++k) {
            if (slave->adwRxCobId[k] == pdo.dwCobId) {
                slave->rxPdo[k] = pdo;
                return;
            }
            if (slave->adwTxCobId[k] == pdo.dwCobId) {
                slave->txPdo[k] = pdo;
                return;
            }
        }
}

void CCommCanOpen::ResetSlaveDelembyVarMap() {
    // Two running positions deal the flat variable maps out to the slaves in list order. If the
    // first slave has two transmit PDOs with 3 and 2 entries, they take places 0 to 2 and 3 to 4,
    // and the next slave starts at 5. Once a map is used up, further entries keep their values.
    size_t tx = 0, rx = 0;
    auto deal = [](tagPdoParam_Cfg& pdo, size_t& next, const auto& sizes, const auto& elems) {
        for (int e = 0; e < std::min<int>(pdo.byEntryCount, 8) && next < sizes.size(); ++e, ++next) {
            pdo.abySize[e] = sizes[next];
            pdo.awElem[e] = elems[next];
        }
    };
    for (const auto& slave : lstSlaves) {
        for (int k = 0; k < std::min<int>(slave->byTxPdoCount, 4); ++k)
            deal(slave->txPdo[k], tx, abyTxSize, awTxElem);
        for (int k = 0; k < std::min<int>(slave->byRxPdoCount, 4); ++k)
            deal(slave->rxPdo[k], rx, abyRxSize, awRxElem);
    }
}

int CCommCanOpen::GetConfigLen() const {
    int pdoRecords = 0;
    int sdoBytes = 0;
    for (const auto& slave : lstSlaves) {
        for (int k = 0; k < 4; ++k) {
            pdoRecords += PdoInUse(slave->dwTxMask, k, slave->txPdo[k]) ? 1 : 0;
            pdoRecords += PdoInUse(slave->dwRxMask, k, slave->rxPdo[k]) ? 1 : 0;
        }
        // Each SDO entry takes 14 bytes, and each slave that has some adds 4 for flags, node
        // number and entry count.
        if (!slave->arrSdo.empty())
            sdoBytes += 14 * int(slave->arrSdo.size()) + 4;
    }
    const int slaves = int(lstSlaves.size());
    // The parts stand in the order of writing. An empty configuration gives 8 for the head, three
    // counts of 2 and a CRC of 2, so 16 bytes in all.
    return 8 + kSlaveBytes * slaves + 2 + 4 * GetMonFlagCount() + 2 + 4 * GetNodeGuardCount() +
           kPdoBytes * pdoRecords + 4 * slaves + 2 + (bHasSdo ? 8 + sdoBytes : 0) + 2;
}

void CCommCanOpen::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        WriteImage(ar);
    else
        ReadImage(ar);
}

void CCommCanOpen::WriteImage(CArchive& out) {
    UpdateHasSdoFlag();
    // The image is collected in memory first because the CRC at its end covers all the bytes
    // before it, head and length included.
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        ar.Write(byHead, 4);
        // Counts what follows the length field, CRC included; the 6 bytes taken off are the head
        // and the field itself. An empty configuration stores 10.
        ar.WriteBE(quint16(GetConfigLen() - 6));
        ar << quint8(lstSlaves.size()) << GetPdoNum();
        for (const auto& s : lstSlaves) {
            ar.WriteBE(s->dwVendorId);
            ar.WriteBE(s->dwProductCode);
            ar.WriteBE(s->dwDeviceType);
            ar.WriteBE(s->dwTxMask);
            // A slot not in use is stored with COB-ID 0, whatever the slave holds there.
            for (int k = 0; k < 4; ++k)
                ar.WriteBE(PdoInUse(s->dwTxMask, k, s->txPdo[k]) ? s->adwTxCobId[k] : 0u);
            ar.WriteBE(s->dwRxMask);
            for (int k = 0; k < 4; ++k)
                ar.WriteBE(PdoInUse(s->dwRxMask, k, s->rxPdo[k]) ? s->adwRxCobId[k] : 0u);
            ar << s->byNodeId << s->byRwSub5 << s->byRwMapping << s->byGuardMode << s->byTxPdoCount
               << s->byRxPdoCount;
        }
        ar.WriteBE(quint16(GetMonFlagCount()));
        for (const auto& s : lstSlaves)
            if (s->GuardMode() == 1) {
                // No slave number is stored with the heartbeat values, so only list order and
                // guard mode tie them to their slave on reading.
                ar.WriteBE(s->wHeartbeatTime);
                ar << s->byHeartbeatNode << s->byHeartbeatIndex;
            }
        ar.WriteBE(quint16(GetNodeGuardCount()));
        for (const auto& s : lstSlaves)
            if (s->GuardMode() == 2) {
                ar << s->byNodeId;
                ar.WriteBE(s->wGuardTime);
                ar << s->byLifeFactor;
            }
        for (const auto& s : lstSlaves) {
            for (int k = 0; k < 4; ++k)
                if (PdoInUse(s->dwTxMask, k, s->txPdo[k]))
                    s->txPdo[k].Serialize(ar);
            for (int k = 0; k < 4; ++k)
                if (PdoInUse(s->dwRxMask, k, s->rxPdo[k]))
                    s->rxPdo[k].Serialize(ar);
        }
        ar.WriteBE(quint16(lstSlaves.size()));
        for (const auto& s : lstSlaves) {
            ar << s->byNodeId << s->byConsumerOn;
            ar.WriteBE(s->wConsumerTime);
        }
        if (bHasSdo) {
            // The SDO part goes through plain stream operators, not WriteBE, and ReadSdoPart
            // mirrors that with Read; the two must change together. The third word is the number
            // of slave groups that follow.
            ar << kSdoStart1 << kSdoStart2 << quint16(UpdateHasSdoFlag());
            for (const auto& s : lstSlaves) {
                if (s->arrSdo.empty())
                    continue;
                ar << quint8((s->nCfgFlag1 ? 2 : 0) + (s->nCfgFlag2 ? 1 : 0)) << s->byNodeId
                   << quint16(s->arrSdo.size());
                // The size is stored in whole bytes, so 16 bits become 2 and are multiplied back
                // on reading. The 32-bit zero is a filler that the reader skips.
                for (const tagSdoEntry& e : s->arrSdo)
                    ar << quint8(e.bHasValue ? 0x00 : 0xFF) << e.wIndex << e.bySubIndex << quint8(e.wBits / 8)
                       << e.dwValue << quint32(0) << SwapAccess12(e.byAccess);
            }
            ar << kSdoEnd;
        }
        // Closed before the buffer is used so that everything written has reached the memory file.
        ar.Close();
    }
    const QByteArray& image = memory.Data();
    out.Write(image);
    out.WriteBE(GetCRCValue(reinterpret_cast<const quint8*>(image.constData()), size_t(image.size())));
}

void CCommCanOpen::ReadImage(CArchive& in) {
    lstSlaves.clear();
    in.ReadExact(byHead, 4);
    const quint16 rest = in.ReadBE<quint16>();
    // The length field bounds the image: parts are read from its bytes so that a short image is an error
    // and the optional SDO part is recognised by what remains before the CRC.
    if (rest < 2)
        ThrowInvalidFile(in);
    CMemFile memory(in.ReadBytes(rest));
    CArchive ar(&memory, CArchive::load);
    const quint8 slaves = ar.Read<quint8>();
    const quint8 pdos = ar.Read<quint8>();
    for (int i = 0; i < slaves; ++i) {
        auto s = std::make_unique<tagSLAVEINFO>();
        s->dwVendorId = ar.ReadBE<quint32>();
        s->dwProductCode = ar.ReadBE<quint32>();
        s->dwDeviceType = ar.ReadBE<quint32>();
        s->dwTxMask = ar.ReadBE<quint32>();
        for (quint32& id : s->adwTxCobId)
            id = ar.ReadBE<quint32>();
        s->dwRxMask = ar.ReadBE<quint32>();
        for (quint32& id : s->adwRxCobId)
            id = ar.ReadBE<quint32>();
        ar >> s->byNodeId >> s->byRwSub5 >> s->byRwMapping >> s->byGuardMode >> s->byTxPdoCount >>
            s->byRxPdoCount;
        // The low 16 bits of a CANopen device type hold the profile number, and 402 is the profile
        // for drives. The setting is derived here, as the slave record has no field for it.
        if ((s->dwDeviceType & 0xFFFF) == 402)
            s->adwNmtParam[0] = 1;
        lstSlaves.push_back(std::move(s));
    }
    // The stored count is skipped; the guard modes just read decide how many records follow.
    ar.ReadBE<quint16>();
    for (const auto& s : lstSlaves)
        if (s->GuardMode() == 1) {
            s->wHeartbeatTime = ar.ReadBE<quint16>();
            ar >> s->byHeartbeatNode >> s->byHeartbeatIndex;
        }
    ar.ReadBE<quint16>();
    // Before version 103 two bytes stand here in place of the guarding records.
    if (IsSupportVersion(103)) {
        for (const auto& s : lstSlaves)
            if (s->GuardMode() == 2) {
                ar.Read<quint8>();
                s->wGuardTime = ar.ReadBE<quint16>();
                ar >> s->byLifeFactor;
            }
    } else {
        ar.ReadBytes(2);
    }
    for (int i = 0; i < pdos; ++i) {
        tagPdoParam_Cfg pdo;
        pdo.Serialize(ar);
        FindSlaveAndSet(pdo);
    }
    // Has to wait until every PDO record has found its slave, since it counts the filled ones.
    for (const auto& s : lstSlaves)
        s->CountDevicePdos();
    ar.ReadBE<quint16>();
    for (const auto& s : lstSlaves) {
        ar >> s->byNodeId >> s->byConsumerOn;
        s->wConsumerTime = ar.ReadBE<quint16>();
    }
    // The CRC takes the last 2 bytes, so anything beyond them must be the SDO part.
    if (ar.GetRemainingBytes() > 2)
        ReadSdoPart(ar);
    UpdateHasSdoFlag();
    ar.ReadBE<quint16>(); // the CRC, not checked
}

void CCommCanOpen::ReadSdoPart(CArchive& ar) {
    ar.Read<quint16>();
    ar.Read<quint16>();
    const quint16 count = ar.Read<quint16>();
    for (int i = 0; i < count; ++i) {
        const quint8 flags = ar.Read<quint8>();
        const quint8 node = ar.Read<quint8>();
        // For an unknown node the entries below are still read, to keep the position right for the
        // next group, and then discarded.
        tagSLAVEINFO* slave = FindSlaveById(node);
        if (slave) {
            slave->nCfgFlag1 = (flags & 2) ? 1 : 0;
            slave->nCfgFlag2 = (flags & 1) ? 1 : 0;
        }
        const quint16 entries = ar.Read<quint16>();
        for (int j = 0; j < entries; ++j) {
            tagSdoEntry e;
            e.bHasValue = ar.Read<quint8>() == 0x00 ? 1 : 0;
            ar >> e.wIndex >> e.bySubIndex;
            e.wBits = quint16(ar.Read<quint8>() * 8);
            ar >> e.dwValue;
            ar.Read<quint32>();
            e.byAccess = SwapAccess12(ar.Read<quint8>());
            if (!slave)
                continue;
            if (e.byAccess == 6 || e.byAccess == 7) {
                // Maps the sub-index to a place in adwNmtParam: 2 goes to 1 and 15 to 8, while -1
                // leaves the parameters alone. Sub-index 1 gives 10, which stores the low 16 bits
                // of the value and sets place 11 to 1.
                static const int kParam[16] = {-1, 10, 1, 2, 3, 4, -1, -1, -1, -1, 5, 6, -1, 7, 9, 8};
                const int p = e.bySubIndex < 16 ? kParam[e.bySubIndex] : -1;
                if (p == 10) {
                    slave->adwNmtParam[10] = e.dwValue & 0xFFFF;
                    slave->adwNmtParam[11] = 1;
                } else if (p > 0) {
                    slave->adwNmtParam[size_t(p)] = e.dwValue;
                }
            }
            // Entries copied into the parameters are kept in the list as well, so the next
            // WriteImage stores them again.
            slave->arrSdo.push_back(e);
        }
    }
    ar.Read<quint16>();
}

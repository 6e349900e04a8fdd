// The configuration records, the image frame (lead, head, pad, CRC) and its size.
#include "baslet/fieldbus/canopendata.h"

#include "baslet/core/crc16.h"
#include "platform/archive.h"

#include <algorithm>

namespace {
// The head's fixed bytes; their meaning is the controller's.
constexpr quint8 kHeadMagic[8] = {0x4E, 0x4F, 0x43, 0xFF, 0x00, 0x02, 0x20, 0x00};
// The sum of what Store writes ahead of E300: 8 magic bytes, then fields of 2, 4, 8, 8 and 2
// bytes.
constexpr int kHeadBytes = 32;
constexpr quint8 kMasterProtocol = 2;
} // namespace

// Objects of 8, 8 and 32 bits take 16 + 16 + 32 bits, or 4 words, with one word per object, but 48
// bits, or 3 words, by plain length. With no words the last register equals the first and 0 is
// returned, so callers advance by the result and not by the range.
int tagCanPdo::UpdateRegisterRange(int oneWordPerObject) {
    quint8 bits = byBits; // the controller counts in one byte
    if (oneWordPerObject) {
        bits = 0;
        for (const tagCanMapping& mapping : arrMapping)
            bits = quint8(bits + (mapping.dwBits == 32 ? 32 : 16));
    }
    const int words = (bits + 15) / 16;
    wLastReg = words ? quint16(wFirstReg + words - 1) : wFirstReg;
    return words;
}

quint16 CanopenData::GetNextPdoAddress(bool receive) const {
    quint16 next = receive ? master.wRxMappingStart : master.wTxMappingStart;
    for (const tagCanSlave& slave : lstSlaves) {
        // Slaves whose PDOs own no registers must not push the next address up.
        if (!slave.bPdoMapped)
            continue;
        for (const tagCanPdo& pdo : receive ? slave.lstRxPdo : slave.lstTxPdo)
            if (pdo.wLastReg >= next)
                next = quint16(pdo.wLastReg + 1);
    }
    return next;
}

quint8 CanopenData::FindFreeNodeId() const {
    for (int id = 1; id <= 63; ++id) {
        if (!bTakenOver && id == byNodeId)
            continue;
        const bool used = std::any_of(lstSlaves.begin(), lstSlaves.end(),
                                      [id](const tagCanSlave& slave) { return slave.byNodeId == id; });
        if (!used)
            return quint8(id);
    }
    return 0;
}

// Values are taken over as two's complement, so 0xFFFFFFFF becomes -1. Sub-index 1 keeps only its
// low 16 bits and also marks the extra value as present.
void tagCanAxis::SetBySubIndex(quint8 subIndex, quint32 value) {
    const auto v = qint32(value);
    switch (subIndex) {
    case 1:
        wExtra = quint16(value);
        bExtraPresent = 1;
        break;
    case 2:
        nScale1 = v;
        break;
    case 3:
        nScale2 = v;
        break;
    case 4:
        nScale3 = v;
        break;
    case 5:
        nScale4 = v;
        break;
    case 10:
        nTerm5 = v;
        break;
    case 11:
        nHomingMethod = v;
        break;
    case 13:
        nHomingSpeed1 = v;
        break;
    case 14:
        nHomingSpeed2 = v;
        break;
    case 15:
        nHomingAcc = v;
        break;
    default:
        break;
    }
}

int tagCanSlave::MappedPdoCount() const {
    const auto mapped = [](const tagCanPdo& pdo) { return !pdo.arrMapping.empty(); };
    return int(std::count_if(lstRxPdo.begin(), lstRxPdo.end(), mapped) +
               std::count_if(lstTxPdo.begin(), lstTxPdo.end(), mapped));
}

CanopenData::~CanopenData() = default;

quint32 CanopenData::GetDataSize(int& pad) const {
    // The fixed parts of the six blocks add up to 53 bytes, of which the last two are left out
    // here and added again below. Each slave has 1 byte in E301 and 10 in E303, each SDO 14, and
    // each mapped PDO 15 in E304 and 6 in E305. The names in a project file are not counted.
    quint32 size = 35 + 16 + 11 * quint32(lstSlaves.size());
    for (const tagCanSlave& slave : lstSlaves) {
        size += 14 * quint32(slave.arrSdo.size()) + 4;
        size += 3 + 21 * quint32(slave.MappedPdoCount());
    }
    pad = size % 2;
    return size + (pad ? 3 : 2);
}

int CanopenData::Serialize(CArchive& ar, int image) {
    if (ar.IsStoring()) {
        Store(ar, image);
        return 1;
    }
    return Load(ar, image);
}

void CanopenData::Store(CArchive& ar, int image) const {
    // The image counts its slaves in one byte: more could not be read back.
    if (lstSlaves.size() > 255)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.WriteBE(quint16(nVersion));
    ar << quint64(0) << byProtocol << byNodeId << byConfigured << byBaudIndex;
    // With any other protocol only the 14-byte lead is written, and Load stops at the same place.
    if (byProtocol != kMasterProtocol)
        return;
    int pad = 0;
    const quint32 size = GetDataSize(pad);
    CMemFile memory;
    {
        // The inner scope closes the buffer archive before the memory file's bytes are used.
        CArchive buffer(&memory, CArchive::store);
        buffer.Write(kHeadMagic, sizeof kHeadMagic);
        buffer << quint16(0) << size << quint64(0) << quint64(0) << quint16(0);
        SaveE300Data(buffer);
        SaveE301Data(buffer, image);
        SaveE302Data(buffer);
        SaveE303Data(buffer);
        SaveE304Data(buffer);
        SaveE305Data(buffer);
        if (pad)
            buffer << quint8(0);
        buffer.Close();
    }
    // The last two bytes (the upper half of E305's 32-bit end value, or its last byte and the pad) make
    // room for the CRC.
    const QByteArray& bytes = memory.Data();
    const qsizetype copied = bytes.size() - 2;
    ar.Write(bytes.constData(), copied);
    // The checksum runs from the head to the last copied byte and leaves out the lead written
    // directly to ar. A project file gets 0 in its place.
    ar << quint16(
        image ? g_ModBusCRC16(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(copied)) : 0);
}

int CanopenData::Load(CArchive& ar, int image) {
    lstSlaves.clear();
    ar.ReadBE<quint16>();
    ar.ReadBytes(8);
    ar >> byProtocol >> byNodeId >> byConfigured >> byBaudIndex;
    if (byProtocol != kMasterProtocol)
        return 1;
    ar.ReadBytes(kHeadBytes);
    // The order matters: E301 creates the slaves, E302 rebuilds their PDOs, E304 sets the lengths
    // and E305 derives registers from them. The first failure skips the rest.
    if (!LoadE300Data(ar) || !LoadE301Data(ar, image) || !LoadE302Data(ar) || !LoadE303Data(ar) ||
        !LoadE304Data(ar) || !LoadE305Data(ar))
        return 0;
    // The pad depends on the number of slaves, SDOs and PDOs, so it can be computed only once all
    // blocks are loaded.
    int pad = 0;
    GetDataSize(pad);
    if (pad)
        ar.Read<quint8>();
    ar.Read<quint16>(); // the CRC is the controller's to check
    return 1;
}

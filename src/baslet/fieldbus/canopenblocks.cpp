// Blocks E300 to E305 of the CANopen configuration image: master, nodes, start-up SDOs, supervision,
// PDO parameters and register areas. Every number is little-endian.
#include "baslet/fieldbus/canopendata.h"

#include "baslet/core/numberhelpers.h"
#include "platform/archive.h"

namespace {
// Written little-endian, a marker shows as the byte E3 or E4 followed by the block number: block 2
// opens with E3 02 and closes with E4 02.
constexpr quint16 kStart[6] = {0x00E3, 0x01E3, 0x02E3, 0x03E3, 0x04E3, 0x05E3};
constexpr quint16 kEnd[6] = {0x00E4, 0x01E4, 0x02E4, 0x03E4, 0x04E4, 0x05E4};
// Marks a PDO record by the direction the master sees: 0x3000 for the slave's receive PDOs, 0x2000 for
// its transmit PDOs.
constexpr quint16 kRxArea = 0x3000;
constexpr quint16 kTxArea = 0x2000;
// The top four bits of a COB-ID word are cleared with this mask and then rebuilt from the frame
// bit and the PDO's own valid flag.
constexpr quint32 kCobIdBits = 0x0FFFFFFF;
constexpr quint32 kCobIdFrame = 1u << 30;
constexpr quint32 kCobIdInvalid = 1u << 31;

// Consumes two bytes whether or not they match, so after a mismatch the archive already stands
// behind the bad marker and the loaders give up instead of retrying.
bool Marker(CArchive& ar, quint16 expected) {
    return ar.Read<quint16>() == expected;
}

// SDO kinds 1 and 2 trade places between memory and the image.
quint8 SwapKind(quint8 kind) {
    // The swap is its own inverse, so saving and loading share it; kinds 0, 6 and 7 pass through
    // unchanged.
    return kind == 1 ? 2 : kind == 2 ? 1 : kind;
}

// The value of the restore-defaults SDO travels with its bytes reversed.
quint32 ImageValue(const tagCanSdo& sdo) {
    // Reversing twice restores the value (0x01020304 becomes 0x04030201 and back), so both
    // directions call this. The index and sub-index must already be filled in, because they decide
    // whether the bytes are turned.
    if (sdo.wIndex != 0x1011 || sdo.bySubIndex != 1)
        return sdo.dwValue;
    quint32 reversed = 0;
    ReverseHeightLowWord(sdo.dwValue, reversed);
    return reversed;
}

// The sum is computed as int, so it cannot wrap at 16 bits. For first = 0x1400 the range is 0x1400
// to 0x15FF.
bool InRange(quint16 index, quint16 first) {
    return index >= first && index < first + 0x200;
}

// Bit 30 of every COB-ID word of a direction: set when any PDO of that direction has 0100 or 1100 as its
// top four bits.
quint32 FrameBit(const std::vector<tagCanPdo>& pdos) {
    // PDOs without mapped objects count too. A single COB-ID of 0x40000181 has 0x4 on top and
    // gives the bit to the whole direction, while 0x6 on top does not.
    for (const tagCanPdo& pdo : pdos) {
        const quint32 top = pdo.dwCobId >> 28;
        if (top == 0x4 || top == 0xC)
            return kCobIdFrame;
    }
    return 0;
}

// The pointers lead into the given vector and hold only until it grows or is cleared. The filter
// must stay the same as the one the save methods use, since the loaders pair records with PDOs
// purely by position.
std::vector<tagCanPdo*> Mapped(std::vector<tagCanPdo>& pdos) {
    std::vector<tagCanPdo*> mapped;
    for (tagCanPdo& pdo : pdos)
        if (!pdo.arrMapping.empty())
            mapped.push_back(&pdo);
    return mapped;
}

// The member pointer chooses whether the communication or the mapping index is compared. The first
// match wins; null means no PDO has that index.
tagCanPdo* FindPdo(std::vector<tagCanPdo>& pdos, quint16 tagCanPdo::*field, quint16 index) {
    for (tagCanPdo& pdo : pdos)
        if (pdo.*field == index)
            return &pdo;
    return nullptr;
}

void AddPdo(std::vector<tagCanPdo>& pdos, const tagCanSdo& sdo, const QString& name) {
    // The first COB-ID entry for an index creates the PDO and a repeated one is ignored, so the
    // mapped objects already collected are not split over two records.
    if (FindPdo(pdos, &tagCanPdo::wCommIndex, sdo.wIndex))
        return;
    tagCanPdo pdo;
    pdo.wCommIndex = sdo.wIndex;
    // The value is kept whole, top bits included, because FrameBit reads them when the
    // configuration is saved again.
    pdo.dwCobId = sdo.dwValue;
    pdo.strName = name;
    pdo.wMapIndex = quint16(sdo.wIndex + 0x200);
    pdos.push_back(std::move(pdo));
}

void AddMapping(std::vector<tagCanPdo>& pdos, const tagCanSdo& sdo) {
    // A mapping entry that comes before the COB-ID entry of its PDO finds nothing and is dropped,
    // so in the SDO list sub-index 1 of 0x1400 has to precede the entries of 0x1600.
    tagCanPdo* pdo = FindPdo(pdos, &tagCanPdo::wMapIndex, sdo.wIndex);
    if (!pdo)
        return;
    tagCanMapping mapping;
    // The value 0x60400010 splits into index 0x6040, sub-index 0 and a length of 16 bits.
    mapping.wIndex = quint16(sdo.dwValue >> 16);
    mapping.bySubIndex = quint8(sdo.dwValue >> 8);
    mapping.dwBits = sdo.dwValue & 0xFF;
    pdo->arrMapping.push_back(std::move(mapping));
}

// What one start-up SDO read from the image says about its slave.
void ApplySdo(tagCanSlave& slave, const tagCanSdo& sdo) {
    // The low 16 bits of the device type hold the profile number, so 0x00020192 counts as a drive
    // (0x0192 is 402). This test and the identity test below apply to SDOs of every kind.
    if (sdo.wIndex == 0x1000 && sdo.bySubIndex == 0 && (sdo.dwValue & 0xFFFF) == 402)
        slave.axis.bEnabled = 1;
    if (sdo.wIndex == 0x1018) {
        if (sdo.bySubIndex == 1)
            slave.dwVendorId = sdo.dwValue;
        else if (sdo.bySubIndex == 2)
            slave.dwProductCode = sdo.dwValue;
        else if (sdo.bySubIndex == 3)
            slave.nRevision = qint32(sdo.dwValue);
    }
    // Axis parameters are recognised by their kind and not by their index; the sub-index alone
    // selects the field.
    if (sdo.byKind == tagCanSdo::KIND_AXIS || sdo.byKind == tagCanSdo::KIND_AXIS_OLD) {
        slave.axis.SetBySubIndex(sdo.bySubIndex, sdo.dwValue);
        return;
    }
    // Only plain entries describe PDOs and heartbeat consumers. Device-file defaults and added
    // entries stay in the SDO list without changing the rebuilt structure.
    if (sdo.byKind != tagCanSdo::KIND_PLAIN)
        return;
    if (InRange(sdo.wIndex, 0x1400) && sdo.bySubIndex == 1)
        AddPdo(slave.lstRxPdo, sdo, QStringLiteral("Rx"));
    else if (InRange(sdo.wIndex, 0x1800) && sdo.bySubIndex == 1)
        AddPdo(slave.lstTxPdo, sdo, QStringLiteral("Tx"));
    else if (InRange(sdo.wIndex, 0x1600) && sdo.bySubIndex != 0)
        AddMapping(slave.lstRxPdo, sdo);
    else if (InRange(sdo.wIndex, 0x1A00) && sdo.bySubIndex != 0)
        AddMapping(slave.lstTxPdo, sdo);
    else if (sdo.wIndex == 0x1016 && sdo.bySubIndex != 0) {
        // 0x000502EE means producer node 5 and 750 ms. A zero value still adds a disabled
        // consumer, so that the later ones keep their position in the list.
        tagCanHeartBeat consumer;
        if (sdo.dwValue != 0) {
            consumer.bEnabled = 1;
            consumer.nProducerNode = qint32(sdo.dwValue >> 16);
            consumer.nTime = qint32(sdo.dwValue & 0xFFFF);
        }
        slave.arrConsumers.push_back(consumer);
    }
}

void SavePdoRecord(CArchive& ar, const tagCanPdo& pdo, quint16 index, quint32 frameBit, int number,
                   quint16 area) {
    // Bit 31 comes from bValid alone, whatever dwCobId holds there: 0x201 with the frame bit is
    // written as 0x40000201 when valid and as 0xC0000201 when not.
    const quint32 word = (pdo.dwCobId & kCobIdBits) | frameBit | (pdo.bValid ? 0 : kCobIdInvalid);
    ar << index << word << pdo.byTransType << pdo.wInhibit << pdo.wEvent << pdo.byBits << quint8(number)
       << area;
}

void SaveArea(CArchive& ar, const tagCanPdo& pdo, quint16 area, int number) {
    // The length goes out in whole bytes, so 64 bits are written as 8.
    ar << area << quint8(number) << quint8(pdo.byBits / 8) << pdo.wFirstReg;
}
} // namespace

void CanopenData::SaveE300Data(CArchive& ar) const {
    const tagCanMaster& m = master;
    // Bits 1 to 3 are set in either case and only bit 0 tells the access setting: 0x0E alone, 0x2E
    // with the sync producer on.
    const quint8 flags = quint8((m.bNoAccessWhileRunning ? 0x0F : 0x0E) | (m.bSyncProducer ? 0x20 : 0) |
                                (m.bHeartbeatProducer ? 0x40 : 0) | (m.bContinueOnSdoError ? 0x80 : 0));
    const quint8 options = quint8((m.bAutoAssign ? 0x01 : 0) | (m.bNodeMonitoring ? 0x02 : 0));
    // Milliseconds become microseconds, 200 being written as 200000. The product has to fit 32
    // bits, which limits the period to 4294967 ms.
    ar << kStart[0] << byNodeId << byBaudIndex << m.wHeartbeatTime << quint32(m.dwSyncPeriod * 1000)
       << quint32(0) << m.wSdoTimeout << m.wRxMappingStart << m.wTxMappingStart << m.wMonitorStart << flags
       << options << kEnd[0];
}

int CanopenData::LoadE300Data(CArchive& ar) {
    if (!Marker(ar, kStart[0]))
        return 0;
    // Load does not reset the master settings first. The defaults (flags 0, options 1) make the
    // one-way flag handling below reproduce the image on a fresh object; on a reused one, earlier
    // settings survive.
    tagCanMaster& m = master;
    ar >> byNodeId >> byBaudIndex >> m.wHeartbeatTime;
    // The division drops fractions of a millisecond: 200500 is read as 200.
    m.dwSyncPeriod = ar.Read<quint32>() / 1000;
    ar.Read<quint32>();
    ar >> m.wSdoTimeout >> m.wRxMappingStart >> m.wTxMappingStart >> m.wMonitorStart;
    const quint8 flags = ar.Read<quint8>();
    const quint8 options = ar.Read<quint8>();
    // Flags are only set and options only cleared by what the image says.
    if (flags & 0x01)
        m.bNoAccessWhileRunning = 1;
    if (flags & 0x20)
        m.bSyncProducer = 1;
    if (flags & 0x40)
        m.bHeartbeatProducer = 1;
    if (flags & 0x80)
        m.bContinueOnSdoError = 1;
    if (!(options & 0x01))
        m.bAutoAssign = 0;
    if (!(options & 0x02))
        m.bNodeMonitoring = 0;
    return Marker(ar, kEnd[0]) ? 1 : 0;
}

void CanopenData::SaveE301Data(CArchive& ar, int image) const {
    ar << kStart[1] << quint8(lstSlaves.size());
    for (const tagCanSlave& slave : lstSlaves) {
        ar << slave.byNodeId;
        if (!image)
            ar << slave.nIconKind << slave.strEdsFile << slave.strProductName;
    }
    ar << kEnd[1];
}

// Creates the slaves that all later blocks fill in by position, so it has to run before them. It
// appends to the list, which Load has emptied beforehand.
int CanopenData::LoadE301Data(CArchive& ar, int image) {
    if (!Marker(ar, kStart[1]))
        return 0;
    const quint8 count = ar.Read<quint8>();
    for (int i = 0; i < count; ++i) {
        tagCanSlave slave;
        ar >> slave.byNodeId;
        if (!image)
            ar >> slave.nIconKind >> slave.strEdsFile >> slave.strProductName;
        // The image does not carry the emergency COB-ID, so it is derived from the node id: node 5
        // gets 0x85.
        slave.dwEmcyCobId = 0x80u + slave.byNodeId;
        lstSlaves.push_back(std::move(slave));
    }
    return Marker(ar, kEnd[1]) ? 1 : 0;
}

void CanopenData::SaveE302Data(CArchive& ar) const {
    ar << kStart[2];
    for (const tagCanSlave& slave : lstSlaves) {
        const quint8 boot = quint8((slave.bNoInit ? 0x01 : 0) | (slave.bContinueOnSdoError ? 0x02 : 0));
        ar << boot << slave.byNodeId << quint16(slave.arrSdo.size());
        for (size_t i = 0; i < slave.arrSdo.size(); ++i) {
            const tagCanSdo& sdo = slave.arrSdo[i];
            // Only entries from the fifth on can carry the flag. The first four are written as
            // 0xFF, so a flag set on one of them reads back as 0.
            const quint8 mode = i >= 4 && sdo.bFlag ? 0x00 : 0xFF;
            ar << mode << sdo.wIndex << sdo.bySubIndex << quint8(sdo.wBits / 8) << ImageValue(sdo)
               << quint32(0) << SwapKind(sdo.byKind);
        }
    }
    ar << kEnd[2];
}

int CanopenData::LoadE302Data(CArchive& ar) {
    if (!Marker(ar, kStart[2]))
        return 0;
    // The block holds no slave count. The loop relies on E301 having created exactly the slaves
    // that were saved, in the same order.
    for (tagCanSlave& slave : lstSlaves) {
        const quint8 boot = ar.Read<quint8>();
        if (boot & 0x01)
            slave.bNoInit = 1;
        if (boot & 0x02)
            slave.bContinueOnSdoError = 1;
        ar.Read<quint8>(); // the node id, known from E301
        const quint16 count = ar.Read<quint16>();
        for (int i = 0; i < count; ++i) {
            tagCanSdo sdo;
            sdo.bFlag = ar.Read<quint8>() == 0x00 ? 1 : 0;
            ar >> sdo.wIndex >> sdo.bySubIndex;
            sdo.wBits = quint16(ar.Read<quint8>() * 8);
            ar >> sdo.dwValue;
            // This has to follow the reading of index and sub-index, which ImageValue checks.
            sdo.dwValue = ImageValue(sdo);
            ar.Read<quint32>();
            // The kind must be back in its memory numbering before ApplySdo compares it with the
            // enum.
            sdo.byKind = SwapKind(ar.Read<quint8>());
            ApplySdo(slave, sdo);
            slave.arrSdo.push_back(std::move(sdo));
        }
    }
    return Marker(ar, kEnd[2]) ? 1 : 0;
}

void CanopenData::SaveE303Data(CArchive& ar) const {
    ar << kStart[3] << quint16(lstSlaves.size());
    int unguarded = 0;
    for (const tagCanSlave& s : lstSlaves) {
        // Slaves under heartbeat are numbered from 1 across the network and guarded ones get 0:
        // heartbeat, guarding, heartbeat gives 1, 0, 2. The loader tells the two kinds of
        // supervision apart by this number alone.
        const quint8 number = s.bNodeGuarding ? 0 : quint8(++unguarded);
        // Zero means the slave offers no restore choice, so the choice itself is stored one
        // higher: choice 2 is written as 3.
        const quint8 restore = s.arrRestoreChoices.isEmpty() ? 0 : quint8(s.byRestoreChoice + 1);
        const quint8 a =
            quint8(0x01 | (s.bNodeGuarding ? 0x20 : 0x40) | (s.bFactorySettings ? 0x10 : 0) |
                   (s.bSyncProducer ? 0x80 : 0) | (s.bNoInit ? 0x04 : 0) | (s.bCreateAllSdos ? 0x02 : 0));
        const quint8 b = quint8((s.bContinueOnSdoError ? 0x10 : 0) | (s.bEmcyEnabled ? 0x01 : 0) |
                                (s.bCheckVendor ? 0x02 : 0) | (s.bCheckProduct ? 0x04 : 0) |
                                (s.bCheckRevision ? 0x08 : 0));
        ar << s.byNodeId << s.wGuardTime << s.byLifeFactor << s.wHeartbeatTime << number << restore << a << b;
    }
    ar << kEnd[3];
}

int CanopenData::LoadE303Data(CArchive& ar) {
    if (!Marker(ar, kStart[3]))
        return 0;
    const quint16 count = ar.Read<quint16>();
    for (int i = 0; i < count; ++i) {
        // A scratch record takes the fields first, so that a surplus record is still read in full
        // and the archive stays in step.
        tagCanSlave read;
        quint8 number = 0, restore = 0, a = 0, b = 0;
        ar.Read<quint8>();
        ar >> read.wGuardTime >> read.byLifeFactor >> read.wHeartbeatTime >> number >> restore >> a >> b;
        if (size_t(i) >= lstSlaves.size())
            continue; // a record without its node in E301
        tagCanSlave& s = lstSlaves[size_t(i)];
        s.wGuardTime = read.wGuardTime;
        s.byLifeFactor = read.byLifeFactor;
        s.wHeartbeatTime = read.wHeartbeatTime;
        s.bNodeGuarding = number == 0 ? 1 : 0;
        s.bHeartbeat = number == 0 ? 0 : 1;
        // Byte b above 15 means a bit of its upper half is set; the save method uses 0x10 of
        // these.
        if (restore != 0)
            s.byRestoreChoice = quint8(restore - 1);
        // Flags are only ever set from the image.
        const std::pair<bool, qint32*> flags[] = {
            {(a & 0x10) != 0, &s.bFactorySettings}, {(a & 0x80) != 0, &s.bSyncProducer},
            {(a & 0x04) != 0, &s.bNoInit},          {(a & 0x02) != 0, &s.bCreateAllSdos},
            {(b & 0x01) != 0, &s.bEmcyEnabled},     {(b & 0x02) != 0, &s.bCheckVendor},
            {(b & 0x04) != 0, &s.bCheckProduct},    {(b & 0x08) != 0, &s.bCheckRevision},
            {b > 15, &s.bContinueOnSdoError}};
        for (const auto& [on, flag] : flags)
            if (on)
                *flag = 1;
    }
    return Marker(ar, kEnd[3]) ? 1 : 0;
}

void CanopenData::SaveE304Data(CArchive& ar) const {
    ar << kStart[4];
    // The counters run on over all slaves. If the first slave has two mapped receive PDOs, the
    // first one of the next slave becomes number 3 with index 0x1802. A slave's receive PDO is one
    // the master transmits, hence the 0x1800 range.
    int rx = 0, tx = 0;
    for (const tagCanSlave& slave : lstSlaves) {
        ar << slave.byNodeId << quint16(slave.MappedPdoCount());
        const quint32 rxFrame = FrameBit(slave.lstRxPdo);
        for (const tagCanPdo& pdo : slave.lstRxPdo)
            if (!pdo.arrMapping.empty()) {
                ++rx;
                SavePdoRecord(ar, pdo, quint16(0x1800 + rx - 1), rxFrame, rx, kRxArea);
            }
        const quint32 txFrame = FrameBit(slave.lstTxPdo);
        for (const tagCanPdo& pdo : slave.lstTxPdo)
            if (!pdo.arrMapping.empty()) {
                ++tx;
                SavePdoRecord(ar, pdo, quint16(0x1400 + tx - 1), txFrame, tx, kTxArea);
            }
    }
    ar << kEnd[4];
}

int CanopenData::LoadE304Data(CArchive& ar) {
    if (!Marker(ar, kStart[4]))
        return 0;
    for (tagCanSlave& slave : lstSlaves) {
        ar.Read<quint8>();
        const quint16 count = ar.Read<quint16>();
        // The records follow the PDOs with mapped objects that E302 rebuilt: receive ones first.
        std::vector<tagCanPdo*> pdos = Mapped(slave.lstRxPdo);
        const std::vector<tagCanPdo*> tx = Mapped(slave.lstTxPdo);
        pdos.insert(pdos.end(), tx.begin(), tx.end());
        for (int i = 0; i < count; ++i) {
            quint16 index = 0, area = 0;
            quint32 word = 0;
            quint8 number = 0;
            tagCanPdo read;
            // Index, number and area are read only to move on. The COB-ID stays as the SDO gave
            // it, and of the word only bit 31 is used.
            ar >> index >> word >> read.byTransType >> read.wInhibit >> read.wEvent >> read.byBits >>
                number >> area;
            if (size_t(i) >= pdos.size())
                continue;
            tagCanPdo& pdo = *pdos[size_t(i)];
            pdo.bValid = (word & kCobIdInvalid) ? 0 : 1;
            pdo.byTransType = read.byTransType;
            pdo.wInhibit = read.wInhibit;
            pdo.wEvent = read.wEvent;
            pdo.byBits = read.byBits;
        }
    }
    return Marker(ar, kEnd[4]) ? 1 : 0;
}

void CanopenData::SaveE305Data(CArchive& ar) const {
    int total = 0;
    for (const tagCanSlave& slave : lstSlaves)
        total += slave.MappedPdoCount();
    ar << kStart[5] << quint16(total);
    // Unlike E304, which goes slave by slave, this block lists the transmit PDOs of all slaves
    // first and then all receive PDOs, each group numbered from 1. LoadE305Data builds its list in
    // the same order.
    int number = 0;
    for (const tagCanSlave& slave : lstSlaves)
        for (const tagCanPdo& pdo : slave.lstTxPdo)
            if (!pdo.arrMapping.empty())
                SaveArea(ar, pdo, kTxArea, ++number);
    number = 0;
    for (const tagCanSlave& slave : lstSlaves)
        for (const tagCanPdo& pdo : slave.lstRxPdo)
            if (!pdo.arrMapping.empty())
                SaveArea(ar, pdo, kRxArea, ++number);
    // A 32-bit end value, whose upper half the frame gives up to the CRC.
    ar << quint32(kEnd[5]);
}

int CanopenData::LoadE305Data(CArchive& ar) {
    if (!Marker(ar, kStart[5]))
        return 0;
    std::vector<tagCanPdo*> pdos;
    for (tagCanSlave& slave : lstSlaves) {
        const std::vector<tagCanPdo*> tx = Mapped(slave.lstTxPdo);
        pdos.insert(pdos.end(), tx.begin(), tx.end());
    }
    for (tagCanSlave& slave : lstSlaves) {
        const std::vector<tagCanPdo*> rx = Mapped(slave.lstRxPdo);
        pdos.insert(pdos.end(), rx.begin(), rx.end());
    }
    const quint16 count = ar.Read<quint16>();
    for (int i = 0; i < count; ++i) {
        ar.Read<quint16>();
        ar.Read<quint8>();
        ar.Read<quint8>();
        const quint16 first = ar.Read<quint16>();
        if (size_t(i) >= pdos.size())
            continue;
        tagCanPdo& pdo = *pdos[size_t(i)];
        pdo.wFirstReg = first;
        // The length comes from E304, which must be loaded before. 40 bits from register 7000 take
        // (40 + 15) / 16 = 3 words and end at 7002; an empty PDO ends where it starts.
        pdo.wLastReg = pdo.byBits ? quint16(first + (pdo.byBits + 15) / 16 - 1) : first;
    }
    // Only the lower half of the end value is in the image: the frame wrote the CRC over the rest.
    return Marker(ar, kEnd[5]) ? 1 : 0;
}

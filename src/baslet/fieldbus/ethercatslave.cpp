/*
 * Reads and writes one EtherCAT slave in two forms: the project form with names, texts and sync
 * modes, and the image form without them. The same functions serve both directions, so the order
 * of the calls is the layout of the record. Serialize runs through identity, slots, clock
 * settings, PDOs and start parameters, and hands the longer parts to the other Serialize
 * functions. GetImageSize repeats the image layout as a sum and has to change with it.
 */
#include "baslet/fieldbus/ethercatslave.h"

#include "baslet/fieldbus/ethercatio.h"
#include "baslet/sysblock/sysblockio.h"
#include "platform/archive.h"

#include <algorithm>
#include <optional>

using sysblockio::LE;
using sysblockio::PadLE;

namespace {
constexpr quint32 kSlotMapping = 0xF050u << 16;
constexpr int kTailWords = 15;
// Bit 28 of an entry's second word: the length is in bytes, not bits. It falls on bit 12 of wMapA,
// which therefore has to be clear in entries to be written.
constexpr quint32 kEntryByteLength = 1u << 28;

void Text(CArchive& ar, QString& text) {
    if (ar.IsStoring())
        ar << text;
    else
        ar >> text;
}

// Unassigned PDOs are not in the image and count nothing. An assigned one with 3 entries takes 8 +
// 24 = 32 bytes.
quint32 PdoImageBytes(const QList<tagGroupPDO>& groups) {
    quint32 bytes = 0;
    for (const tagGroupPDO& group : groups)
        if (group.byAssigned)
            bytes += 8 + 8 * quint32(group.lstEntry.size());
    return bytes;
}

// The cycle a Sync mode gives, or none for the user-defined mode.
std::optional<quint32> CycleOfMode(quint8 mode, quint32 master) {
    switch (mode) {
    case 1:
        return master;
    case 2:
        return master * 2;
    case 3:
        // Whole microseconds: a master cycle of 125 gives 62.
        return master / 2;
    default:
        return std::nullopt;
    }
}

// The inverse of CycleOfMode, first match wins. With a master cycle of 1000, 2000 gives mode 2,
// 500 gives 3, and 700 gives 0, user-defined.
quint8 ModeOfCycle(quint32 cycle, quint32 master) {
    for (quint8 mode = 1; mode <= 3; ++mode)
        if (CycleOfMode(mode, master) == cycle)
            return mode;
    return 0;
}
} // namespace

// A user-defined cycle has no value to take over and stays as it is.
void tagEtherCATSlave::NormaliseSyncCycles(quint32 masterCycle) {
    dwSync0Cycle = CycleOfMode(bySync0Mode, masterCycle).value_or(dwSync0Cycle);
    dwSync1Cycle = CycleOfMode(bySync1Mode, masterCycle).value_or(dwSync1Cycle);
}

void tagEtherCATSlave::Serialize(CArchive& ar, int imageForm, quint32 masterCycle, int withTail) {
    const bool storing = ar.IsStoring();
    if (!imageForm) {
        Text(ar, strName);
        LE(ar, dwRevision);
        for (QString* text : {&strText1, &strText2, &strText3, &strText4, &strGroup})
            Text(ar, *text);
        LE(ar, bySync0Mode);
        LE(ar, bySync1Mode);
    }
    LE(ar, dwVendorId);
    LE(ar, dwProductCode);
    LE(ar, wDevFlags);
    // Bit 1 is inverted: it is set when the slave is not present. On reading, LE replaces the word
    // built here and the two members are taken from it.
    quint16 flags = quint16((bSlots ? 1 : 0) | (nPresent == 0 ? 2 : 0));
    LE(ar, flags);
    if (!storing) {
        bSlots = flags & 1;
        nPresent = (flags & 2) ? 0 : 1;
    }
    // On reading, bSlots has just come from the flags, so they must be decoded before this test.
    if (bSlots)
        SerializeSlots(ar);
    for (quint16* dc : {&wDc0, &wDc1, &wDc2, &wDc3})
        LE(ar, *dc);
    // Written cycles must agree with the modes, as an image reader has nothing but the cycles to
    // go by.
    if (storing)
        NormaliseSyncCycles(masterCycle);
    LE(ar, dwSync0Cycle);
    LE(ar, dwSync1Cycle);
    if (!storing && imageForm) {
        // The image carries no modes: they follow from the cycles.
        bySync0Mode = ModeOfCycle(dwSync0Cycle, masterCycle);
        bySync1Mode = ModeOfCycle(dwSync1Cycle, masterCycle);
    }
    LE(ar, dwSync0Shift);
    LE(ar, dwSync1Shift);
    LE(ar, wDc4);
    LE(ar, wDc5);
    SerializePdos(ar, imageForm);
    SerializeStartParams(ar);
    // Runs after slots, PDOs and start parameters have all been read.
    if (!storing)
        UpdateSlotStartParam();
    if (withTail) {
        // The image holds the revision only here; the project form has it near the start as well,
        // and this later value wins.
        LE(ar, dwRevision);
        for (int i = 0; i < kTailWords; ++i)
            PadLE<quint32>(ar);
    }
}

void tagEtherCATSlave::SerializeSlots(CArchive& ar) {
    for (int i = 0; i < 4; ++i)
        PadLE<quint32>(ar);
    LE(ar, wSlotA);
    LE(ar, wSlotB);
    quint8 fixed = bSlotFixed ? 1 : 0;
    quint8 byParam = bSlotCfgByParam ? 1 : 0;
    LE(ar, fixed);
    LE(ar, byParam);
    PadLE<quint16>(ar);
    if (ar.IsStoring()) {
        const quint32 n = quint32(adwSlotIdent.size());
        ar << n;
        // One word more than there are slots: word 0, then one for each slot. Without fixed slots
        // abySlotBits must hold n + 1 bytes, or the exception ends the writing midway.
        for (quint32 i = 0; i <= n; ++i) {
            quint32 low;
            if (bSlotFixed)
                low = i == 0 ? 0x10 : 0x20;
            else if (i < quint32(abySlotBits.size()))
                low = quint8(abySlotBits[qsizetype(i)]);
            else
                throw CInvalidArgException(
                    QStringLiteral("slot bits %1 of %2").arg(i).arg(abySlotBits.size()));
            // Sub-index in bits 8 and up, low byte below: word 2 of a fixed layout is 0xF0500220.
            ar << (kSlotMapping | i << 8 | low);
        }
        ar << quint32(0) << quint32(0);
        // The number of occupied slots; identity 0 counts as empty. The reader skips this word and
        // the two zeros before it.
        ar << quint32(
            std::count_if(adwSlotIdent.begin(), adwSlotIdent.end(), [](quint32 id) { return id != 0; }));
        for (quint32 ident : adwSlotIdent)
            ar << ident;
        return;
    }
    bSlotFixed = fixed;
    bSlotCfgByParam = byParam;
    const quint32 n = ar.Read<quint32>();
    // n + 1 mapping words and n identities are still to come. The sum is done in 64 bits so that a
    // huge n cannot wrap to a small one.
    ethercatio::CheckCount(ar, quint64(n) * 2 + 1, 4);
    QByteArray bits;
    for (quint32 i = 0; i <= n; ++i) {
        const quint32 value = ar.Read<quint32>();
        // Fixed slots have set low bytes, so these are read past and abySlotBits keeps its
        // content.
        if (!fixed)
            bits.append(char(value & 0xFF));
    }
    if (!fixed)
        abySlotBits = bits;
    for (int i = 0; i < 3; ++i)
        ar.Read<quint32>();
    adwSlotIdent.clear();
    for (quint32 i = 0; i < n; ++i)
        adwSlotIdent.append(ar.Read<quint32>());
}

void tagEtherCATSlave::SerializePdos(CArchive& ar, int imageForm) {
    if (ar.IsStoring()) {
        // The count has to leave out the same PDOs as the loop below, or the reader would lose its
        // place.
        auto counted = [&](const QList<tagGroupPDO>& groups) {
            return quint16(imageForm ? std::count_if(groups.begin(), groups.end(),
                                                     [](const tagGroupPDO& g) { return g.byAssigned != 0; })
                                     : groups.size());
        };
        ar << counted(arrRxPdo) << counted(arrTxPdo);
        for (const QList<tagGroupPDO>* groups : {&arrRxPdo, &arrTxPdo}) {
            for (const tagGroupPDO& group : *groups) {
                if (imageForm && !group.byAssigned)
                    continue;
                // The low byte differs by form: the image has 0xFF for fixed, the project bit 0
                // for assigned and bit 1 for fixed.
                const quint32 flags = imageForm ? (group.bFixed ? 0xFF : 0)
                                                : ((group.byAssigned ? 1 : 0) | (group.bFixed ? 2 : 0));
                ar << (quint32(group.wIndex) << 16 | quint32(group.bySub) << 8 | flags);
                ar << group.wSm << quint16(group.lstEntry.size());
                for (const tagStartParam& entry : group.lstEntry) {
                    // The length field has one byte, so from 256 bits on it counts bytes: 512 bits
                    // are stored as 64 with the flag. Whole bytes up to 2040 bits come back
                    // unchanged.
                    const bool bytes = entry.wBitSize >= 256;
                    const quint32 length = (bytes ? entry.wBitSize / 8 : entry.wBitSize) & 0xFF;
                    ar << (quint32(entry.wIndex) << 16 | quint32(entry.bySub) << 8 | length);
                    ar << (quint32(entry.wMapA) << 16 | entry.wMapB | (bytes ? kEntryByteLength : 0));
                }
            }
        }
        return;
    }
    const quint16 rxCount = ar.Read<quint16>();
    const quint16 txCount = ar.Read<quint16>();
    ethercatio::CheckCount(ar, quint64(rxCount) + txCount, 8);
    arrRxPdo.clear();
    arrTxPdo.clear();
    // Receive PDOs come first, then transmit PDOs, with nothing between them; the index alone
    // decides the list.
    for (int k = 0; k < rxCount + txCount; ++k) {
        tagGroupPDO group;
        const quint32 head = ar.Read<quint32>();
        group.wIndex = quint16(head >> 16);
        group.bySub = quint8(head >> 8);
        const quint8 flags = quint8(head);
        if (imageForm) {
            // Only assigned PDOs are in the image; its flags byte says fixed or not.
            group.byAssigned = 1;
            group.bFixed = flags == 0xFF ? 1 : 0;
        } else {
            group.byAssigned = flags & 1;
            group.bFixed = (flags & 2) ? 1 : 0;
        }
        group.wSm = ar.Read<quint16>();
        const quint16 entries = ar.Read<quint16>();
        ethercatio::CheckCount(ar, entries, 8);
        for (int j = 0; j < entries; ++j) {
            const quint32 word = ar.Read<quint32>();
            const quint32 map = ar.Read<quint32>();
            tagStartParam entry;
            entry.wIndex = quint16(word >> 16);
            entry.bySub = quint8(word >> 8);
            entry.wBitSize = quint16((word & 0xFF) * ((map & kEntryByteLength) ? 8 : 1));
            // Clears bits 12 to 14, so the byte-length flag does not end up in wMapA.
            entry.wMapA = quint16((map >> 16) & 0x8FFF);
            entry.wMapB = quint16(map);
            group.lstEntry.append(entry);
        }
        (k < rxCount ? arrRxPdo : arrTxPdo).append(group);
    }
}

void tagEtherCATSlave::SerializeStartParams(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << quint32(lstStartParam.size());
        for (tagStartParam& param : lstStartParam) {
            // Corrected in memory too. The value shares a byte with the bit length, so anything
            // above 1 would spill into it.
            if (param.byComplete > 1)
                param.byComplete = 0;
            // The length keeps bits 3 to 7, multiples of 8 up to 248: 16 bits with byComplete 1
            // give a low byte of 0x11.
            ar << (quint32(param.wIndex) << 16 | quint32(param.bySub) << 8 | (param.wBitSize & 0xF8) |
                   param.byComplete);
            ar << param.dwValue;
        }
        return;
    }
    const quint32 count = ar.Read<quint32>();
    ethercatio::CheckCount(ar, count, 8);
    lstStartParam.clear();
    for (quint32 i = 0; i < count; ++i) {
        const quint32 word = ar.Read<quint32>();
        tagStartParam param;
        param.wIndex = quint16(word >> 16);
        param.bySub = quint8(word >> 8);
        param.wBitSize = quint16(word & 0xF8);
        param.byComplete = quint8(word & 7) > 1 ? 0 : quint8(word & 7);
        param.dwValue = ar.Read<quint32>();
        lstStartParam.append(param);
    }
}

quint32 tagEtherCATSlave::GetImageSize() const {
    // 28 bytes of clock settings, 4 of PDO counts, 4 of parameter count and 64 of tail make 100.
    // The 12 bytes of identity and flags are in the next line, with 44 more for slots.
    quint32 bytes = 100 + 8 * quint32(lstStartParam.size());
    bytes += bSlots ? 56 + 8 * quint32(adwSlotIdent.size()) : 12;
    return bytes + PdoImageBytes(arrRxPdo) + PdoImageBytes(arrTxPdo);
}

// Sets the flag but does not clear it. An entry for object 0x6040, the CiA 402 control word, is
// enough, whether or not its PDO is assigned.
void tagEtherCATSlave::UpdateSupportAxis() {
    if (bAxisCapable)
        return;
    for (const tagGroupPDO& group : arrRxPdo)
        for (const tagStartParam& entry : group.lstEntry)
            if (entry.wIndex == 0x6040) {
                bAxisCapable = 1;
                return;
            }
}

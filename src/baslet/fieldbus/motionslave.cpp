/*
 * Reads and writes a motion slave's record through one sequence of big-endian fields: identity,
 * clock settings, two PDO group lists and start parameters. The fixed fields and counts share one
 * path for both directions, after which storing returns early and loading rebuilds the lists. The
 * order of the calls is the record's layout, so both branches must change together.
 */
#include "baslet/fieldbus/motionslave.h"

#include "baslet/fieldbus/ethercatio.h"
#include "baslet/sysblock/sysblockio.h"

using sysblockio::BE;
using sysblockio::PadBE;

namespace {
// One PDO group list: groups written with the assigned flag 0; entries with the low byte of their size.
void SerializeGroup(CArchive& ar, tagGroupPDO& group) {
    BE(ar, group.wIndex);
    BE(ar, group.bySub);
    // Storing writes this 0, while loading replaces it with the byte read. Either way it ends up
    // in the group, which is why the caller passes a copy when storing.
    quint8 assigned = 0;
    BE(ar, assigned);
    group.byAssigned = assigned;
    BE(ar, group.wSm);
    quint16 count = quint16(group.lstEntry.size());
    BE(ar, count);
    if (ar.IsLoading())
        ethercatio::CheckCount(ar, count, 8);
    for (quint16 i = 0; i < count; ++i) {
        tagStartParam read;
        // Storing works on the list's own entry; loading fills the temporary, which is appended
        // once complete.
        tagStartParam& entry = ar.IsStoring() ? group.lstEntry[i] : read;
        BE(ar, entry.wIndex);
        BE(ar, entry.bySub);
        // One byte holds the size, so only sizes up to 255 bits come back unchanged.
        quint8 size = quint8(entry.wBitSize);
        BE(ar, size);
        BE(ar, entry.wMapA);
        BE(ar, entry.wMapB);
        if (ar.IsLoading()) {
            entry.wBitSize = size;
            group.lstEntry.append(entry);
        }
    }
}
} // namespace

void tagMotionSlave::Serialize(CArchive& ar) {
    BE(ar, dwVendorId);
    BE(ar, dwProductCode);
    BE(ar, wDevFlags);
    PadBE<quint16>(ar);
    for (quint16* dc : {&wDc0, &wDc1, &wDc2, &wDc3})
        BE(ar, *dc);
    for (quint32* sync : {&dwSync0Cycle, &dwSync1Cycle, &dwSync0Shift, &dwSync1Shift})
        BE(ar, *sync);
    BE(ar, wDc4);
    BE(ar, wDc5);
    // Both counts stand before the first group, as the groups follow in one run without a
    // separator.
    quint16 countA = quint16(arrPdoA.size());
    quint16 countB = quint16(arrPdoB.size());
    BE(ar, countA);
    BE(ar, countB);
    if (ar.IsStoring()) {
        for (QList<tagGroupPDO>* groups : {&arrPdoA, &arrPdoB})
            for (tagGroupPDO& group : *groups) {
                tagGroupPDO written = group; // the assigned flag is not carried; the record keeps its own
                SerializeGroup(ar, written);
            }
        ar.WriteBE(quint16(lstStartParam.size()));
        for (const tagStartParam& param : lstStartParam) {
            ar.WriteBE(param.wIndex);
            ar.WriteBE(param.bySub);
            ar.WriteBE(quint8(param.wBitSize));
            ar.WriteBE(param.dwValue);
        }
        return;
    }
    ethercatio::CheckCount(ar, quint64(countA) + countB, 8);
    arrPdoA.clear();
    arrPdoB.clear();
    for (int k = 0; k < countA + countB; ++k) {
        tagGroupPDO group;
        // The position alone tells the lists apart: with countA 2 and countB 1, groups 0 and 1 go
        // to arrPdoA and group 2 to arrPdoB.
        SerializeGroup(ar, group);
        (k < countA ? arrPdoA : arrPdoB).append(group);
    }
    const quint16 params = ar.ReadBE<quint16>();
    // A start parameter takes 2 + 1 + 1 + 4 = 8 bytes, the size handed to the check.
    ethercatio::CheckCount(ar, params, 8);
    lstStartParam.clear();
    for (quint16 i = 0; i < params; ++i) {
        tagStartParam param;
        param.wIndex = ar.ReadBE<quint16>();
        param.bySub = ar.ReadBE<quint8>();
        param.wBitSize = ar.ReadBE<quint8>();
        param.dwValue = ar.ReadBE<quint32>();
        lstStartParam.append(param);
    }
}

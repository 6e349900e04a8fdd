/*
 * Fills an axis's output and input mapping words from a slave's assigned groups and tells whether
 * a given word is still among them. AutoMapAxis finds the module and index offset of the axis's
 * slot, then MapWords matches the entries with two fixed object tables. Filling and checking both
 * pack an entry with AxisMappingWord, so their words can be compared directly.
 */
#include "baslet/fieldbus/axismapping.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <array>

namespace {

// Row k of the tables is output word k and input word k.
constexpr std::array<quint16, 9> kOutputObjects{0x6040, 0x607A, 0x60FF, 0x6071, 0x6060,
                                                0x60B8, 0x607F, 0x6072, 0x60FE};
constexpr std::array<quint16, 12> kInputObjects{0x6041, 0x6064, 0x606C, 0x6077, 0x6061, 0x60B9,
                                                0x60BA, 0x60BC, 0x60BB, 0x60BD, 0x60FD, 0x603F};

// An empty module name accepts the groups of every module.
bool GroupCounts(const tagGroupPDO& group, const QString& module) {
    return group.byAssigned && (module.isEmpty() || group.strModule == module);
}

template <std::size_t N>
void MapWords(const QList<tagGroupPDO>& groups, const QString& module, int offset,
              const std::array<quint16, N>& objects, std::array<quint32, N>& words) {
    for (const tagGroupPDO& group : groups) {
        if (!GroupCounts(group, module))
            continue;
        for (const tagStartParam& entry : group.lstEntry) {
            for (std::size_t k = 0; k < N; ++k) {
                // The offset is taken off only for the comparison: with offset 0x1000, entry
                // 0x7040 matches 0x6040, but the stored word keeps 0x7040. Words without a match
                // keep their value, and a later match replaces an earlier one.
                if (int(entry.wIndex) - offset == int(objects[k])) {
                    words[k] = AxisMappingWord(entry);
                    break;
                }
            }
        }
    }
}

} // namespace

quint32 AxisMappingWord(const tagStartParam& entry) {
    // Index 0x6040, sub-index 0 and 16 bits give 0x60400010.
    return (quint32(entry.wIndex) << 16) | (quint32(entry.bySub) << 8) | (entry.wBitSize & 0xFFu);
}

bool IsMappingWordPresent(const QList<tagGroupPDO>& groups, quint32 word, const QString& module) {
    // An unmapped word needs no entry, so it counts as present.
    if (word == tagEtherCATAxis::kUnmapped)
        return true;
    for (const tagGroupPDO& group : groups) {
        if (!GroupCounts(group, module))
            continue;
        for (const tagStartParam& entry : group.lstEntry)
            if (AxisMappingWord(entry) == word)
                return true;
    }
    return false;
}

QString AxisSlotModule(const tagEtherCATSlave& slave, int slot) {
    if (!slave.bSlots || slot < 0 || slot >= slave.adwSlotIdent.size())
        return {};
    return slave.lstModules.GetModuleName(slave.adwSlotIdent[slot], slot);
}

void AutoMapAxis(const tagEtherCATSlave& slave, tagEtherCATAxis& axis) {
    // A slot number past the slave's list is treated like a slave without slots: offset 0 and no
    // module filter.
    const bool inSlot = slave.bSlots && axis.bySlot < slave.adwSlotIdent.size();
    const int offset = inSlot ? int(axis.bySlot) * int(slave.lstModules.wObjOffset) : 0;
    const QString module = inSlot ? AxisSlotModule(slave, axis.bySlot) : QString();
    MapWords(slave.arrRxPdo, module, offset, kOutputObjects, axis.dwOutMap);
    MapWords(slave.arrTxPdo, module, offset, kInputObjects, axis.dwInMap);
}

/*
 * Keeps the axes in step with the slave list and answers small questions about numbers and limits.
 * An axis names its slave by position, so a change in the list's order or length must renumber the
 * axes in the same call. Axes whose slave disappears go through Unbind.
 */
#include "baslet/fieldbus/ethercatsetting.h"

#include <algorithm>

void tagEtherCATAxis::Unbind() {
    wSlave = kNoSlave;
    bySlot = 0;
    dwOutMap.fill(kUnmapped);
    dwInMap.fill(kUnmapped);
}

int EtherCATSlaveLimit(quint16 motionSupport) {
    return (motionSupport & 8) != 0 ? 16 : 72;
}

quint16 tagEtherCATSetting::GetNextAxisId() const {
    // At most 64 passes over the axes; ids 0, 1 and 3 in use give 2.
    for (quint16 id = 0; id < 64; ++id)
        if (std::none_of(arrAxes.begin(), arrAxes.end(),
                         [&](const tagEtherCATAxis& a) { return a.wAxisId == id; }))
            return id;
    return 64;
}

bool tagEtherCATSetting::MoveSlave(int from, int& to) {
    const int count = int(arrSlaves.size());
    if (from < 0 || from >= count)
        return false;
    // The clamped target goes back to the caller, even when nothing moves.
    to = std::clamp(to, 0, count - 1);
    if (from == to)
        return false;
    arrSlaves.move(from, to);
    for (tagEtherCATAxis& axis : arrAxes) {
        if (axis.wSlave == tagEtherCATAxis::kNoSlave)
            continue;
        const int slave = axis.wSlave;
        // Moving 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2.
        if (slave == from)
            axis.wSlave = quint16(to);
        else if (from < to && slave > from && slave <= to)
            axis.wSlave = quint16(slave - 1);
        else if (to < from && slave >= to && slave < from)
            axis.wSlave = quint16(slave + 1);
    }
    return true;
}

void tagEtherCATSetting::RemoveSlaves(QList<int> indices) {
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    const int count = int(arrSlaves.size());
    indices.removeIf([count](int index) { return index < 0 || index >= count; });
    // From the end, so earlier indices stay valid.
    for (qsizetype i = indices.size() - 1; i >= 0; --i)
        arrSlaves.removeAt(indices[i]);
    for (tagEtherCATAxis& axis : arrAxes) {
        if (axis.wKind != AXIS_BUS || axis.wSlave == tagEtherCATAxis::kNoSlave)
            continue;
        if (indices.contains(axis.wSlave)) {
            axis.Unbind();
            continue;
        }
        // Counts removed slaves ahead of this one: removing 1 and 4 takes an axis from 3 to 2.
        // Needs the sorted, unique list.
        const auto before = std::lower_bound(indices.begin(), indices.end(), int(axis.wSlave));
        axis.wSlave = quint16(axis.wSlave - (before - indices.begin()));
    }
}

/*
 * Reads a slave's device description again, copies its identity into the slave and rebuilds both
 * PDO lists in the description's order, with the groups of filled slots behind it. The old lists
 * serve as the source of the assignments and entries to keep. Axis creation runs this
 * synchronisation first, so AutoMapAxis works on the refreshed lists, and gives up when no
 * description is found.
 */
#include "baslet/fieldbus/slavedescription.h"

#include "baslet/fieldbus/axismapping.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/ladder/drawsettings.h"

#include <algorithm>

namespace {

constexpr int kAxisLimit = 64;

// The description's groups of one direction followed by those of the slave's slot modules.
QList<tagGroupPDO> ExpectedGroups(const tagEtherCATCfg& description, const tagEtherCATSlave& slave,
                                  bool transmit) {
    QList<tagGroupPDO> groups = transmit ? description.arrTxPdo : description.arrRxPdo;
    if (!slave.bSlots)
        return groups;
    for (int slot = 0; slot < slave.adwSlotIdent.size(); ++slot) {
        tagEtherCATModule module;
        // An identity of 0 marks an empty slot. A module unknown to lstModules adds no groups, so
        // a group the slave holds for it counts as vanished.
        if (slave.adwSlotIdent[slot] &&
            slave.lstModules.GetModuleData(slave.adwSlotIdent[slot], slot, module))
            groups += transmit ? module.arrTxPdo : module.arrRxPdo;
    }
    return groups;
}

// Takes old by value because a matched group is erased from it: with index 0x1600 expected twice
// and held once, the first takes the kept group and the second is added unassigned.
QList<tagGroupPDO> FollowGroups(QList<tagGroupPDO> old, const QList<tagGroupPDO>& expected) {
    QList<tagGroupPDO> result;
    for (tagGroupPDO want : expected) {
        want.byAssigned = 0;
        const auto kept = std::find_if(old.begin(), old.end(),
                                       [&](const tagGroupPDO& group) { return group.wIndex == want.wIndex; });
        if (kept == old.end()) {
            result.append(want);
            continue;
        }
        kept->strModule = want.strModule;
        // An entry is recognised by index and subindex together; one the description does not name
        // keeps its texts.
        for (tagStartParam& entry : kept->lstEntry) {
            for (const tagStartParam& named : want.lstEntry)
                if (named.wIndex == entry.wIndex && named.bySub == entry.bySub) {
                    entry.strComment = named.strComment;
                    entry.strText = named.strText;
                    break;
                }
        }
        result.append(*kept);
        old.erase(kept);
    }
    return result;
}

// Accepts the numbers 0 to 63. At 64 it sets full and appends nothing, which ends the caller's
// slot loop.
void AddAxis(const tagEtherCATSlave& slave, tagEtherCATSetting& setting, int position, int slot, bool& full) {
    const quint16 id = setting.GetNextAxisId();
    if (id >= kAxisLimit) {
        full = true;
        return;
    }
    tagEtherCATAxis axis;
    axis.wAxisId = id;
    axis.wKind = AXIS_BUS;
    axis.wSlave = quint16(position);
    axis.bySlot = quint8(slot);
    AutoMapAxis(slave, axis);
    setting.arrAxes.append(axis);
}

} // namespace

int SyncSlaveWithDescription(tagEtherCATCfg& description, tagEtherCATSlave& slave, int reload,
                             const QString& libraryFolder) {
    // With reload 0 the description is used as the caller passed it.
    if (reload && (description.strText4.isEmpty() || description.strText4 != slave.strText4)) {
        tagEtherCATCfg fresh;
        static_cast<tagEtherCATSlaveInfo&>(fresh) = slave;
        description = fresh;
        // The lookup may find the device again under a new file name: only a match changes the slave.
        tagEtherCATSlave found = slave;
        // On failure the cleared strText4 makes the test below return 0 before the slave is
        // changed.
        if (LoadSlaveDescription(description, found, libraryFolder))
            slave.strText4 = found.strText4;
        else
            description.strText4.clear();
    }
    if (description.strText4.isEmpty())
        return 0;
    // The base-class assignment overwrites these two values of the slave, so they are saved and
    // put back.
    const qint32 present = slave.nPresent;
    const qint32 axis = slave.bAxisCapable;
    static_cast<tagEtherCATSlaveInfo&>(slave) = description;
    slave.nPresent = present;
    slave.bAxisCapable = axis;
    slave.arrRxPdo = FollowGroups(slave.arrRxPdo, ExpectedGroups(description, slave, false));
    slave.arrTxPdo = FollowGroups(slave.arrTxPdo, ExpectedGroups(description, slave, true));
    return 1;
}

void CreateSlaveAxes(tagEtherCATSlave& slave, tagEtherCATSetting& setting, int position,
                     const QString& libraryFolder) {
    if (g_SettingInt(QStringLiteral("NoCreateAxis"), 0) != 0 || !slave.bAxisCapable)
        return;
    tagEtherCATCfg description;
    if (!SyncSlaveWithDescription(description, slave, 1, libraryFolder))
        return;
    bool full = false;
    if (!slave.bSlots) {
        AddAxis(slave, setting, position, 0, full);
        return;
    }
    for (int slot = 0; slot < slave.adwSlotIdent.size() && !full; ++slot) {
        // A slot whose module has no known name gets no axis.
        if (slave.adwSlotIdent[slot] &&
            !slave.lstModules.GetModuleName(slave.adwSlotIdent[slot], slot).isEmpty())
            AddAxis(slave, setting, position, slot, full);
    }
}

quint32 OwnVendorId() {
    // A stored 0 counts as unset and gives the default, just as a missing key does.
    const int id = g_SettingInt(QStringLiteral("EtherCATVendorId"), 0);
    return id != 0 ? quint32(id) : kOwnVendorId;
}

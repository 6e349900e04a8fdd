/*
 * Works out what the axis and group panes may offer: devices, axis numbers, counter modes and
 * group members. The functions hold no state of their own and read the setting passed in;
 * ReplaceGroupMember is the one that writes to it. AxisDeviceChoices filters its candidates
 * through IsAxisDeviceFree and packs each device into one number. A clash between neighbouring
 * encoder channels is handled from both sides: the odd channel is withheld while the one below
 * counts two inputs, and OfferedCounterModes narrows the even channel once the next is in use.
 */
#include "ladrion/ethercat/axisrules.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "platform/formatter.h"

#include <algorithm>

bool IsGroupMemberKind(quint16 kind) {
    return kind == AXIS_BUS || kind == AXIS_PULSE;
}

bool IsAxisDeviceFree(const tagEtherCATSetting& setting, quint16 axisId, quint16 kind, quint16 index,
                      quint8 slot) {
    return std::none_of(setting.arrAxes.cbegin(), setting.arrAxes.cend(), [&](const tagEtherCATAxis& other) {
        // The axis's own record is skipped, so the device it drives now stays in its list.
        if (other.wAxisId == axisId || other.wKind != kind)
            return false;
        if (other.wSlave == index && other.bySlot == slot)
            return true;
        // An axis on even channel 2 in a two-input mode also takes channel 3, so 3 is refused; in
        // mode 5 it leaves 3 free.
        return kind == AXIS_ENCODER && index % 2 == 1 && other.wSlave == index - 1 &&
               other.dwCounterMode != kSingleInputCounterMode;
    });
}

QList<AxisDeviceChoice> AxisDeviceChoices(const tagEtherCATSetting* setting, const tagEtherCATAxis& axis) {
    QList<AxisDeviceChoice> choices{{g_language.GetString(u"210949"_qs), kNoDeviceData}};
    if (!setting)
        return choices;
    const auto free = [&](quint16 index, quint8 slot) {
        return IsAxisDeviceFree(*setting, axis.wAxisId, axis.wKind, index, slot);
    };
    switch (axis.wKind) {
    case AXIS_BUS:
        for (int s = 0; s < setting->arrSlaves.size(); ++s) {
            const tagEtherCATSlave& slave = setting->arrSlaves[s];
            if (!slave.bAxisCapable)
                continue;
            // A slave without slots is one device and is checked and stored with slot 0.
            if (!slave.bSlots) {
                if (free(quint16(s), 0))
                    choices.append({platform::FormatText(u"%d-%s"_qs, s, slave.DeviceName()), quint32(s)});
                continue;
            }
            // The slot must fit the eight bits of the free check and of bits 23-16 in the data.
            for (int slot = 0; slot < slave.adwSlotIdent.size() && slot <= 0xFF; ++slot) {
                const QString module = slave.lstModules.GetModuleName(slave.adwSlotIdent[slot], slot);
                // Slave 2 with slot 3 is packed as 0x00030002, so the chosen item has to be read
                // by its data, not by its row.
                if (slave.adwSlotIdent[slot] != 0 && !module.isEmpty() && free(quint16(s), quint8(slot)))
                    choices.append({platform::FormatText(u"%d-%s:%s"_qs, s, slave.DeviceName(), module),
                                    quint32(s) | quint32(slot) << 16});
            }
        }
        break;
    case AXIS_PULSE:
        for (quint16 pair = 0; pair < 4; ++pair)
            if (free(pair, 0))
                choices.append({platform::FormatText(u"Y%d/Y%d"_qs, 2 * pair, 2 * pair + 1), pair});
        break;
    case AXIS_ENCODER:
        for (quint16 channel = 0; channel < 8; ++channel)
            if (free(channel, 0))
                choices.append({platform::FormatText(g_language.GetString(u"210996"_qs), channel), channel});
        break;
    default:
        break;
    }
    return choices;
}

bool IsAxisNumberFree(const tagEtherCATSetting& setting, quint16 current, quint32 number) {
    // The number is compared at 32 bits, so 65537 is refused and cannot wrap round to 1.
    return number < quint32(kAxisNumberLimit) && number != current &&
           std::none_of(setting.arrAxes.cbegin(), setting.arrAxes.cend(),
                        [number](const tagEtherCATAxis& axis) { return axis.wAxisId == number; });
}

bool ReplaceGroupMember(tagEtherCATSetting& setting, quint16 oldId, quint32 value) {
    bool changed = false;
    for (tagEtherCATAxisGroup& group : setting.arrGroups)
        for (quint32& member : group.dwAxis)
            if (member == kGroupMemberBase + oldId) {
                member = value;
                changed = true;
            }
    return changed;
}

QList<quint32> OfferedCounterModes(quint16 channel, bool nextChannelUsed) {
    // kNoDeviceData is 0xFFFF, an odd number, so it is ruled out before the parity test; otherwise
    // an axis without a channel would get the single-input mode alone.
    if (channel != kNoDeviceData && (channel % 2 == 1 || nextChannelUsed))
        return {kSingleInputCounterMode};
    QList<quint32> modes;
    for (quint32 mode = 0; mode < quint32(kCounterModeCount); ++mode)
        modes.append(mode);
    return modes;
}

QString CounterInputsText(quint16 channel, quint32 mode) {
    if (channel == kNoDeviceData)
        return {};
    if (mode == kSingleInputCounterMode)
        return platform::FormatText(u"( X%o )"_qs, channel);
    return platform::FormatText(u"( X%o-A;X%o-B )"_qs, channel, channel + 1);
}

QList<quint32> GroupMemberChoices(const tagEtherCATSetting& setting, const tagEtherCATAxisGroup& group,
                                  int position) {
    QList<quint32> choices;
    for (const tagEtherCATAxis& axis : setting.arrAxes) {
        if (!IsGroupMemberKind(axis.wKind))
            continue;
        const quint32 member = kGroupMemberBase + axis.wAxisId;
        const bool placed =
            std::find(group.dwAxis.cbegin(), group.dwAxis.cend(), member) != group.dwAxis.cend();
        // The position's own axis stays in its list. With members 0x10001 and 0x10002, position 0
        // offers axis 1 and a free axis 3, but not axis 2. The position must be a valid index of
        // dwAxis.
        if (!placed || group.dwAxis[size_t(position)] == member)
            choices.append(member);
    }
    return choices;
}

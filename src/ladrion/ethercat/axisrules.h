#pragma once
// The rules the axis and group panes share, on the system block's records and without widgets: which
// device an axis may drive, which axis numbers are free, which counter modes a channel allows, and how
// group members follow their axes.

#include <QList>
#include <QString>

struct tagEtherCATAxis;
struct tagEtherCATAxisGroup;
struct tagEtherCATSetting;

// A group member names an axis as its number + this; 0 is an empty position.
inline constexpr quint32 kGroupMemberBase = 0x10000;
inline constexpr int kAxisNumberLimit = 64;
// The counter mode that counts the channel's own input alone; the others take the next channel too.
inline constexpr quint32 kSingleInputCounterMode = 5;
inline constexpr int kCounterModeCount = 6;
// A linked-device item without a device.
inline constexpr quint32 kNoDeviceData = 0xFFFF;

// Bus and pulse axes can be group members and have homing and profile pages; virtual and encoder axes
// cannot.
bool IsGroupMemberKind(quint16 kind);

// Whether the device (kind, index, slot) is free for the axis numbered axisId: no other axis of the kind
// drives it, and for an odd counter channel no other encoder axis counts two inputs from the channel below.
bool IsAxisDeviceFree(const tagEtherCATSetting& setting, quint16 axisId, quint16 kind, quint16 index,
                      quint8 slot);

struct AxisDeviceChoice {
    QString text;
    quint32 data; // index in bits 15-0, slot in bits 23-16; kNoDeviceData for none
};
// The linked-device list of the axis: none first, then every free device of its kind in list order (bus:
// the axis-capable slaves, each filled slot of a modular one; pulse: the output pairs; encoder: the
// channels). Only none without a setting.
QList<AxisDeviceChoice> AxisDeviceChoices(const tagEtherCATSetting* setting, const tagEtherCATAxis& axis);

// Whether the axis numbered current may take the number: below 64, another number, and no axis has it.
bool IsAxisNumberFree(const tagEtherCATSetting& setting, quint16 current, quint32 number);

// Every group member naming the axis old becomes value (the new number's member, or 0 to take it out);
// whether any changed.
bool ReplaceGroupMember(tagEtherCATSetting& setting, quint16 oldId, quint32 value);

// The counter modes a channel offers: on an odd channel, or an even one whose next channel another
// encoder axis uses, only the single-input mode; else all six (also without a channel).
QList<quint32> OfferedCounterModes(quint16 channel, bool nextChannelUsed);
// The inputs the counter reads, "( X3 )" or "( X6-A;X7-B )" (octal element numbers); empty without a
// channel.
QString CounterInputsText(quint16 channel, quint32 mode);

// The items of one member position of a group: the bus and pulse axes in list order, each as its number
// + kGroupMemberBase; an axis that holds another position of this group is left out.
QList<quint32> GroupMemberChoices(const tagEtherCATSetting& setting, const tagEtherCATAxisGroup& group,
                                  int position);

// The split words of an encoder axis keep a flag or selection in bits 31-16 and an input or value in
// bits 15-0; each control replaces its own half.
inline quint32 WithHighHalf(quint32 word, quint32 high) {
    return (high << 16) | (word & 0xFFFFu);
}
inline quint32 WithLowHalf(quint32 word, quint32 low) {
    return (word & 0xFFFF0000u) | (low & 0xFFFFu);
}

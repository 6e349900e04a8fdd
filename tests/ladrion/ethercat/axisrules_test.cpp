// The rules of the axis and group panes on records built in code: free devices, axis numbers, group
// members, counter modes and the split words.

#include "ladrion/ethercat/axisrules.h"

#include "baslet/fieldbus/ethercatsetting.h"

#include <gtest/gtest.h>

namespace {

// Checks free functions over hand-built setting records, so no pane or project has to be open.
// Axis() makes the records and Data() reduces a choice list to its data words. The offer tests
// pass one axis as the asker and expect the devices held by the other axes to be missing; the
// remaining tests cover renumbering, group words, counter modes and half-word edits. In the device
// lists 0xFFFF is the entry for no device and comes first.
tagEtherCATAxis Axis(quint16 id, quint16 kind, quint16 link, quint32 counterMode = 0) {
    tagEtherCATAxis axis;
    axis.wAxisId = id;
    axis.wKind = kind;
    axis.wSlave = link;
    axis.dwCounterMode = counterMode;
    return axis;
}

// Drops the display texts but keeps the order, so one comparison catches a missing, an extra and a
// misplaced device.
QList<quint32> Data(const QList<AxisDeviceChoice>& choices) {
    QList<quint32> data;
    for (const AxisDeviceChoice& choice : choices)
        data << choice.data;
    return data;
}

TEST(AxisRulesTest, PulsePairsAndCounterChannelsInUseAreNotOffered) {
    tagEtherCATSetting setting;
    // Axes 1 and 3 hold no device and act as plain askers. Axes 0, 2 and 4 occupy pulse pair 1,
    // channel 2 and channel 4.
    setting.arrAxes = {Axis(0, AXIS_PULSE, 1), Axis(1, AXIS_PULSE, kNoDeviceData),
                       Axis(2, AXIS_ENCODER, 2, 0), Axis(3, AXIS_ENCODER, kNoDeviceData),
                       Axis(4, AXIS_ENCODER, 4, kSingleInputCounterMode)};
    // Axis 1 is not offered the pair axis 0 drives; axis 0 keeps its own.
    EXPECT_EQ(Data(AxisDeviceChoices(&setting, setting.arrAxes[1])), (QList<quint32>{0xFFFF, 0, 2, 3}));
    EXPECT_EQ(Data(AxisDeviceChoices(&setting, setting.arrAxes[0])), (QList<quint32>{0xFFFF, 0, 1, 2, 3}));
    // Channel 2 counts two inputs and takes 3 too; channel 4 counts one and leaves 5 free.
    EXPECT_EQ(Data(AxisDeviceChoices(&setting, setting.arrAxes[3])), (QList<quint32>{0xFFFF, 0, 1, 5, 6, 7}));
    // No axis names channel 3, yet it is refused: axis 2 sits on channel 2 in mode 0 and needs the
    // next input as well.
    EXPECT_FALSE(IsAxisDeviceFree(setting, 3, AXIS_ENCODER, 3, 0));
    EXPECT_TRUE(IsAxisDeviceFree(setting, 3, AXIS_ENCODER, 5, 0));
    EXPECT_TRUE(IsAxisDeviceFree(setting, 2, AXIS_ENCODER, 3, 0)) << "an axis never blocks itself";
    // A pulse axis and an encoder axis on the same index do not meet.
    EXPECT_TRUE(IsAxisDeviceFree(setting, 1, AXIS_PULSE, 2, 0));
    // Virtual axes have no device; without a setting only none is offered.
    EXPECT_EQ(Data(AxisDeviceChoices(&setting, Axis(9, AXIS_VIRTUAL, kNoDeviceData))),
              QList<quint32>{0xFFFF});
    EXPECT_EQ(Data(AxisDeviceChoices(nullptr, setting.arrAxes[1])), QList<quint32>{0xFFFF});
    // Index 0 is the entry for no device, so index 1 is pulse pair 0, labelled by both of its
    // outputs.
    EXPECT_EQ(AxisDeviceChoices(&setting, setting.arrAxes[1])[1].text, u"Y0/Y1"_qs);
}

TEST(AxisRulesTest, BusAxesAreOfferedCapableSlavesAndTheFilledSlotsOfModularOnes) {
    tagEtherCATSetting setting;
    tagEtherCATSlave drive;
    drive.strGroup = u"Servo drives"_qs;
    drive.strText1 = u"LD2 servo drive"_qs;
    drive.bAxisCapable = 1;
    tagEtherCATSlave io;
    // The axis flag is left unset here, so index 1 is missing from the offer while the coupler
    // behind it keeps index 2.
    io.strGroup = u"IO"_qs;
    tagEtherCATSlave coupler;
    coupler.strGroup = u"Couplers"_qs;
    coupler.bAxisCapable = 1;
    coupler.bSlots = 1;
    tagEtherCATModule axisModule;
    // Slots name their module by this ident. The two 0x2001 entries below resolve to AX1, while
    // 0x9999 matches nothing and is shown as Unknown.
    axisModule.dwIdent = 0x2001;
    axisModule.strName = u"AX1"_qs;
    coupler.lstModules.arrModules = {axisModule};
    // Slot 1 is empty and slot 3 holds a module the description does not know.
    coupler.adwSlotIdent = {0x2001, 0, 0x2001, 0x9999};
    setting.arrSlaves = {drive, io, coupler};
    setting.arrAxes = {Axis(0, AXIS_BUS, kNoDeviceData), Axis(1, AXIS_BUS, 2)};
    // Slave and slot together count as the device in use: slot 2 is taken, but slots 0 and 3 of
    // the same coupler stay on offer.
    setting.arrAxes[1].bySlot = 2;

    const QList<AxisDeviceChoice> choices = AxisDeviceChoices(&setting, setting.arrAxes[0]);
    // No device, the drive, and the coupler's slots 0 and 3. The assertion stops the test before
    // the indexing below could run past a shorter list.
    ASSERT_EQ(choices.size(), 4);
    // By device name; a description without one by its group.
    EXPECT_EQ(choices[1].text, u"0-LD2 servo drive"_qs);
    EXPECT_EQ(choices[1].data, 0u);
    // The number behind the module name counts from 1, so slot 0 reads _1 and slot 3 reads _4.
    EXPECT_EQ(choices[2].text, u"2-Couplers:AX1_1"_qs);
    EXPECT_EQ(choices[2].data, 2u);
    EXPECT_EQ(choices[3].text, u"2-Couplers:Unknown_4"_qs);
    // The slave index is in the low half and the slot in the high half: slave 2, slot 3 gives
    // 0x30002. Slot 0 therefore looks the same as the bare slave index.
    EXPECT_EQ(choices[3].data, 2u | 3u << 16);
    // Slot 2 is the other axis's; that axis sees it.
    EXPECT_EQ(Data(AxisDeviceChoices(&setting, setting.arrAxes[1])),
              (QList<quint32>{0xFFFF, 0, 2, 2 | 2 << 16, 2 | 3 << 16}));
}

TEST(AxisRulesTest, NumbersAndGroupMembersFollowTheAxis) {
    tagEtherCATSetting setting;
    setting.arrAxes = {Axis(3, AXIS_PULSE, 0), Axis(4, AXIS_BUS, kNoDeviceData)};
    EXPECT_TRUE(IsAxisNumberFree(setting, 3, 5));
    EXPECT_TRUE(IsAxisNumberFree(setting, 3, 0));
    // Numbers run from 0 to 63; 64 is refused although no axis has it.
    EXPECT_TRUE(IsAxisNumberFree(setting, 3, 63));
    EXPECT_FALSE(IsAxisNumberFree(setting, 3, 64));
    EXPECT_FALSE(IsAxisNumberFree(setting, 3, 3)) << "its own number";
    EXPECT_FALSE(IsAxisNumberFree(setting, 3, 4)) << "another axis's";

    tagEtherCATAxisGroup first;
    // A member word is 0x10000 plus the axis number, which keeps axis 0 (0x10000) apart from an
    // empty position (0). Axis 3 is placed twice to show that replacing does not stop at the first
    // match.
    first.dwAxis = {0x10003, 0x10004, 0, 0, 0, 0, 0, 0x10003};
    tagEtherCATAxisGroup second;
    second.wGroupId = 1;
    second.dwAxis[2] = 0x10003;
    setting.arrGroups = {first, second};
    // The axis to look for is a plain number, but the replacement is the whole member word
    // including 0x10000. Both groups are changed in one call.
    EXPECT_TRUE(ReplaceGroupMember(setting, 3, 0x10005));
    EXPECT_EQ(setting.arrGroups[0].dwAxis,
              (std::array<quint32, 8>{0x10005, 0x10004, 0, 0, 0, 0, 0, 0x10005}));
    EXPECT_EQ(setting.arrGroups[1].dwAxis[2], 0x10005u);
    // A replacement of 0 empties the position. The result tells whether a member was found, hence
    // false for axis 9 below.
    EXPECT_TRUE(ReplaceGroupMember(setting, 4, 0));
    EXPECT_EQ(setting.arrGroups[0].dwAxis[1], 0u);
    EXPECT_FALSE(ReplaceGroupMember(setting, 9, 0));
}

TEST(AxisRulesTest, GroupPositionsOfferBusAndPulseAxesNotPlacedElsewhere) {
    tagEtherCATSetting setting;
    setting.arrAxes = {Axis(0, AXIS_BUS, 0), Axis(1, AXIS_PULSE, 0), Axis(2, AXIS_ENCODER, 0),
                       Axis(3, AXIS_VIRTUAL, kNoDeviceData)};
    tagEtherCATAxisGroup group;
    EXPECT_EQ(GroupMemberChoices(setting, group, 0), (QList<quint32>{0x10000, 0x10001}));
    group.dwAxis[0] = 0x10000;
    // Position 0 still lists its own member, otherwise its current choice would vanish from the
    // list. The other seven positions lose 0x10000.
    EXPECT_EQ(GroupMemberChoices(setting, group, 0), (QList<quint32>{0x10000, 0x10001}));
    for (int position = 1; position < 8; ++position)
        EXPECT_EQ(GroupMemberChoices(setting, group, position), QList<quint32>{0x10001}) << position;
}

TEST(AxisRulesTest, CounterModesAndInputsByChannel) {
    const QList<quint32> all{0, 1, 2, 3, 4, 5};
    EXPECT_EQ(OfferedCounterModes(kNoDeviceData, false), all);
    EXPECT_EQ(OfferedCounterModes(0, false), all);
    // Mode 5 needs a single input, as the X3 text below shows, so it is what remains for channel 0
    // once the flag is set.
    EXPECT_EQ(OfferedCounterModes(0, true), QList<quint32>{5});
    // Channel 3 is limited to mode 5 even without the flag. The two-input texts below start at the
    // even channels 0 and 6 and take the following input.
    EXPECT_EQ(OfferedCounterModes(3, false), QList<quint32>{5});
    EXPECT_EQ(CounterInputsText(3, 5), u"( X3 )"_qs);
    EXPECT_EQ(CounterInputsText(0, 0), u"( X0-A;X1-B )"_qs);
    EXPECT_EQ(CounterInputsText(6, 2), u"( X6-A;X7-B )"_qs);
    EXPECT_EQ(CounterInputsText(kNoDeviceData, 0), QString());
}

TEST(AxisRulesTest, SplitWordsKeepTheOtherHalf) {
    EXPECT_EQ(WithHighHalf(0x00020005, 1), 0x00010005u);
    EXPECT_EQ(WithLowHalf(0x00020005, 7), 0x00020007u);
    // The new half is cut to 16 bits, 0x12345 to 0x2345, so an oversized value cannot spill into
    // the high half.
    EXPECT_EQ(WithLowHalf(0xFFFF0000, 0x12345), 0xFFFF2345u);
}

} // namespace

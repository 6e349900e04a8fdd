// System block section 21: the EtherCAT master, slaves, axes and axis groups, with the layout gates.
#include "../sysblock/sysblockfixture.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/fieldbus/ethercatsetting.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Puts the system block in image mode (image version 0x0300) by writing an image.
void MakeImage(CSysBlockData& data) {
    // The file itself goes with the folder on return; what the tests use is the mode that
    // SaveZQMFile leaves in the object.
    QTemporaryDir dir;
    ASSERT_EQ(data.SaveZQMFile(dir.filePath(QStringLiteral("image")), 0x0300), 1);
}

// Gives the live setting, not a copy, so the tests also see what writing the section changes in
// it.
tagEtherCATSetting& Setting(CSysBlockData& data) {
    return data.GetSysBlockInfo()->EtherCATSetting;
}

// Pieces of one axis record as the section holds it.
const QByteArray kAxisHead = Hex("0000 0000 ffff 00 00");
const QByteArray kAllMapped = Hex("ffffffff").repeated(22); // nine outputs, the marker word, twelve inputs
const QByteArray kPulses = Hex("10270000 0000803f");
const QByteArray kGearFloats = Hex("0000803f 0000803f") + QByteArray(16, '\0');
const QByteArray kGearWords = Hex("0300 0200"); // 3 : 2 as the oldest layout stores it
const QByteArray kAxisMiddle = Hex("00 00 00 00 00 00 00 00"
                                   "00000000 00007a44"
                                   "00007a44 0000c842 00007a44 00401c46 0000fa43"
                                   "000000000101 2200 00002041 0000c842 00000040 8813 8813");
const QByteArray kNoName = QByteArray(32 + 64, '\0');
// The parts add up to 284 bytes: 8 for the head, 88 for the mapping words, 8 for the pulses, 24
// for the gear floats, 60 for the middle and 96 for the names. The axis name therefore starts at
// byte 188 of the record, an offset used below.
const QByteArray kDefaultAxis = kAxisHead + kAllMapped + kPulses + kGearFloats + kAxisMiddle + kNoName;
const QByteArray kNoGroups = Hex("0000 0000 00000000");
// These 80 bytes follow the axis record in the project form only; the image form has none of them.
const QByteArray kConvert =
    Hex("0000000000408f40 00000000004ced40 00000000 00000000 000000000000f03f 000000000000f03f"
        "0000000000005940 0000000000005940 0000000000409f40 0000000000409f40 000000000040af40");

// Writing can change data as well as return bytes: slaves past the model limit are cut in the
// object itself.
QByteArray Section(CSysBlockData& data, int withAxes = 1) {
    return Written([&](CArchive& ar) { data.SerializeEtherCATSetting(ar, withAxes); });
}
} // namespace

TEST(EtherCATSection, EmptyImageAndProjectForm) {
    SysBlockModel model({{"MotionSupport", 1}});
    CSysBlockData project(&model.hub);
    // The size counts 16-bit words after the first six bytes: 24 bytes make 12. The image form
    // writes it high byte first as 0000000c, while the project form leaves the field zero.
    EXPECT_EQ(project.GetEtherCATSettingSize(), 12u);
    EXPECT_EQ(Section(project), Hex("0016 00000000 00000000 e8030000 3200 0000 0000 0000") + kNoGroups);
    CSysBlockData image(&model.hub);
    MakeImage(image);
    EXPECT_EQ(Section(image), Hex("0016 0000000c 00000000 e8030000 3200 0000 0000 0000") + kNoGroups);
}

TEST(EtherCATSection, NothingWithoutHubOrMotionCapability) {
    SysBlockModel model;
    CSysBlockData noMotion(&model.hub);
    CSysBlockData noHub;
    EXPECT_TRUE(Section(noMotion).isEmpty());
    EXPECT_TRUE(Section(noHub).isEmpty());
}

TEST(EtherCATSection, OptionsByteFollowsTheOnlineAndMotionCapabilities) {
    const struct {
        quint32 motion, online;
        char expected;
    } cases[] = {{1, 0, 0x00}, {1, 1, 0x06}, {3, 1, 0x07}};
    // The stored options are 7 in every case. OnlineNew lets the bits 0x06 through and
    // MotionSupport 3 adds 0x01, which gives the results 0x00, 0x06 and 0x07.
    for (const auto& c : cases) {
        SysBlockModel model({{"MotionSupport", c.motion}, {"OnlineNew", c.online}});
        CSysBlockData data(&model.hub);
        Setting(data).byOptions = 7;
        EXPECT_EQ(Section(data).at(9), c.expected) << c.motion << " " << c.online;
        // The mask applies to the written byte only; the options in the setting are kept.
        EXPECT_EQ(Setting(data).byOptions, 7);
    }
}

TEST(EtherCATSection, AxisRecordAndConversion) {
    SysBlockModel model({{"MotionSupport", 1}});
    CSysBlockData data(&model.hub);
    Setting(data).arrAxes = {tagEtherCATAxis()};
    const QByteArray project = Section(data);
    ASSERT_EQ(kConvert.size(), 80);
    EXPECT_EQ(project.mid(18), Hex("0100 0000") + kDefaultAxis + kConvert + kNoGroups);

    Setting(data).arrAxes[0].strName = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    CSysBlockData image(&model.hub);
    *image.GetSysBlockInfo() = *data.GetSysBlockInfo();
    MakeImage(image);
    const QByteArray bytes = Section(image);
    // The 24 bytes of an empty section and one record of 284 make 308 bytes, or 154 words.
    EXPECT_EQ(image.GetEtherCATSettingSize(), (24u + 284u) / 2);
    // The name field has 32 bytes, room for 16 UTF-16 units, so the 20 letters are cut after P and
    // no terminator follows. The record starts at byte 22, behind 18 bytes of section head and 4
    // for the axis count.
    const QByteArray name = QStringLiteral("ABCDEFGHIJKLMNOP").toLatin1();
    QByteArray units;
    for (char ch : name)
        units += QByteArray(1, ch) + '\0';
    EXPECT_EQ(bytes.mid(22 + 188, 32), units);
    EXPECT_EQ(bytes.size(), 6 + 24 + 284);
}

TEST(EtherCATSection, PulseAndEncoderWordsReadBackWithTheirDefaults) {
    SysBlockModel model({{"MotionSupport", 1}});
    CSysBlockData data(&model.hub);
    // The writer stores these values as they stand, and the reader puts in the defaults: all ones
    // in the four inputs become 0, 0, 1 and 2, output mode 5 becomes 0 and the compare width 1. Of
    // the first probe, 0x80FF0003, the reader clears bits 16 to 23, which leaves 0x80000003.
    tagEtherCATAxis pulse;
    pulse.wKind = AXIS_PULSE;
    pulse.dwPulseInput = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    pulse.dwProbe = {0x80FF0003, 0xFFFFFFFF};
    pulse.dwPulseOutMode = 5;
    pulse.dwCompareWidth = 0xFFFFFFFF;
    tagEtherCATAxis encoder;
    encoder.wKind = AXIS_ENCODER;
    encoder.dwCounterPreset = 0xFFFFFFFF;
    encoder.dwCounterMode = 2;
    Setting(data).arrAxes = {pulse, encoder};
    const QByteArray bytes = Section(data);
    // kind 1: Z, origin, positive, negative limit, probes, pulse mode, compare output and width
    EXPECT_EQ(bytes.mid(30, 36),
              Hex("ffffffff ffffffff ffffffff ffffffff 0300ff80 ffffffff 05000000 00000000 ffffffff"));
    CSysBlockData back(&model.hub);
    ReadFrom(bytes, [&](CArchive& ar) { back.SerializeEtherCATSetting(ar, 1); });
    const tagEtherCATAxis& p = Setting(back).arrAxes.at(0);
    EXPECT_EQ(p.dwPulseInput, (std::array<quint32, 4>{0, 0, 1, 2}));
    EXPECT_EQ(p.dwProbe, (std::array<quint32, 2>{0x80000003, 0}));
    EXPECT_EQ(p.dwPulseOutMode, 0u);
    EXPECT_EQ(p.dwCompareWidth, 1u);
    // The nine pulse words lie where a bus axis has its output mapping, so the reader must go by
    // the kind and leave dwOutMap at its defaults.
    EXPECT_EQ(p.dwOutMap, tagEtherCATAxis().dwOutMap);
    const tagEtherCATAxis& e = Setting(back).arrAxes.at(1);
    EXPECT_EQ(e.dwCounterMode, 2u);
    EXPECT_EQ(e.dwCounterPreset, 0u);
}

TEST(EtherCATSection, GroupsAndTheirMask) {
    SysBlockModel model({{"MotionSupport", 1}});
    CSysBlockData data(&model.hub);
    tagEtherCATAxisGroup g0, g2;
    g2.wGroupId = 2;
    g2.dwAxis[0] = 0x10003;
    g2.wStopMode = 1;
    Setting(data).arrGroups = {g0, g2};
    const QByteArray groups = Written([&](CArchive& ar) { data.SerializeEtherCATAxisGroup(ar); });
    ASSERT_EQ(groups.size(), 8 + 2 * 84);
    // The second word is a bit mask of the group ids: 0 and 2 give 1 + 4 = 5. Each record takes 84
    // bytes, so the second one starts at 8 + 84 = 92.
    EXPECT_EQ(groups.left(8), Hex("0200 0500 00000000"));
    EXPECT_EQ(groups.mid(92, 50),
              Hex("0200 0000 03000100") + QByteArray(28, '\0') + Hex("00007a44 00401c46 0000fa43 0100"));
    CSysBlockData back(&model.hub);
    ReadFrom(Section(data), [&](CArchive& ar) { back.SerializeEtherCATSetting(ar, 1); });
    EXPECT_EQ(Setting(back).arrGroups, Setting(data).arrGroups);
}

TEST(EtherCATSection, OlderDocumentLayouts) {
    SysBlockModel model({{"MotionSupport", 1}});
    // Version 107 has a 16-bit length field and ends the axis before the names and the conversion;
    // version 111 has the 32-bit field and both of these. In either one the gear is two words, 3
    // and 2, which come back as floats.
    const QByteArray head32 = Hex("0016 00000000 01000000 d0070000 3200 0000");
    const QByteArray head16 = Hex("0016 0000 01000000 d0070000 3200 0000");
    const QByteArray axisCount = Hex("0100 0000");
    const QByteArray oldAxis = kAxisHead + kAllMapped + kPulses + kGearWords + kAxisMiddle;
    const QByteArray namedAxis = kAxisHead + kAllMapped + kPulses + kGearWords + kAxisMiddle +
                                 Hex("4100 4200") + QByteArray(28 + 64, '\0');
    const struct {
        quint16 version;
        QByteArray bytes;
        QString name;
    } cases[] = {{107, head16 + axisCount + oldAxis + kNoGroups, QString()},
                 {111, head32 + axisCount + namedAxis + kConvert + kNoGroups, QStringLiteral("AB")}};
    for (const auto& c : cases) {
        CSysBlockData data(&model.hub);
        // The version selects the layout, so it has to be set before the bytes are read.
        data.SetProductVersion(c.version);
        ReadFrom(c.bytes, [&](CArchive& ar) { data.SerializeEtherCATSetting(ar, 1); });
        EXPECT_EQ(Setting(data).byEnable, 1) << c.version;
        EXPECT_EQ(Setting(data).dwCycle, 2000u);
        ASSERT_EQ(Setting(data).arrAxes.size(), 1);
        EXPECT_EQ(Setting(data).arrAxes[0].fGearNum, 3.0f);
        EXPECT_EQ(Setting(data).arrAxes[0].fGearDen, 2.0f);
        EXPECT_EQ(Setting(data).arrAxes[0].strName, c.name);
        // This value lies behind the gear, so it comes out right only if the gear was read as 4
        // bytes and not as the 24 of the current layout.
        EXPECT_EQ(Setting(data).arrAxes[0].fMaxAcc, 10000.0f);
    }
}

TEST(EtherCATSection, SlavesPastTheModelLimitAreCutWithAWarning) {
    // The warning takes its text from the language table, so a known one is put in. The error
    // center is a shared instance, which is why its messages are cleared both before and after.
    g_language.SetString(QStringLiteral("W2101"), QStringLiteral("%d slaves, %d taken"));
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_GENERAL);
    SysBlockModel model({{"MotionSupport", 8}});
    CSysBlockData data(&model.hub);
    tagEtherCATSetting& s = Setting(data);
    for (int i = 0; i < 20; ++i) {
        tagEtherCATSlave slave;
        slave.dwProductCode = quint32(i);
        s.arrSlaves.append(slave);
    }
    // With 16 slaves taken the valid indexes are 0 to 15: 3 stays, 16 is the first one past the
    // end and 19 is the last slave.
    for (quint16 slave : {3, 16, 19}) {
        tagEtherCATAxis axis;
        axis.wAxisId = slave;
        axis.wSlave = slave;
        axis.dwOutMap[0] = 0x60400010;
        s.arrAxes.append(axis);
    }
    // A comparison works on copies: nothing is cut and nobody is warned.
    CSysBlockData same(&model.hub);
    *same.GetSysBlockInfo() = *data.GetSysBlockInfo();
    EXPECT_EQ(data.CompareData(same, 16), 1);
    EXPECT_EQ(s.arrSlaves.size(), 20);
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(ERROR_PAGE_GENERAL), 0);

    const QByteArray bytes = Section(data);
    // The cut is made in the object's own list. Axes bound to a cut slave remain but lose the
    // slave and the mapping, so that no index points past the list.
    EXPECT_EQ(s.arrSlaves.size(), 16);
    EXPECT_EQ(s.arrAxes[0].wSlave, 3);
    for (int i : {1, 2}) {
        EXPECT_EQ(s.arrAxes[i].wSlave, tagEtherCATAxis::kNoSlave);
        EXPECT_EQ(s.arrAxes[i].wKind, AXIS_BUS);
        EXPECT_EQ(s.arrAxes[i].dwOutMap[0], tagEtherCATAxis::kUnmapped);
    }
    tagErrorMessage warning;
    ASSERT_TRUE(CErrorCenter::Instance()->GetStoredMessage(0, ERROR_PAGE_GENERAL, warning));
    EXPECT_EQ(warning.strMessage, QStringLiteral("20 slaves, 16 taken"));
    EXPECT_EQ(warning.nType, ERROR_TYPE_WARNING);

    CSysBlockData back(&model.hub);
    ReadFrom(bytes, [&](CArchive& ar) { back.SerializeEtherCATSetting(ar, 1); });
    EXPECT_EQ(Setting(back).arrSlaves.size(), 16);
    EXPECT_EQ(Setting(back).arrSlaves[3].bAxisCapable, 1); // the kind-0 axis bound to it
    EXPECT_EQ(Setting(back).arrSlaves[4].bAxisCapable, 0);
    CErrorCenter::Instance()->ClearMessage(ERROR_PAGE_GENERAL);
}

TEST(EtherCATSection, PulseOnlyModelTurnsBusAxesIntoPulseAxes) {
    SysBlockModel model({{"MotionSupport", 4}});
    CSysBlockData data(&model.hub);
    tagEtherCATSetting& s = Setting(data);
    s.byEnable = 1;
    s.wSyncOffset = 20;
    s.arrSlaves.append(tagEtherCATSlave());
    tagEtherCATAxis bus;
    bus.wSlave = 0;
    tagEtherCATAxis encoder;
    encoder.wKind = AXIS_ENCODER;
    s.arrAxes = {bus, encoder};
    // Called for its effect on the setting; the bytes are not used. A model without bus axes drops
    // the slaves, switches the master off and puts the sync offset back to 50, while the encoder
    // axis stays as it is.
    Section(data);
    EXPECT_TRUE(s.arrSlaves.isEmpty());
    EXPECT_EQ(s.byEnable, 0);
    EXPECT_EQ(s.wSyncOffset, 50);
    EXPECT_EQ(s.arrAxes[0].wKind, AXIS_PULSE);
    EXPECT_EQ(s.arrAxes[0].wSlave, tagEtherCATAxis::kNoSlave);
    EXPECT_EQ(s.arrAxes[1].wKind, AXIS_ENCODER);
}

TEST(EtherCATSection, WholeSystemBlockRoundTripWithSlavesAndAxes) {
    SysBlockModel model({{"MotionSupport", 1}});
    CSysBlockData data(&model.hub);
    tagEtherCATSlave slave;
    slave.dwVendorId = 2;
    slave.strText4 = QStringLiteral("drive.xml");
    tagGroupPDO pdo;
    pdo.wIndex = 0x1600;
    pdo.byAssigned = 1;
    slave.arrRxPdo = {pdo};
    Setting(data).arrSlaves = {slave};
    tagEtherCATAxis axis;
    axis.wSlave = 0;
    axis.strName = QStringLiteral("X");
    // The jerk belongs to the conversion, which the image does not carry, so the full comparison
    // is made on the project file and the image is checked by single fields.
    axis.convert.dJerk = 12.5;
    Setting(data).arrAxes = {axis};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys"));
    ASSERT_EQ(data.SaveFile(path), 1);
    CSysBlockData back(&model.hub);
    ASSERT_EQ(back.LoadFile(path), 1);
    // Reading derives this flag for a slave that a bus axis is bound to, so the original has to
    // get it before the two settings can be equal.
    Setting(data).arrSlaves[0].bAxisCapable = 1;
    EXPECT_EQ(Setting(back), Setting(data));

    ASSERT_EQ(data.SaveZQMFile(path, 0x0300), 1);
    CSysBlockData image(&model.hub);
    ASSERT_EQ(image.LoadZQMFile(path), 1);
    EXPECT_EQ(Setting(image).arrSlaves[0].dwVendorId, 2u);
    EXPECT_EQ(Setting(image).arrAxes[0].strName, QStringLiteral("X"));
}

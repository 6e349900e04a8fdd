// System block section 19: the CANopen configuration in the form the model's CAN port takes.
#include "../sysblock/sysblockfixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Writes the CANopen section and reads it back, once through a whole system file and otherwise
// through the archive alone. The CanOnMain value of the model picks the form: 2 stores
// CanopenData, 1 stores the older CanopenSetting with its module, and a model without the value
// stores nothing. The reader must use a model with the same setting as the writer, which is why
// both data objects share one hub.
tagCanSlave SlaveWithSdo(quint8 node) {
    tagCanSlave slave;
    slave.byNodeId = node;
    tagCanSdo sdo;
    // Sub-index 2 of the identity object holds the product code. The slave's own field is left
    // unset, so the 0x77 found after loading comes from this entry.
    sdo.wIndex = 0x1018;
    sdo.bySubIndex = 2;
    sdo.dwValue = 0x77;
    sdo.wBits = 32;
    slave.arrSdo.push_back(sdo);
    return slave;
}
} // namespace

TEST(CanopenSection, FileRoundTripLeavesTheFollowingSectionsAligned) {
    SysBlockModel model({{"CanOnMain", 2}, {"CamNumSupport", 4}});
    CSysBlockData data(&model.hub);
    CanopenData& can = data.GetSysBlockInfo()->CanopenData;
    can.byProtocol = 2;
    can.lstSlaves = {SlaveWithSdo(3)}; // an odd block size: the image ends with its pad byte
    // A value stored behind the CANopen section: if the pad byte were not consumed on loading,
    // what follows would be read one byte off.
    data.GetSysBlockInfo()->CamSetting[0].wId = 21;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("system.sys"));
    ASSERT_EQ(data.SaveFile(path), 1);

    CSysBlockData back(&model.hub);
    ASSERT_EQ(back.LoadFile(path), 1);
    ASSERT_EQ(back.GetSysBlockInfo()->CanopenData.lstSlaves.size(), 1u);
    EXPECT_EQ(back.GetSysBlockInfo()->CanopenData.lstSlaves[0].dwProductCode, 0x77u);
    EXPECT_EQ(data.CompareData(back, 12), 1);
    EXPECT_EQ(data.CompareData(back, 8), 1);
    // Changes a single field to prove that comparison 12 really looks inside the slaves and did
    // not return 1 for lack of checking.
    back.GetSysBlockInfo()->CanopenData.lstSlaves[0].wGuardTime = 1;
    EXPECT_EQ(data.CompareData(back, 12), 0);
}

TEST(CanopenSection, ImageStoppedAtAWrongMarkerFailsTheSection) {
    SysBlockModel model({{"CanOnMain", 2}});
    CSysBlockData data(&model.hub);
    data.GetSysBlockInfo()->CanopenData.byProtocol = 2;
    data.GetSysBlockInfo()->CanopenData.lstSlaves = {SlaveWithSdo(3)};
    QByteArray bytes = Written([&](CArchive& ar) { data.SerializeCanopenSetting(ar); });
    // Spoils the first byte of a marker inside the image, so that reading stops part way with one
    // slave already taken in.
    bytes[bytes.indexOf(Hex("E303"))] = char(0xE5);
    CSysBlockData back(&model.hub);
    EXPECT_THROW(ReadFrom(bytes, [&](CArchive& ar) { back.SerializeCanopenSetting(ar); }), CArchiveException);
    EXPECT_EQ(back.GetSysBlockInfo()->CanopenData.lstSlaves.size(), 1u); // what was read stays
}

TEST(CanopenSection, OlderModuleFormAndModelsWithoutCan) {
    SysBlockModel model({{"CanOnMain", 1}});
    CSysBlockData data(&model.hub);
    tagCanopenSetting& setting = data.GetSysBlockInfo()->CanopenSetting;
    // A value with two different bytes shows the byte order: it appears as 0102 in the lead below,
    // high byte first.
    setting.module.wMasterParam2 = 0x0102;
    auto slave = std::make_unique<tagSLAVEINFO>();
    slave->byNodeId = 9;
    setting.module.lstSlaves.push_back(std::move(slave));
    const QByteArray bytes = Written([&](CArchive& ar) { data.SerializeCanopenSetting(ar); });
    // version, has-SDO flag, option byte, six zeros, protocol, station, the byte, baud, heartbeat,
    // SYNC period, transmit and receive mapping starts, then the module itself.
    const QByteArray lead = Hex("0014"
                                "00"
                                "01"
                                "000000000000"
                                "00"
                                "01"
                                "00"
                                "06"
                                "0000000A"
                                "0102"
                                "1B58"
                                "1CE8");
    EXPECT_EQ(bytes.left(lead.size()), lead);
    // What follows the lead must be exactly as long as GetConfigLen says, so that function has to
    // change together with the fields the module writes.
    EXPECT_EQ(bytes.size() - lead.size(), setting.module.GetConfigLen());

    CSysBlockData back(&model.hub);
    // A slave already present in the target must be replaced by the loaded one; if reading only
    // appended, the list would hold two.
    back.GetSysBlockInfo()->CanopenSetting.module.lstSlaves.push_back(std::make_unique<tagSLAVEINFO>());
    ReadFrom(bytes, [&](CArchive& ar) {
        back.SerializeCanopenSetting(ar);
        // Bytes left over here would be taken for the start of the next section in a full file.
        EXPECT_EQ(ar.GetRemainingBytes(), 0);
    });
    const CCommCanOpen& module = back.GetSysBlockInfo()->CanopenSetting.module;
    ASSERT_EQ(module.lstSlaves.size(), 1u);
    EXPECT_EQ(module.lstSlaves[0]->byNodeId, 9);
    EXPECT_EQ(module.wMasterParam2, 0x0102);

    SysBlockModel none;
    CSysBlockData plain(&none.hub);
    EXPECT_TRUE(Written([&](CArchive& ar) { plain.SerializeCanopenSetting(ar); }).isEmpty());
}

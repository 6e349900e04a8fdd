// The system block object: model defaults, element addresses, sections, files and comparison.
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "sysblockfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The model database describes one module, and fills its records.
void Describe(SysBlockModel& model, const QString& name, quint16 id, int kind, int channels) {
    FakeModule described;
    described.strName = name;
    described.wId = id;
    described.nType = kind;
    described.nCount = channels;
    // Calls add up: each one appends another module to what the fake database returns.
    model.factory.specModal.modules.append(described);
    model.factory.specModal.nLoadResult = 1;
}
} // namespace

// Initialize gives 0 both without a hub and with a hub that has no hardware set. The block still
// holds its defaults after the failure, here a first battery pair starting at 500.
TEST(CSysBlockData, InitializeNeedsOwnerAndHardware) {
    CSysBlockData bare;
    EXPECT_EQ(bare.Initialize(1), 0);
    EXPECT_EQ(bare.GetSysBlockInfo()->BatteryInfo.pairs[0].wStart, 500);
    CDataManageCenter hub;
    CSysBlockData noHardware(&hub);
    EXPECT_EQ(noHardware.Initialize(1), 0);
}

TEST(CSysBlockData, SaveAreaAndFilterModesAndPortZeroFallback) {
    // No Initialize call is made here: constructing the block with the hub is enough to apply the
    // model's words. The model is passed by address, so it is declared before the block and
    // outlives it.
    SysBlockModel m14({{"SaveAreaMode", 4}, {"FilterMode", 1}, {"Com0SupportCPPP", 1}});
    CSysBlockData a(&m14.hub);
    const auto& p = a.GetSysBlockInfo()->BatteryInfo.pairs;
    EXPECT_EQ(p[tagBatterySaveElemAddr::M1], (tagSavePair{1280, 200}));
    EXPECT_EQ(p[tagBatterySaveElemAddr::D1], (tagSavePair{5120, 140}));
    EXPECT_EQ(a.GetSysBlockInfo()->NumberFilter.byConst2, 8);
    EXPECT_EQ(a.GetSysBlockInfo()->PortSetting.port0.nProtocol, 0);

    SysBlockModel m2({{"SaveAreaMode", 2}, {"FilterMode", 103}});
    CSysBlockData b(&m2.hub);
    const auto& q = b.GetSysBlockInfo()->BatteryInfo.pairs;
    // Mode 2 empties each group by setting its count to 0 but keeps the start addresses, as C2 at
    // 200 shows.
    for (int g = 0; g < tagBatterySaveElemAddr::GROUPS; ++g)
        EXPECT_EQ(q[size_t(g)].wCount, 0);
    EXPECT_EQ(q[tagBatterySaveElemAddr::C2].wStart, 200);
    EXPECT_EQ(b.GetSysBlockInfo()->NumberFilter3.wConst[0], 0);
    // This model lacks Com0SupportCPPP, so port 0 falls back to protocol 2 with the Modbus values
    // below; with the word set, the first model left it at 0.
    EXPECT_EQ(b.GetSysBlockInfo()->PortSetting.port0.nProtocol, 2);
    EXPECT_EQ(b.GetSysBlockInfo()->PortSetting.port0.modbus.w[0], 0x4000);
    EXPECT_EQ(b.GetSysBlockInfo()->PortSetting.port0.modbus.wPort, 9);
}

TEST(CSysBlockData, BatterySaveSizeCountsSingleAndDoubleCounters) {
    CSysBlockData data;
    auto& p = data.GetSysBlockInfo()->BatteryInfo.pairs;
    // Clears the default ranges so that only the one set next adds to the size.
    p.fill(tagSavePair{});
    // The range covers counters 190 to 209 and crosses 200, where counters become double words: 10
    // x 1 + 10 x 2 = 30 words, plus 1 for the bits, 31 in all.
    p[tagBatterySaveElemAddr::C1] = {190, 20};
    // 20 bits (integer division by 16 gives 1) and 10 single plus 10 double words.
    EXPECT_EQ(data.GetBatterySaveSize(), 30u + 20u / 16u);
}

TEST(CSysBlockData, PortBlockReadKeepsProtocolOfPortsOneAndTwo) {
    CSysBlockData data;
    data.GetSysBlockInfo()->PortSetting.port1.nProtocol = 2;
    // A program-type setting leaves the protocol already chosen for port 1 alone, so 2 stays. The
    // NN type further down does replace it, with 3.
    data.SetPorttypeByCurSetting(1, tagSerialPortSetting(10, PORT_TYPE_PROGRAM));
    EXPECT_EQ(data.GetSysBlockInfo()->PortSetting.port1.nProtocol, 2);
    data.SetPorttypeByCurSetting(1, tagSerialPortSetting(10, PORT_TYPE_NN));
    EXPECT_EQ(data.GetSysBlockInfo()->PortSetting.port1.nProtocol, 3);
}

TEST(CSysBlockData, ElementAddressErrorsReportedOncePerCallWithAModule) {
    SysBlockModel model;
    CSysBlockData data(&model.hub);
    g_language.SetString(QStringLiteral("190000"), QStringLiteral("%s: %s out of range"));
    // The error centre is shared by the whole process, so messages from earlier tests have to go
    // before the counts below mean anything.
    CErrorCenter::ClearAllMessage();
    SpecModal module(QStringLiteral("AD4"), 0);
    module.wSlot = 2;
    // An empty name yields the same error address as a bad one but stays silent; only D9000 below,
    // which names an element outside the model, adds a message and raises the block's own error
    // count.
    EXPECT_EQ(data.GetAddrByElem(QString(), 4, &module), 0xFFFFFFFFu);
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(2), 0);
    EXPECT_EQ(data.GetAddrByElem(QStringLiteral("D9000"), 4, &module), 0xFFFFFFFFu);
    EXPECT_EQ(CErrorCenter::Instance()->GetMessageCount(2), 1);
    EXPECT_EQ(data.GetErrorCount(), 1);
    EXPECT_NE(data.GetAddrByElem(QStringLiteral("D100"), 4, &module), 0xFFFFFFFFu);
    // D7999 as DINT needs D8000, outside the model.
    EXPECT_EQ(data.GetAddrByElem(QStringLiteral("D7999"), 16), 0xFFFFFFFFu);
    // The address itself is not pinned down, only that GetElemByAddr undoes GetAddrByElem.
    EXPECT_EQ(data.GetElemByAddr(data.GetAddrByElem(QStringLiteral("D100"), 4)), QStringLiteral("D100"));
}

TEST(CSysBlockData, ModelWithoutOptionalPartsWritesTheCoreSections) {
    SysBlockModel model({{"Com0SupportCPPP", 1}});
    CSysBlockData data(&model.hub);
    const QByteArray body = Written([&](CArchive& ar) { data.SerializeBatteryInfo(ar); });
    // The section opens with its identity 0001, followed by the start of the first battery pair,
    // 01f4 = 500, high byte first.
    EXPECT_EQ(body.left(6), Hex("000101f405dc"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sys.img"));
    ASSERT_EQ(data.SaveZQMFile(path, 0x0300), 1);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    // head 24 + sections 1-8 (42, 22, 4, 4, 4, 6, 4, 4) + port 0 (18) + port 1 (18 + 12) + tail 4
    EXPECT_EQ(image.size(), 24 + 42 + 20 + 12 + 6 + 8 + 18 + 30 + 4);
    CSysBlockData back(&model.hub);
    EXPECT_EQ(back.LoadZQMFile(path), 1);
    // A second block reads the file, so the version can only come from the image and not from the
    // earlier save call.
    EXPECT_EQ(back.GetImageVersion(), 0x0300);
}

TEST(CSysBlockData, ModbusTcpProjectFormHoldsSixteenRecordsImageOnlyUsedOnes) {
    SysBlockModel model({{"EthernetSurport", 4}, {"Com0SupportCPPP", 1}});
    CSysBlockData data(&model.hub);
    // Index 1 stands for connection number 2. Using it clears bit 1 of the mask of free
    // connections: 0xFFFF - 2 = 0xFFFD, which appears low byte first as fd ff.
    data.GetSysBlockInfo()->ModbusTcpSetting.wUsed[1] = 1;
    const QByteArray project = Written([&](CArchive& ar) { data.SerializeModbusTcpSetting(ar); });
    // identity, mask (LE, every free connection), six zeros, count 16
    EXPECT_EQ(project.left(12), Hex("0012 fdff 000000000000 0010"));
    CSysBlockData image(&model.hub);
    image.GetSysBlockInfo()->ModbusTcpSetting.wUsed[1] = 1;
    QTemporaryDir dir;
    ASSERT_EQ(image.SaveZQMFile(dir.filePath(QStringLiteral("a")), 0x0300), 1); // sets image mode
    const QByteArray used = Written([&](CArchive& ar) { image.SerializeModbusTcpSetting(ar); });
    // In image form the mask is 0 and the count covers used connections alone: one record, for
    // connection 0002. Its 01f6 is 502, the standard Modbus TCP port. The refused stream below
    // differs only in the number, 0x11 = 17, one past the highest.
    EXPECT_EQ(used, Hex("0012 0000 000000000000 0001 0002 00000000 01f6 0000"));
    // A connection number outside 1 to 16 is refused.
    EXPECT_THROW(ReadFrom(Hex("0012 0000 000000000000 0001 0011 00000000 01f6 0000"),
                          [&](CArchive& ar) { image.SerializeModbusTcpSetting(ar); }),
                 CArchiveException);
}

TEST(CSysBlockData, ModuleListBySlotEmptyImageAndCodeEighteen) {
    SysBlockModel model({{"ModListSupport", 2}, {"MaxModalCount", 8}});
    Describe(model, QStringLiteral("M23"), 23, 20, 1);
    CSysBlockData data(&model.hub);
    QTemporaryDir dir;
    // Saved for its side effect: the block is in image form afterwards, and the empty list written
    // next is in that form.
    ASSERT_EQ(data.SaveZQMFile(dir.filePath(QStringLiteral("a")), 0x0300), 1);
    EXPECT_EQ(Written([&](CArchive& ar) { data.SerializeModuleListMR(ar); }), Hex("000b01000000"));
    // Project form with one code 18 module of kind 20 (one channel: B none, A[0], C[0], three refs).
    ReadFrom(Hex("000b 0000 0100 1200 05 06 fffeff00 fffeff00 fffeff00"), [&](CArchive& ar) {
        // Needs a fresh block, because the save above switched the other one to image form and
        // these bytes are in project form.
        CSysBlockData project(&model.hub);
        project.SerializeModuleListMR(ar);
        const SpecModal* m = project.GetSysBlockInfo()->ModuleListMR.Lookup(0);
        // Inside the lambda a failed ASSERT leaves only the lambda, which is enough to keep the
        // null pointer from being used below.
        ASSERT_NE(m, nullptr);
        // The stream carries code 0x12 = 18, low byte first, and no 23 at all; the id is mapped
        // while reading to that of the module described above.
        EXPECT_EQ(m->wId, 23);
        EXPECT_EQ(m->A[0], 5);
        EXPECT_EQ(m->C[0], 6);
    });
}

TEST(CSysBlockData, SpecialModulesPastTheListsAreRefusedAndTheSectionStaysWhole) {
    SysBlockModel model({{"ModListSupport", 1}});
    Describe(model, QStringLiteral("AD2"), 7, 20, 2);
    CSysBlockData data(&model.hub);
    CSpecModalsMap& map = data.GetSysBlockInfo()->SpedModals;
    const auto module = [](int kind) {
        auto m = std::make_unique<SpecModal>(QStringLiteral("AD2"), 2);
        m->wId = 7;
        m->nKind = kind;
        m->M[0] = BFMNode{100, 5, 1, 1};
        return m;
    };
    // Position 31 is the last of the 32 that have lists. SetAt returns null for a special module
    // beyond it and stores nothing, while kind 255 is accepted at position 40.
    ASSERT_NE(map.SetAt(31, module(20)), nullptr);
    EXPECT_EQ(map.SetAt(32, module(20)), nullptr);
    EXPECT_EQ(map.Lookup(32), nullptr);
    EXPECT_NE(map.SetAt(40, module(255)), nullptr); // a plain module has no lists
    // A plain module turned special after it was stored is written in neither part.
    map.Lookup(40)->nKind = 20;

    // The marker written after the section shows on reading whether the section consumed exactly
    // its own bytes; one byte too many or too few would garble it.
    const QByteArray bytes = Written([&](CArchive& ar) {
        data.SerializeSpedModals(ar);
        ar.WriteBE(quint16(0xBEEF));
    });
    // Part A: positions 0 to 31; Part B: one module with one item in list 1.
    EXPECT_EQ(bytes.left(4), Hex("000b0020"));
    // Part A holds one word per position after a 4-byte head, so position 31 is at 4 + 31 x 2 =
    // 66. Part B then starts at 4 + 32 x 2 = 68.
    EXPECT_EQ(bytes.mid(4 + 62, 2), Hex("0007"));
    // The length 0x0012 = 18 counts the bytes from a1 up to the marker. The item's 100 and 5 from
    // M[0] appear as 0064 and 05.
    EXPECT_EQ(bytes.mid(68), Hex("000c0012 a10000 b1000100640100 05 c10000 d10000 00 beef"));
    CSysBlockData back(&model.hub);
    ReadFrom(bytes, [&](CArchive& ar) {
        back.SerializeSpedModals(ar);
        EXPECT_EQ(ar.ReadBE<quint16>(), 0xBEEF);
    });
    EXPECT_NE(back.GetSysBlockInfo()->SpedModals.Lookup(31), nullptr);
    EXPECT_EQ(back.GetSysBlockInfo()->SpedModals.Modules().size(), 1u);

    // Read from elsewhere: a module at position 32 is refused, and the lists and what follows read as
    // written.
    QByteArray foreign = Hex("000b0021") + QByteArray(64, '\0') + Hex("0007 000c0004 a0b0c0d0 beef");
    // The head announces 0x21 = 33 positions: 64 zero bytes are the empty positions 0 to 31, and
    // the 0007 after them is position 32. Its part B must still be read although the module is
    // refused, or the marker would be missed.
    ReadFrom(foreign, [&](CArchive& ar) {
        back.SerializeSpedModals(ar);
        EXPECT_EQ(ar.ReadBE<quint16>(), 0xBEEF);
    });
    // The block held a module at position 31 from the read before, so being empty now shows that
    // reading replaces the map rather than merging into it.
    EXPECT_TRUE(back.GetSysBlockInfo()->SpedModals.IsEmpty());
}

TEST(CSysBlockData, CamFormsDefaultsAndShapeElevenRatio) {
    SysBlockModel four({{"CamNumSupport", 4}});
    CSysBlockData data(&four.hub);
    const QByteArray bytes = Written([&](CArchive& ar) { data.SerializeCamSetting(ar); });
    EXPECT_EQ(bytes.mid(2, 2), Hex("0070")); // 64 + 2 x 20 + 8 = 112

    // The capability words pick the written form: this pair gives a list of any length, which
    // starts empty, while CamNumSupport 8 alone, further down, uses the fixed CamSetting5 entries.
    // Writer and reader must therefore share a model.
    SysBlockModel list({{"CamNumSupport", 8}, {"CamModelSuppert", 2}});
    CSysBlockData px(&list.hub);
    EXPECT_EQ(Written([&](CArchive& ar) { px.SerializeCamSetting(ar); }), Hex("0015020000000000"));
    CCamSetting cam;
    cam.general.lines[1].byShape = 11;
    cam.general.lines[1].dRatio = 0.5;
    px.GetSysBlockInfo()->CamList.push_back(cam);
    const QByteArray listForm = Written([&](CArchive& ar) { px.SerializeCamSetting(ar); });
    CSysBlockData pxBack(&list.hub);
    ReadFrom(listForm, [&](CArchive& ar) { pxBack.SerializeCamSetting(ar); });
    ASSERT_EQ(pxBack.GetSysBlockInfo()->CamList.size(), 1u);
    EXPECT_EQ(pxBack.GetSysBlockInfo()->CamList[0].general.lines[1].dRatio, 0.5);

    SysBlockModel eight({{"CamNumSupport", 8}});
    CSysBlockData e(&eight.hub);
    e.GetSysBlockInfo()->CamSetting5[0].general.lines[1] = cam.general.lines[1];
    const QByteArray eightForm = Written([&](CArchive& ar) { e.SerializeCamSetting(ar); });
    CSysBlockData eBack(&eight.hub);
    ReadFrom(eightForm, [&](CArchive& ar) { eBack.SerializeCamSetting(ar); });
    EXPECT_EQ(eBack.GetSysBlockInfo()->CamSetting5[0].general.lines[1].byShape, 11);
    // Shape 11 survives the fixed form but its ratio does not and reads as 0.0, whereas the list
    // form above returned 0.5.
    EXPECT_EQ(eBack.GetSysBlockInfo()->CamSetting5[0].general.lines[1].dRatio, 0.0);
}

TEST(CSysBlockData, FileRoundTripIsByteIdenticalAndCompareLeavesObjectsAlone) {
    SysBlockModel model({{"Com0SupportCPPP", 1},
                         {"EthernetSurport", 2},
                         {"SelfHasCom2", 1},
                         {"IntPriSupport", 1},
                         {"CommModalSupport", 1},
                         {"MDIConfigSupport", 1},
                         {"CamNumSupport", 4},
                         {"SupportCom3", 3},
                         {"SaveGroupNum", 3},
                         {"FilterMode", 2}});
    CSysBlockData a(&model.hub), b(&model.hub);
    // Two fresh blocks of one model must match in each group from 1 to 16; CompareData gives 1 for
    // equal and 0 for different.
    for (int group = 1; group <= 16; ++group)
        EXPECT_EQ(a.CompareData(b, group), 1) << group;
    a.GetSysBlockInfo()->OutputPoint.byOutputs[0] = 0xFF;
    EXPECT_EQ(a.CompareData(b, 2), 1); // the save-group adjustment clears that byte in the written form
    // The comparison adjusts a written copy, so the cleared byte must not reach the object itself.
    EXPECT_EQ(a.GetSysBlockInfo()->OutputPoint.byOutputs[0], 0xFF);
    a.GetSysBlockInfo()->DogTime.wTime = 100;
    EXPECT_EQ(a.CompareData(b, 3), 0);

    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("a.sys")),
                  second = dir.filePath(QStringLiteral("b.sys"));
    // The block still carries the output byte 0xFF and the time 100 set above, so the round trip
    // runs on more than defaults. Comparing the raw files also covers bytes that lie outside the
    // sections.
    ASSERT_EQ(a.SaveFile(first), 1);
    CSysBlockData c(&model.hub);
    ASSERT_EQ(c.LoadFile(first), 1);
    ASSERT_EQ(c.SaveFile(second), 1);
    QFile f1(first), f2(second);
    ASSERT_TRUE(f1.open(QIODevice::ReadOnly) && f2.open(QIODevice::ReadOnly));
    EXPECT_EQ(f1.readAll(), f2.readAll());
}

TEST(CSysBlockData, FileErrorsKeepWhatWasThere) {
    SysBlockModel model({{"Com0SupportCPPP", 1}});
    CSysBlockData data(&model.hub);
    QTemporaryDir dir;
    EXPECT_EQ(data.LoadFile(dir.filePath(QStringLiteral("missing"))), 0);
    const QString empty = dir.filePath(QStringLiteral("empty"));
    // Opening for writing creates a file of zero bytes, and the temporary QFile closes it at the
    // end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    // The value serves twice: it must survive loading the empty file, which counts as success, and
    // as 007b it helps find the section further down.
    data.GetSysBlockInfo()->DogTime.wTime = 123;
    EXPECT_EQ(data.LoadFile(empty), 1);
    EXPECT_EQ(data.GetSysBlockInfo()->DogTime.wTime, 123);
    // SaveFile does not create missing folders; it returns 0.
    EXPECT_EQ(data.SaveFile(dir.filePath(QStringLiteral("no/such/folder/x"))), 0);
    // A wrong section identity is the invalid-file error: the load gives 0.
    const QString path = dir.filePath(QStringLiteral("s"));
    ASSERT_EQ(data.SaveFile(path), 1);
    QFile file(path);
    // ReadWrite keeps the contents; WriteOnly alone would empty the file on opening.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // Looks for identity 0003 followed by 007b = 123, the time set above. If that value changes,
    // this pattern has to change too; a failed search gives -1, which the check below stops before
    // the byte is written.
    const qsizetype at = bytes.indexOf(Hex("0003007b"));
    ASSERT_GT(at, 0);
    // Replaces the low byte of the identity, so section 3 claims to be section 4.
    bytes[at + 1] = 0x04;
    // Reading left the position at the end, so without the seek the altered bytes would be
    // appended instead of replacing the old ones.
    file.seek(0);
    file.write(bytes);
    file.close();
    CSysBlockData back(&model.hub);
    EXPECT_EQ(back.LoadFile(path), 0);
    EXPECT_EQ(back.LoadFile(path + QStringLiteral("x")), 0);
    // Truncated: the same.
    QFile trunc(path);
    ASSERT_TRUE(trunc.open(QIODevice::ReadWrite));
    trunc.resize(bytes.size() - 5);
    trunc.close();
    EXPECT_EQ(back.LoadFile(path), 0);
}

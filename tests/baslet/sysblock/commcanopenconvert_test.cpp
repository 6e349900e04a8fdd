/*
 * Takes node records from a CCommCanOpen module into CanopenData with GetCanopenData and back with
 * SetCanopenData, then checks what survives. The main case compares field by field and ends with
 * the serialised bytes, so a difference that no field check covers still shows. SetCanopenData
 * also takes a folder in which the device description named by a slave is looked up, and EdsFolder
 * supplies one. The remaining cases cover records with gaps, an enabled PDO with no mapped
 * objects, and file names that must be refused without touching the module.
 */
#include "baslet/fieldbus/canopendata.h"
#include "baslet/sysblock/commcanopen.h"
#include "sysblockfixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A device description with a few defaults and access types; every other entry is absent.
constexpr char kDriveEds[] = "[1400sub2]\r\nDefaultValue=0xFF\r\nAccessType=rw\r\n"
                             "[1400sub1]\r\nDefaultValue=$NODEID+0x200\r\nAccessType=ro\r\n"
                             "[1401sub5]\r\nAccessType=rw\r\n"
                             "[1800sub1]\r\nDefaultValue=$NODEID+0x180\r\nAccessType=RW\r\n"
                             "[1800sub2]\r\nDefaultValue=254\r\nAccessType=rw\r\n"
                             "[1800sub5]\r\nDefaultValue=100\r\nAccessType=RW\r\n"
                             "[1600sub0]\r\nAccessType=rw\r\n"
                             "[1A01sub0]\r\nAccessType=RW\r\n";

// Writes the description into a temporary folder. QTemporaryDir deletes the folder in its
// destructor, so the object has to outlive each SetCanopenData call that reads from it. The local
// QFile closes at the end of the constructor, which flushes the text to disk before a test can use
// the path.
struct EdsFolder {
    QTemporaryDir dir;
    EdsFolder() {
        QFile file(dir.filePath(QStringLiteral("drive.eds")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDriveEds);
    }
    QString Path() const { return dir.path(); }
};

// Uses EXPECT rather than ASSERT so that one run reports each differing field. The arrays are
// compared whole, so leftovers in unused entries count as differences too.
void ExpectSamePdo(const tagPdoParam_Cfg& a, const tagPdoParam_Cfg& b) {
    EXPECT_EQ(a.byTransType, b.byTransType);
    EXPECT_EQ(a.byEntryCount, b.byEntryCount);
    EXPECT_EQ(a.wCommIndex, b.wCommIndex);
    EXPECT_EQ(a.wInhibit, b.wInhibit);
    EXPECT_EQ(a.wEvent, b.wEvent);
    EXPECT_EQ(a.dwCobId, b.dwCobId);
    EXPECT_EQ(a.adwEntry, b.adwEntry);
    EXPECT_EQ(a.abySize, b.abySize);
    EXPECT_EQ(a.awElem, b.awElem);
}

// Node 5 with heartbeat, a transmit PDO at its description's defaults, a receive PDO that differs from
// them, start-up SDOs and a heartbeat consumer; its masks are the ones the description gives.
std::unique_ptr<tagSLAVEINFO> DriveSlave() {
    auto s = std::make_unique<tagSLAVEINFO>();
    s->dwVendorId = 0x11223344;
    s->dwProductCode = 0x55;
    s->dwDeviceType = 0x20192;
    s->byNodeId = 5;
    s->byHeartbeatNode = 5;
    s->byHeartbeatIndex = 1;
    // Mode 1 is exported as heartbeat on and node guarding off; mode 2 gives the reverse. The
    // guard time and life factor below are set all the same, to show that they survive while
    // heartbeat is the active mode.
    s->byGuardMode = 1;
    s->wHeartbeatTime = 250;
    s->wGuardTime = 400;
    s->byLifeFactor = 4;
    s->byConsumerOn = 3;
    s->wConsumerTime = 500;
    s->nCfgFlag1 = 1;
    s->adwNmtParam[0] = 1;
    s->adwNmtParam[1] = 1000;
    s->arrSdo.push_back({0x2005, 2, QStringLiteral("scale"), 7, 1000, 32, 1, 7});
    s->arrSdo.push_back({0x6060, 0, QStringLiteral("mode"), 2, 8, 8, 1, 2});

    tagPdoParam_Cfg& tx = s->txPdo[0];
    tx.byTransType = 254;
    tx.byEntryCount = 2;
    tx.wCommIndex = 0x1800;
    tx.wEvent = 100;
    // The description's default for 0x1800 sub 1 is $NODEID+0x180, which for node 5 is 0x185. Type
    // 254 and event time 100 match their defaults as well, so no "differs" bit is expected for
    // this PDO.
    tx.dwCobId = 0x185;
    // Each entry packs the object index into the upper 16 bits and the length in bits into the
    // lowest byte: 0x60640020 is object 0x6064 with 0x20 = 32 bits, hence 4 in abySize.
    tx.adwEntry = {0x60410010, 0x60640020};
    tx.abySize = {2, 4};
    tx.awElem[0] = 7400;
    tx.awElem[1] = 7401;
    s->adwTxCobId[0] = 0x185;
    s->byTxPdoCount = 1;

    tagPdoParam_Cfg& rx = s->rxPdo[0];
    rx.byTransType = 1;
    rx.byEntryCount = 1;
    rx.wCommIndex = 0x1400;
    // The default would be 0x200 + 5 = 0x205, and the default type is 0xFF rather than 1, so both
    // settings count as changed.
    rx.dwCobId = 0x305;
    rx.adwEntry[0] = 0x60400010;
    rx.abySize[0] = 2;
    rx.awElem[0] = 7000;
    s->adwRxCobId[0] = 0x305;
    s->byRxPdoCount = 1;

    // The access bits sit crosswise: the transmit mask carries those of receive PDO 0x1400, the
    // receive mask those of transmit PDO 0x1800. 0x1400 sub 1 is read-only, so it adds no bit
    // here.
    s->dwTxMask = 0x1u | 1u << 24;                             // in use; 0x1400 sub 2 writable
    s->dwRxMask = 0x1u | 0x10u | 0x100u | 1u << 20 | 1u << 24; // type and COB-ID differ; 0x1800 sub 1, 2
    // Receive PDOs use the low four bits and transmit PDOs the high four: 0x1401 is bit 1 and
    // 0x1800 is bit 4, together 0x12. The description spells the access both "rw" and "RW", and
    // both have to count.
    s->byRwSub5 = 0x12;                                        // 0x1401 and 0x1800 sub 5
    s->byRwMapping = 0x21;                                     // 0x1600 and 0x1A01 sub 0
    return s;
}

TEST(CCommCanOpenConvert, SlaveSurvivesTheWayThroughTheNewerData) {
    EdsFolder eds;
    CCommCanOpen module;
    module.byMasterFlag = 0;
    module.wMasterParam2 = 20;
    module.wRxStartD = 7000;
    module.wTxStartD = 7400;
    module.lstSlaves.push_back(DriveSlave());

    CanopenData data;
    data.byNodeId = 9;
    data.byBaudIndex = 5;
    data.master.wHeartbeatTime = 1234;
    // Three stale nodes go in, so the later size of 1 proves that the export replaces the list
    // instead of appending to it.
    data.lstSlaves.resize(3);
    module.GetCanopenData(data);
    EXPECT_EQ(data.bTakenOver, 1);
    // A flag byte of 0 does not mean that everything is off: these three switches come out as 1,
    // monitoring and SDO download as 0.
    EXPECT_EQ(data.master.bSyncProducer, 1);
    EXPECT_EQ(data.master.bHeartbeatProducer, 1);
    EXPECT_EQ(data.master.bAutoAssign, 1);
    EXPECT_EQ(data.master.bNodeMonitoring, 0);
    EXPECT_EQ(data.bDownloadSdo, 0);
    EXPECT_EQ(data.master.dwSyncPeriod, 20u);
    EXPECT_EQ(data.byNodeId, 9); // left alone
    EXPECT_EQ(data.byBaudIndex, 5);
    EXPECT_EQ(data.master.wHeartbeatTime, 1234);
    ASSERT_EQ(data.lstSlaves.size(), 1u);
    const tagCanSlave& slave = data.lstSlaves[0];
    EXPECT_EQ(slave.nRevision, -1);
    EXPECT_EQ(slave.bHeartbeat, 1);
    EXPECT_EQ(slave.bNodeGuarding, 0);
    EXPECT_EQ(slave.bPdoMapped, 1);
    EXPECT_EQ(slave.axis.nScale1, 1000);
    // All four PDO positions are exported, used or not, so a PDO keeps its number; unused ones
    // have bValid 0.
    ASSERT_EQ(slave.lstTxPdo.size(), 4u);
    EXPECT_EQ(slave.lstTxPdo[0].strName, QStringLiteral("Tx"));
    EXPECT_EQ(slave.lstTxPdo[0].wFirstReg, 7400);
    EXPECT_EQ(slave.lstTxPdo[0].wLastReg, 7402); // 16- and 32-bit objects: one word and two
    ASSERT_EQ(slave.lstTxPdo[0].arrMapping.size(), 2u);
    EXPECT_EQ(slave.lstTxPdo[0].arrMapping[1].wIndex, 0x6064);
    EXPECT_EQ(slave.lstTxPdo[0].arrMapping[1].dwBits, 32u);
    EXPECT_EQ(slave.lstTxPdo[1].bValid, 0);
    ASSERT_EQ(slave.arrConsumers.size(), 1u);
    EXPECT_EQ(slave.arrConsumers[0].nTime, 500);

    // The masks compared below depend on this description: its defaults decide which settings
    // count as changed, its access types give the writable bits.
    data.lstSlaves[0].strEdsFile = QStringLiteral("drive.eds");
    data.lstSlaves[0].arrSdo.push_back({0x1017, 0, {}, 6, 100, 16, 1, 1}); // kind 1 is not carried over
    CCommCanOpen back;
    ASSERT_EQ(back.SetCanopenData(data, eds.Path()), 1);
    EXPECT_EQ(back.byMasterFlag, 0);
    EXPECT_EQ(back.wMasterParam2, 20);
    EXPECT_EQ(back.wRxStartD, 7000);
    EXPECT_EQ(back.wTxStartD, 7400);
    ASSERT_EQ(back.lstSlaves.size(), 1u);
    const tagSLAVEINFO& a = *module.lstSlaves[0];
    const tagSLAVEINFO& b = *back.lstSlaves[0];
    // Both ties must list the fields in the same order. A failure tells only that some field
    // differs, not which.
    EXPECT_EQ(
        std::tie(a.dwVendorId, a.dwProductCode, a.dwDeviceType, a.byNodeId, a.byHeartbeatNode,
                 a.byHeartbeatIndex, a.byGuardMode, a.wHeartbeatTime, a.wGuardTime, a.byLifeFactor,
                 a.byConsumerOn, a.wConsumerTime, a.nCfgFlag1, a.nCfgFlag2, a.byTxPdoCount, a.byRxPdoCount),
        std::tie(b.dwVendorId, b.dwProductCode, b.dwDeviceType, b.byNodeId, b.byHeartbeatNode,
                 b.byHeartbeatIndex, b.byGuardMode, b.wHeartbeatTime, b.wGuardTime, b.byLifeFactor,
                 b.byConsumerOn, b.wConsumerTime, b.nCfgFlag1, b.nCfgFlag2, b.byTxPdoCount, b.byRxPdoCount));
    EXPECT_EQ(b.adwNmtParam, a.adwNmtParam);
    EXPECT_EQ(b.adwTxCobId, a.adwTxCobId);
    EXPECT_EQ(b.adwRxCobId, a.adwRxCobId);
    EXPECT_EQ(b.dwTxMask, a.dwTxMask);
    EXPECT_EQ(b.dwRxMask, a.dwRxMask);
    EXPECT_EQ(b.byRwSub5, a.byRwSub5);
    EXPECT_EQ(b.byRwMapping, a.byRwMapping);
    for (size_t k = 0; k < 4; ++k) {
        ExpectSamePdo(b.txPdo[k], a.txPdo[k]);
        ExpectSamePdo(b.rxPdo[k], a.rxPdo[k]);
    }
    ASSERT_EQ(b.arrSdo.size(), 2u);
    EXPECT_EQ(b.arrSdo[0].dwValue, 1000u);
    EXPECT_EQ(b.arrSdo[1].byAccess, 2);
    // The image the rebuilt module writes is the original's.
    EXPECT_EQ(Written([&](CArchive& ar) { back.Serialize(ar); }),
              Written([&](CArchive& ar) { module.Serialize(ar); }));
}

TEST(CCommCanOpenConvert, OlderRecordsGetIndexAndFirstRegisterFilledIn) {
    CCommCanOpen module;
    auto s = std::make_unique<tagSLAVEINFO>();
    s->byNodeId = 2;
    s->byGuardMode = 2;
    s->txPdo[2].byEntryCount = 3; // no communication index stored
    // Sizes are in bytes: (1 + 1 + 2) x 8 gives the 32 bits expected below.
    s->txPdo[2].abySize = {1, 1, 2};
    s->txPdo[2].awElem[1] = 7005; // the first entry has no register
    s->txPdo[2].awElem[2] = 7006;
    s->dwRxMask = 0x2;
    module.lstSlaves.push_back(std::move(s));
    CanopenData data;
    module.GetCanopenData(data);
    const tagCanSlave& slave = data.lstSlaves.at(0);
    EXPECT_EQ(slave.bNodeGuarding, 1);
    EXPECT_EQ(slave.bHeartbeat, 0);
    // A consumer entry exists even though the record sets none; it is merely disabled.
    EXPECT_EQ(slave.arrConsumers.at(0).bEnabled, 0);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(slave.lstTxPdo[k].wCommIndex, 0x1800 + k);
        EXPECT_EQ(slave.lstTxPdo[k].wMapIndex, 0x1A00 + k);
        EXPECT_EQ(slave.lstRxPdo[k].wCommIndex, 0x1400 + k);
    }
    EXPECT_EQ(slave.lstTxPdo[2].bValid, 1);
    EXPECT_EQ(slave.lstTxPdo[2].wFirstReg, 7005);
    EXPECT_EQ(slave.lstTxPdo[2].byBits, 32);
    EXPECT_EQ(slave.lstRxPdo[1].bValid, 1); // in use by its mask bit alone
    EXPECT_EQ(slave.lstRxPdo[1].wFirstReg, 0);
}

TEST(CCommCanOpenConvert, EnabledPdoWithoutObjectsKeepsTheImageCountsConsistent) {
    CanopenData data;
    tagCanSlave slave;
    slave.byNodeId = 7;
    tagCanPdo pdo;
    pdo.bValid = 1;
    // The index, not the place in the list, picks the position: 0x1802 - 0x1800 = 2, so the values
    // land in txPdo[2] and mask bit 2, which is 0x4.
    pdo.wCommIndex = 0x1802;
    pdo.dwCobId = 0x80000387; // the invalid bit is dropped
    slave.lstTxPdo = {pdo};
    pdo.wCommIndex = 0x1A00; // outside 0x1800..0x1803: skipped
    slave.lstTxPdo.push_back(pdo);
    data.lstSlaves.push_back(slave);
    CCommCanOpen module;
    ASSERT_EQ(module.SetCanopenData(data, QStringLiteral("/nonexistent")), 1);
    const tagSLAVEINFO& info = *module.lstSlaves.at(0);
    EXPECT_EQ(info.byTxPdoCount, 1);
    EXPECT_EQ(info.dwTxMask, 0x4u); // the COB-ID is the default of node 7, nothing else differs from 0
    EXPECT_EQ(info.adwTxCobId[2], 0x387u);
    const QByteArray image = Written([&](CArchive& ar) { module.Serialize(ar); });
    // The announced length must equal the bytes written, even for a PDO with zero entries.
    EXPECT_EQ(image.size(), module.GetConfigLen());
    CCommCanOpen back;
    ReadFrom(image, [&](CArchive& ar) { back.Serialize(ar); });
    EXPECT_EQ(back.lstSlaves.at(0)->txPdo[2].wCommIndex, 0x1802);
}

TEST(CCommCanOpenConvert, FileNamesThatLeaveTheFolderAreRefused) {
    EdsFolder eds;
    for (const char* name : {"../drive.eds", "sub/drive.eds", "sub\\drive.eds", "..", "/etc/passwd"}) {
        CCommCanOpen module;
        module.lstSlaves.push_back(DriveSlave());
        CanopenData data;
        data.master.wRxMappingStart = 100;
        // The bad name is in the second record, so a conversion that changed the module while
        // walking the list would be caught.
        data.lstSlaves.resize(2);
        data.lstSlaves[1].strEdsFile = QString::fromLatin1(name);
        EXPECT_EQ(module.SetCanopenData(data, eds.Path()), 0) << name;
        ASSERT_EQ(module.lstSlaves.size(), 1u) << name; // nothing changed
        EXPECT_EQ(module.lstSlaves[0]->byNodeId, 5);
        // 7400 is the value a new module starts with; the 100 from the refused data must not
        // arrive.
        EXPECT_EQ(module.wRxStartD, 7400);
    }
}

} // namespace

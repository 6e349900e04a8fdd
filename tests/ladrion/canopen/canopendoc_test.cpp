// The CANopen network document on projects of both controller families: load and save of the working
// copy, slaves added, pasted and deleted, the device file check, the register check of the save and the
// question on close.
#include "canopenfixture.h"

#include "baslet/core/edshelpers.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopensetting.h"
#include "baslet/fieldbus/canopenstartup.h"

#include <gtest/gtest.h>

namespace {

using platform::IDCANCEL;
using platform::IDNO;
using platform::IDOK;
using platform::IDYES;

// Fills the open project's block, loads a document that works on its own copy of the network,
// changes that copy and checks what reaches the block and when. The newer family keeps a
// CanopenData block; the older one keeps a tagCanopenSetting, which is converted on load and on
// save. The block is set up before Load so that the copy contains it. Network() is the copy, while
// references to the block show what a save or ExchangeMasterSettings has written. DriveSlave makes
// a slave from the drive's device file, and view records selections and calls.
tagCanSlave DriveSlave(quint8 node, const CanopenData& network) {
    tagCanSlave slave;
    slave.byNodeId = node;
    slave.strEdsFile = u"drive402.eds"_qs;
    InitSlaveFromEds(slave, theApp.GetPublicPath(), network);
    BuildStartupSdos(slave, theApp.GetPublicPath(), false);
    return slave;
}

// A failing ASSERT ends just this helper: with unequal sizes the loop would read past the shorter
// list, while the calling test goes on.
void ExpectSamePdos(const std::vector<tagCanPdo>& a, const std::vector<tagCanPdo>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].bValid, b[i].bValid) << i;
        EXPECT_EQ(a[i].wCommIndex, b[i].wCommIndex) << i;
        EXPECT_EQ(a[i].dwCobId, b[i].dwCobId) << i;
        EXPECT_EQ(a[i].byBits, b[i].byBits) << i;
        EXPECT_EQ(a[i].wFirstReg, b[i].wFirstReg) << i;
        EXPECT_EQ(a[i].wLastReg, b[i].wLastReg) << i;
        EXPECT_EQ(a[i].strText1, b[i].strText1) << i;
        ASSERT_EQ(a[i].arrMapping.size(), b[i].arrMapping.size()) << i;
        for (size_t m = 0; m < a[i].arrMapping.size(); ++m) {
            EXPECT_EQ(a[i].arrMapping[m].wIndex, b[i].arrMapping[m].wIndex);
            EXPECT_EQ(a[i].arrMapping[m].str1, b[i].arrMapping[m].str1);
        }
    }
}

// Field by field, the slaves with their lists.
void ExpectSameNetwork(const CanopenData& a, const CanopenData& b) {
    EXPECT_EQ(a.byProtocol, b.byProtocol);
    EXPECT_EQ(a.byNodeId, b.byNodeId);
    EXPECT_EQ(a.byConfigured, b.byConfigured);
    EXPECT_EQ(a.byBaudIndex, b.byBaudIndex);
    // master.strName is not compared: Load fills it from the data center's m_strName, so the copy
    // may differ from the block there.
    EXPECT_EQ(a.master.bSyncProducer, b.master.bSyncProducer);
    EXPECT_EQ(a.master.dwSyncPeriod, b.master.dwSyncPeriod);
    EXPECT_EQ(a.master.wHeartbeatTime, b.master.wHeartbeatTime);
    EXPECT_EQ(a.master.wSdoTimeout, b.master.wSdoTimeout);
    EXPECT_EQ(a.master.wMonitorStart, b.master.wMonitorStart);
    EXPECT_EQ(a.master.bAutoAssign, b.master.bAutoAssign);
    EXPECT_EQ(a.master.wRxMappingStart, b.master.wRxMappingStart);
    EXPECT_EQ(a.master.wTxMappingStart, b.master.wTxMappingStart);
    EXPECT_EQ(a.bTakenOver, b.bTakenOver);
    EXPECT_EQ(a.bDownloadSdo, b.bDownloadSdo);
    ASSERT_EQ(a.lstSlaves.size(), b.lstSlaves.size());
    for (size_t s = 0; s < a.lstSlaves.size(); ++s) {
        const tagCanSlave& x = a.lstSlaves[s];
        const tagCanSlave& y = b.lstSlaves[s];
        EXPECT_EQ(x.byNodeId, y.byNodeId);
        EXPECT_EQ(x.strEdsFile, y.strEdsFile);
        EXPECT_EQ(x.strProductName, y.strProductName);
        EXPECT_EQ(x.dwVendorId, y.dwVendorId);
        EXPECT_EQ(x.nRevision, y.nRevision);
        EXPECT_EQ(x.dwEmcyCobId, y.dwEmcyCobId);
        // Consumers are compared by number only, not by content.
        EXPECT_EQ(x.arrConsumers.size(), y.arrConsumers.size());
        EXPECT_EQ(x.arrRestoreChoices, y.arrRestoreChoices);
        EXPECT_EQ(x.bPdoMapped, y.bPdoMapped);
        EXPECT_EQ(x.axis.bEnabled, y.axis.bEnabled);
        ExpectSamePdos(x.lstRxPdo, y.lstRxPdo);
        ExpectSamePdos(x.lstTxPdo, y.lstTxPdo);
        ASSERT_EQ(x.arrSdo.size(), y.arrSdo.size());
        for (size_t i = 0; i < x.arrSdo.size(); ++i) {
            EXPECT_EQ(x.arrSdo[i].wIndex, y.arrSdo[i].wIndex) << i;
            EXPECT_EQ(x.arrSdo[i].bySubIndex, y.arrSdo[i].bySubIndex) << i;
            EXPECT_EQ(x.arrSdo[i].dwValue, y.arrSdo[i].dwValue) << i;
            EXPECT_EQ(x.arrSdo[i].strComment, y.arrSdo[i].strComment) << i;
            EXPECT_EQ(x.arrSdo[i].byKind, y.arrSdo[i].byKind) << i;
        }
    }
}

class CanopenDocTest : public CanopenFixture {};

TEST_F(CanopenDocTest, NewerFamilyLoadsTheRecordWholeAndSavesTheCopyBack) {
    OpenProject(u"MR935"_qs);
    CanopenData& block = Info().CanopenData;
    block.byProtocol = 2;
    block.byConfigured = 1;
    block.byNodeId = 4;
    block.byBaudIndex = 5;
    block.master.wHeartbeatTime = 777;
    block.master.dwSyncPeriod = 50;
    // Added after the master settings, since DriveSlave hands the block to InitSlaveFromEds.
    block.lstSlaves.push_back(DriveSlave(2, block));
    theApp.GetDataCenter()->m_strName = u"Line 3"_qs;

    CCanopenDoc& document = Load();
    EXPECT_FALSE(document.IsModified());
    ExpectSameNetwork(Network(), block);
    EXPECT_EQ(Network().master.strName, u"Line 3"_qs);

    document.AddSlave(u"iocoupler.eds"_qs);
    ASSERT_EQ(Network().lstSlaves.size(), 2u);
    EXPECT_EQ(Network().lstSlaves[1].byNodeId, 1) << "the master has 4, the drive 2";
    EXPECT_EQ(document.GetTitle(), Text("210772") + u" *"_qs);
    EXPECT_EQ(block.lstSlaves.size(), 1u) << "the block waits for the save";
    // Cleared so that the check after the save shows that DoFileSave marks the project as changed.
    theApp.GetProjCenter()->SetModified(false);
    ASSERT_TRUE(document.DoFileSave());
    ExpectSameNetwork(block, Network());
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetTitle(), Text("210772"));
}

// Vendor and product still fit drive402.eds, so Load links the slave to it although the stored
// name leads nowhere, and replaces the revision -1 by the file's. The repair lives in the copy
// only; the document counts as modified so that it can be saved.
TEST_F(CanopenDocTest, RepairedDeviceFileLinksAreOfferedForSaving) {
    OpenProject(u"MR935"_qs);
    CanopenData& block = Info().CanopenData;
    block.byProtocol = 2;
    tagCanSlave slave = DriveSlave(2, block);
    slave.strEdsFile = u"servo-old-name.eds"_qs;
    slave.nRevision = -1;
    block.lstSlaves.push_back(slave);
    CCanopenDoc& document = Load();
    EXPECT_TRUE(document.IsModified());
    EXPECT_EQ(Network().lstSlaves[0].strEdsFile, u"drive402.eds"_qs);
    EXPECT_EQ(Network().lstSlaves[0].nRevision, 0x00010003);
    EXPECT_EQ(block.lstSlaves[0].strEdsFile, u"servo-old-name.eds"_qs);
}

TEST_F(CanopenDocTest, OlderFamilyConvertsFromAndToItsModule) {
    OpenProject(u"PX8"_qs);
    tagCanopenSetting& setting = Info().CanopenSetting;
    setting.byProtocol = 2;
    setting.byStation = 3;
    setting.byBaud = 6;
    setting.dwHeartbeat = 700;
    // The module's list owns its nodes through unique_ptr, so node is null after the move and is
    // reached only through setting.module.
    auto node = std::make_unique<tagSLAVEINFO>();
    node->byNodeId = 2;
    // No device file is named in this record; vendor and product are what lead to drive402.eds.
    node->dwVendorId = 0xABC;
    node->dwProductCode = 0x00402001;
    node->dwDeviceType = 0xFFFF0192;
    // The two entries differ in kind, KIND_ADDED and KIND_AXIS. Both have to come back after load
    // and save, the kind in byAccess.
    node->arrSdo = {{0x6098, 0, u"Homing method"_qs, 2, 35, 8, 1, tagCanSdo::KIND_ADDED},
                    {0x2002, 2, u"Pulses"_qs, 7, 4096, 32, 0, tagCanSdo::KIND_AXIS}};
    setting.module.lstSlaves.push_back(std::move(node));

    CCanopenDoc& document = Load();
    EXPECT_EQ(Network().byNodeId, 3);
    EXPECT_EQ(Network().byBaudIndex, 5);
    EXPECT_EQ(Network().master.wHeartbeatTime, 700);
    EXPECT_EQ(Network().bTakenOver, 1);
    ASSERT_EQ(Network().lstSlaves.size(), 1u);
    EXPECT_EQ(Network().lstSlaves[0].strEdsFile, u"drive402.eds"_qs) << "found by its identity";
    EXPECT_FALSE(document.IsModified()) << "a module's network reports no repair";

    Network().byBaudIndex = 2;
    // Writes the master settings into the module at once, so byBaud is already 3 before DoFileSave
    // runs.
    document.ExchangeMasterSettings(true); // as the master sheet stores on OK
    EXPECT_EQ(setting.byBaud, 3);
    document.AddSlave(u"iocoupler.eds"_qs);
    ASSERT_TRUE(document.DoFileSave());
    EXPECT_EQ(setting.byStation, 3);
    EXPECT_EQ(setting.byBaud, 3);
    EXPECT_EQ(setting.dwHeartbeat, 700u);
    ASSERT_EQ(setting.module.lstSlaves.size(), 2u);
    const std::vector<tagSdoEntry>& kept = setting.module.lstSlaves[0]->arrSdo;
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].wIndex, 0x6098);
    EXPECT_EQ(kept[1].byAccess, tagCanSdo::KIND_AXIS);
}

// The module's master holds node 1, the id the first slave takes, and moves to 63 to make room.
TEST_F(CanopenDocTest, ModuleMasterGivesItsOwnNodeIdAwayAndTheNewSlaveIsSelected) {
    OpenProject(u"PX8"_qs);
    Info().CanopenSetting.byProtocol = 2;
    Info().CanopenSetting.byStation = 1;
    CCanopenDoc& document = Load();
    document.AddSlave(u"drive402.eds"_qs);
    ASSERT_EQ(Network().lstSlaves.size(), 1u);
    EXPECT_EQ(Network().lstSlaves[0].byNodeId, 1);
    EXPECT_EQ(Network().byNodeId, 63);
    // The view counts positions, not node ids: 1 is the master and 2 the first slave, although
    // that slave's node id is 1. PasteSlave, DeleteSlave and CheckSlaveEdsFile count in the same
    // way.
    EXPECT_EQ(view.selected, 2);
    EXPECT_TRUE(view.broughtIntoView);
    EXPECT_TRUE(document.IsModified());
    document.EditSelectedNode();
    EXPECT_EQ(view.propertiesOpened, 1);
}

TEST_F(CanopenDocTest, DeviceLimitAndMissingFilesAddNothing) {
    OpenProject(u"MR935"_qs);
    Info().CanopenData.byProtocol = 2;
    CCanopenDoc& document = Load();
    // Both answers are queued up front, one for the name that is not in the library and one for
    // the path that leads out of it.
    Dialogs().ExpectBox(IDOK);
    Dialogs().ExpectBox(IDOK);
    document.AddSlave(u"nothere.eds"_qs);
    document.AddSlave(u"../drive402.eds"_qs);
    EXPECT_TRUE(Network().lstSlaves.empty());
    ASSERT_GE(Dialogs().Boxes().size(), 2u);
    const auto& missing = Dialogs().Boxes().end()[-2];
    EXPECT_EQ(missing.key, u"210350"_qs);
    EXPECT_TRUE(missing.text.contains(u"nothere.eds"_qs));

    for (const auto& [takenOver, limit] : {std::pair{0, 62}, std::pair{1, 31}}) {
        Network().bTakenOver = takenOver;
        // Fills the network exactly to the limit, 62 slaves or 31 with bTakenOver set, so that the
        // next one is one too many.
        Network().lstSlaves.assign(size_t(limit), tagCanSlave());
        const size_t boxes = Dialogs().Boxes().size();
        Dialogs().ExpectBox(IDOK);
        Dialogs().ExpectBox(IDOK);
        document.AddSlave(u"drive402.eds"_qs);
        document.PasteSlave(2);
        EXPECT_EQ(Network().lstSlaves.size(), size_t(limit));
        ASSERT_EQ(Dialogs().Boxes().size(), boxes + 2);
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210858"_qs);
    }
}

// A pasted slave cannot keep what must be unique in the network: node id, COB-IDs and registers
// are given out anew, and SYNC production is switched off.
TEST_F(CanopenDocTest, PastedSlaveGetsItsOwnIdCobIdsAndRegisters) {
    OpenProject(u"MR935"_qs);
    Info().CanopenData.byProtocol = 2;
    CCanopenDoc& document = Load();
    document.AddSlave(u"drive402.eds"_qs); // node 2: D7000-D7004 and D7400-D7405
    // Switched on in the source so that the copy has something to lose: a producer has bit 30 set
    // in object 1005, not the plain 0x80 expected below.
    Network().lstSlaves[0].bSyncProducer = 1;
    document.PasteSlave(2);
    ASSERT_EQ(Network().lstSlaves.size(), 2u);
    const tagCanSlave& copy = Network().lstSlaves[1];
    EXPECT_EQ(copy.byNodeId, 3);
    // CANopen's predefined ids add the node id to a base: 0x80 + 3 for the emergency message here,
    // 0x200 + 3 for the first receive PDO below.
    EXPECT_EQ(copy.dwEmcyCobId, 0x83u);
    EXPECT_EQ(copy.bSyncProducer, 0);
    EXPECT_EQ(copy.bPdoMapped, 1);
    const QString eds = QDir(theApp.GetPublicPath()).filePath(u"drive402.eds"_qs);
    // The copy's registers follow straight on the first slave's: receive from D7005 after D7004,
    // transmit from D7406 after D7405. The third and fourth PDO of each direction share one
    // register.
    const std::vector<std::pair<quint16, quint16>> rx = {
        {7005, 7008}, {7009, 7009}, {7010, 7010}, {7010, 7010}};
    const std::vector<std::pair<quint16, quint16>> tx = {
        {7406, 7409}, {7410, 7411}, {7412, 7412}, {7412, 7412}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(copy.lstRxPdo[i].dwCobId, g_GetPdoId(3, copy.lstRxPdo[i].wCommIndex, eds)) << i;
        EXPECT_EQ(copy.lstTxPdo[i].dwCobId, g_GetPdoId(3, copy.lstTxPdo[i].wCommIndex, eds)) << i;
        EXPECT_EQ(std::pair(copy.lstRxPdo[i].wFirstReg, copy.lstRxPdo[i].wLastReg), rx[i]) << i;
        EXPECT_EQ(std::pair(copy.lstTxPdo[i].wFirstReg, copy.lstTxPdo[i].wLastReg), tx[i]) << i;
    }
    EXPECT_EQ(copy.lstRxPdo[0].dwCobId, 0x203u);
    const auto sync = std::find_if(copy.arrSdo.begin(), copy.arrSdo.end(),
                                   [](const tagCanSdo& e) { return e.wIndex == 0x1005; });
    ASSERT_NE(sync, copy.arrSdo.end());
    EXPECT_EQ(sync->dwValue, 0x80u) << "the list was built again with SYNC production off";
    EXPECT_EQ(view.selected, 3);

    // Without automatic assignment the next pasted slave gets no registers and bPdoMapped is 0.
    // The reference copy is not read from here on, since another paste grows the list it refers
    // into.
    Network().master.bAutoAssign = 0;
    document.PasteSlave(2);
    const tagCanSlave& unassigned = Network().lstSlaves[2];
    EXPECT_EQ(unassigned.byNodeId, 4);
    EXPECT_EQ(unassigned.bPdoMapped, 0);
    for (const tagCanPdo& pdo : unassigned.lstRxPdo) {
        EXPECT_EQ(pdo.wFirstReg, 0);
        EXPECT_EQ(pdo.wLastReg, 0);
    }

    document.SetModifiedFlag(false);
    // Position 3 is the pasted slave with node 3, so node 4 moves up to index 1. Afterwards the
    // selection is back at 0 and copied at -1.
    document.DeleteSlave(3);
    ASSERT_EQ(Network().lstSlaves.size(), 2u);
    EXPECT_EQ(Network().lstSlaves[1].byNodeId, 4);
    EXPECT_EQ(view.selected, 0);
    EXPECT_EQ(view.copied, -1);
    EXPECT_TRUE(document.IsModified());
}

TEST_F(CanopenDocTest, MissingDeviceFileIsReportedWithTheSlavesIdentity) {
    OpenProject(u"MR935"_qs);
    CanopenData& block = Info().CanopenData;
    block.byProtocol = 2;
    block.lstSlaves.push_back(DriveSlave(2, block));
    CCanopenDoc& document = Load();
    // The master has no device file, so position 1 gives false, and no box is queued for it.
    EXPECT_FALSE(document.CheckSlaveEdsFile(1));
    EXPECT_TRUE(document.CheckSlaveEdsFile(2));
    tagCanSlave& slave = Network().lstSlaves[0];
    // Only the link is broken; the identity stays and is what the message has to print. The
    // revision -1 comes out as eight hex digits, 0xFFFFFFFF.
    slave.strEdsFile = u"gone.eds"_qs;
    slave.nRevision = -1;
    Dialogs().ExpectBox(IDOK);
    EXPECT_FALSE(document.CheckSlaveEdsFile(2));
    const platform::MessageBoxRequest& box = Dialogs().Boxes().back();
    EXPECT_EQ(box.key, u"210350"_qs);
    EXPECT_EQ(box.text, platform::FormatText(Text("210350"), u"\r\n"_qs) +
                            u"Slave id: 2\r\nVendor id: 0x00000ABC\r\nProduct code: 0x00402001\r\n"
                            u"Revision number: 0xFFFFFFFF"_qs);
}

TEST_F(CanopenDocTest, SaveRefusesRegistersTwoPdosOrTheNodeMonitorShare) {
    OpenProject(u"MR935"_qs);
    Info().CanopenData.byProtocol = 2;
    CCanopenDoc& document = Load();
    // One mapped object makes the PDO count in the register check; a PDO without mapping, such as
    // tagCanPdo{}, shares nothing.
    const auto pdo = [](quint16 index, quint16 first, quint16 last) {
        tagCanPdo p;
        p.wCommIndex = index;
        p.arrMapping.resize(1);
        p.wFirstReg = first;
        p.wLastReg = last;
        return p;
    };
    // With wMonitorStart 7800, node n holds D7800 + n. Nodes 1 to 3 thus block D7803 but leave
    // D7804 free, and node 10 blocks D7810, the second register of the range 7809 to 7810. Two
    // mapped PDOs still at 0 to 0 collide in D0.
    const struct {
        const char* name;
        bool monitoring;
        std::vector<quint8> nodes;
        std::vector<tagCanPdo> lastSlavePdos;
        const char* refusal; // the last line, or null when the save succeeds
    } cases[] = {
        {"never given registers", false, {1}, {pdo(0x1400, 0, 0), pdo(0x1401, 0, 0)}, "Repeat address: D0"},
        {"an empty PDO shares nothing", false, {1}, {pdo(0x1400, 0, 0), tagCanPdo{}}, nullptr},
        {"monitor range", true, {1, 2, 3}, {pdo(0x1400, 7803, 7803)}, "Repeat address: D7803"},
        {"after the monitor range", true, {1, 2, 3}, {pdo(0x1400, 7804, 7805)}, nullptr},
        {"monitor register of node 10", true, {1, 2, 10}, {pdo(0x1800, 7809, 7810)}, "Repeat address: D7810"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Network().master.bNodeMonitoring = c.monitoring;
        Network().master.wMonitorStart = 7800;
        Network().lstSlaves.assign(c.nodes.size(), tagCanSlave());
        for (size_t i = 0; i < c.nodes.size(); ++i)
            Network().lstSlaves[i].byNodeId = c.nodes[i];
        tagCanSlave& last = Network().lstSlaves.back();
        for (const tagCanPdo& p : c.lastSlavePdos)
            (p.wCommIndex < 0x1800 ? last.lstRxPdo : last.lstTxPdo).push_back(p);
        // A case that saves leaves its slaves in the block. It is emptied before each case, or the
        // check that nothing was written would fail in the next refusal.
        Info().CanopenData.lstSlaves.clear();
        document.SetModifiedFlag(true);
        const size_t boxes = Dialogs().Boxes().size();
        if (c.refusal)
            Dialogs().ExpectBox(IDOK);
        EXPECT_EQ(document.DoFileSave(), c.refusal == nullptr);
        if (!c.refusal) {
            EXPECT_EQ(Dialogs().Boxes().size(), boxes);
            continue;
        }
        ASSERT_EQ(Dialogs().Boxes().size(), boxes + 1);
        const platform::MessageBoxRequest& box = Dialogs().Boxes().back();
        EXPECT_EQ(box.type, platform::MB_OK | platform::MB_ICONWARNING);
        const QStringList lines = box.text.split(u"\r\n"_qs);
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], Text("210979"));
        EXPECT_EQ(lines[1], u"Slave id: "_qs + QString::number(last.byNodeId));
        // Of the two PDOs that share D0, the later one is reported.
        EXPECT_EQ(lines[2],
                  u"PDO index: "_qs + QString::number(c.lastSlavePdos.back().wCommIndex, 16).toUpper());
        EXPECT_EQ(lines[3], QString::fromLatin1(c.refusal));
        EXPECT_TRUE(Info().CanopenData.lstSlaves.empty()) << "nothing was written";
        EXPECT_TRUE(document.IsModified());
    }
}

TEST_F(CanopenDocTest, ClosingAsksWithTheNetworksNameAndNoKeepsTheBlock) {
    OpenProject(u"MR935"_qs);
    Info().CanopenData.byProtocol = 2;
    CCanopenDoc& document = Load();
    EXPECT_TRUE(document.SaveModified()) << "unchanged: nothing to ask";
    document.AddSlave(u"drive402.eds"_qs);
    Network().byBaudIndex = 7;
    // Stores the master settings in the block right away. The heartbeat time changed afterwards
    // stays in the copy, so after No the block has baud index 7 but still a heartbeat time of 300.
    document.ExchangeMasterSettings(true);
    Network().master.wHeartbeatTime = 999;

    const size_t boxes = Dialogs().Boxes().size();
    // SaveModified returns false when the close must not go on: after Cancel, and after a Yes
    // whose save is refused. No returns true and leaves the block without the new slave.
    Dialogs().ExpectBox(IDCANCEL);
    EXPECT_FALSE(document.SaveModified());
    ASSERT_EQ(Dialogs().Boxes().size(), boxes + 1);
    EXPECT_EQ(Dialogs().Boxes().back().key, u"211115"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("211115"), Text("210772")));
    EXPECT_EQ(Dialogs().Boxes().back().type & platform::MB_TYPEMASK, unsigned(platform::MB_YESNOCANCEL));

    Dialogs().ExpectBox(IDNO);
    EXPECT_TRUE(document.SaveModified());
    EXPECT_TRUE(Info().CanopenData.lstSlaves.empty());
    EXPECT_EQ(Info().CanopenData.byBaudIndex, 7) << "the master sheet's settings were stored at once";
    EXPECT_EQ(Info().CanopenData.master.wHeartbeatTime, 300);

    // Two receive PDOs of the slave that map objects without registers: Yes is refused, the document stays.
    Network().master.bAutoAssign = 0;
    document.PasteSlave(2);
    // Removes the source, so that the pasted slave is alone and its PDOs at D0 collide with each
    // other, not with another slave's.
    Network().lstSlaves.erase(Network().lstSlaves.begin());
    Dialogs().ExpectBox(IDYES);
    Dialogs().ExpectBox(IDOK);
    EXPECT_FALSE(document.SaveModified());
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210979"_qs);

    // Without slaves there are no PDOs to collide, so the same Yes now saves.
    Network().lstSlaves.clear();
    Dialogs().ExpectBox(IDYES);
    EXPECT_TRUE(document.SaveModified());
    EXPECT_FALSE(document.IsModified());

    // For this document, set up by OnNewDocument alone, the question carries text 211113 in place
    // of the network's name.
    CCanopenDoc unnamed;
    ASSERT_TRUE(unnamed.OnNewDocument());
    unnamed.SetModifiedFlag(true);
    Dialogs().ExpectBox(IDCANCEL);
    EXPECT_FALSE(unnamed.SaveModified());
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("211115"), Text("211113")));
}

TEST_F(CanopenDocTest, WithoutSystemBlockNothingLoadsOrSaves) {
    OpenProject(u"MR935"_qs);
    // Loaded while the project is open, so that the save below meets a document whose project has
    // been closed since.
    CCanopenDoc& document = Load();
    theApp.CloseProject(false, true);
    CCanopenDoc none;
    EXPECT_FALSE(none.OnNewDocument());
    // The save has to fail silently: no answer is queued, and the number of boxes must not grow.
    const size_t boxes = Dialogs().Boxes().size();
    EXPECT_FALSE(document.DoFileSave());
    EXPECT_EQ(Dialogs().Boxes().size(), boxes);
}

} // namespace

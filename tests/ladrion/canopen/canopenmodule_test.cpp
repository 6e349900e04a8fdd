// The services of the CANopen module sheet on module records and device description fixtures: slaves by
// node id, PDOs and default mappings from the description, COB-ID rules, parameter flags, heartbeat
// numbering and the D register tables.

#include "canopenmodulefixture.h"
#include "fakedobrin.h"

#include "ladrion/canopen/canopenmodule.h"

#include "baslet/fieldbus/canopeneds.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Exercises the rules that turn device descriptions and hand-set PDO records into a CANopen
// module's slave list, COB-IDs, parameter flags and D register tables. Before each test the
// fixture writes two descriptions into a temporary folder and reads them back. Tests then fill the
// shared module by one of two paths: Add builds a slave from a description, while AddWithIds and
// MapEntries set only node ids and mapping entries, so that expected numbers can be worked out by
// hand. Order matters in both: a slave needs its node id before COB-IDs can be formed, and
// registers are assigned before they are checked.
class CanOpenModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        coupler = ReadEdsFile(WriteEdsFile(dir.path(), u"coupler.eds"_qs, kCouplerEds));
        drive = ReadEdsFile(WriteEdsFile(dir.path(), u"drive.eds"_qs, kDriveEds));
    }
    // A slave added to the module and made from the description, with the reports of invalid entries.
    tagSLAVEINFO& Add(CEdsCfgData& eds) {
        // InsertSlave comes first because it picks the node id that "$NODEID" texts and predefined
        // COB-IDs are added to. It returns null once the list is full, so Add needs a module with
        // a free place.
        tagSLAVEINFO* slave = InsertSlave(module, std::make_unique<tagSLAVEINFO>());
        InitSlaveFromEds(*slave, eds, [this](const QString& group, quint8 length) {
            // The length is written in hex: a mapping entry 0x20010032 in 1602sub1 is reported as
            // "1602sub1:32", which is 50 bits.
            reports << group + u':' + QString::number(length, 16);
        });
        UpdateParamFlags(*slave, eds);
        return *slave;
    }
    // Appends directly instead of through InsertSlave, so the ids may leave gaps. The caller has
    // to pass them in ascending order if the test relies on a sorted list.
    void AddWithIds(std::initializer_list<int> ids) {
        for (int id : ids) {
            auto slave = std::make_unique<tagSLAVEINFO>();
            slave->byNodeId = quint8(id);
            module.lstSlaves.push_back(std::move(slave));
        }
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& slave : module.lstSlaves)
            ids.push_back(slave->byNodeId);
        return ids;
    }
    // Overwrites the entries of record k, counted from 0, and raises the device's PDO count to at
    // least k + 1 without lowering it. An empty list therefore still yields a record that counts
    // as present. The low byte of an entry is its length in bits: 0x60000110 is object 6000h,
    // sub-index 1, 16 bits.
    static tagPdoParam_Cfg& MapEntries(tagSLAVEINFO& slave, bool receive, int k,
                                       std::initializer_list<quint32> entries) {
        const SlavePdos side = PdosOf(slave, receive);
        tagPdoParam_Cfg& pdo = side.pdos[size_t(k)];
        pdo.byEntryCount = 0;
        for (quint32 entry : entries)
            pdo.adwEntry[pdo.byEntryCount++] = entry;
        side.device = std::max<quint8>(side.device, quint8(k + 1));
        return pdo;
    }

    QTemporaryDir dir;
    std::unique_ptr<CEdsCfgData> coupler;
    std::unique_ptr<CEdsCfgData> drive;
    CCommCanOpen module;
    QStringList reports;
};

TEST_F(CanOpenModuleTest, ANewSlaveTakesTheFirstFreeNodeIdAndTheListStopsAtThirtyOne) {
    AddWithIds({1, 2, 4});
    tagSLAVEINFO* added = InsertSlave(module, std::make_unique<tagSLAVEINFO>());
    ASSERT_NE(added, nullptr);
    // The new slave is placed by node id, between 2 and 4, not at the end of the list.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(added->byHeartbeatNode, 3);
    EXPECT_EQ(FindSlave(module, 3), added);

    module.lstSlaves.clear();
    for (int id = 1; id <= 31; ++id)
        AddWithIds({id});
    EXPECT_EQ(InsertSlave(module, std::make_unique<tagSLAVEINFO>()), nullptr);
    EXPECT_EQ(module.lstSlaves.size(), 31u);
}

TEST_F(CanOpenModuleTest, ASlaveFromItsDescriptionGetsItsPdosDefaultsAndWritableObjects) {
    // With 1 and 2 taken the coupler becomes node 3, so each COB-ID below shows its base plus 3.
    AddWithIds({1, 2});
    tagSLAVEINFO& slave = Add(*coupler);
    ASSERT_EQ(slave.byNodeId, 3);
    EXPECT_EQ(slave.dwVendorId, 0x100u);
    EXPECT_EQ(slave.dwProductCode, 0x22u);
    EXPECT_EQ(slave.dwDeviceType, 0x191u);
    // 1600h and 1602h without 1601h: two records, for 1400h and 1402h.
    ASSERT_EQ(slave.byRxPdoDevice, 2);
    EXPECT_EQ(slave.rxPdo[0].wCommIndex, 0x1400);
    EXPECT_EQ(slave.rxPdo[1].wCommIndex, 0x1402);
    EXPECT_EQ(slave.adwRxCobId[0], 0x203u);
    // The base follows the communication index, not the position in the array: 1402h gives 0x400 +
    // 3, although it is the second record.
    EXPECT_EQ(slave.adwRxCobId[1], 0x403u) << "0x0 takes the predefined COB-ID";
    EXPECT_EQ(slave.rxPdo[0].byB, 1);
    EXPECT_EQ(slave.rxPdo[0].byA, 127);
    EXPECT_EQ(slave.rxPdo[0].byTransType, 255);
    EXPECT_EQ(slave.rxPdo[0].byEntryCount, 2);
    EXPECT_EQ(slave.rxPdo[0].adwEntry[1], 0x62000210u);
    // The entry of length 50 is told and skipped; the valid one after it is kept.
    EXPECT_EQ(reports, QStringList{u"1602sub1:32"_qs});
    EXPECT_EQ(slave.rxPdo[1].byEntryCount, 1);
    // "$NODEID+384" is decimal: 0x180 + node; 0X80000000 the predefined one of 1801h.
    ASSERT_EQ(slave.byTxPdoDevice, 2);
    EXPECT_EQ(slave.adwTxCobId[0], 0x183u);
    EXPECT_EQ(slave.txPdo[0].dwCobId, 0x183u);
    EXPECT_EQ(slave.adwTxCobId[1], 0x283u);
    EXPECT_EQ(slave.txPdo[0].byB, 0);
    EXPECT_EQ(slave.txPdo[0].wInhibit, 10);
    EXPECT_EQ(slave.txPdo[0].wEvent, 100);
    EXPECT_EQ(slave.txPdo[0].byEntryCount, 3);
    // The writable parameters of 1400h go to the transmit word, those of 1800h to the receive word.
    EXPECT_EQ(slave.dwTxMask & 0xFFF00000u, (1u << 20) | (1u << 24));
    EXPECT_EQ(slave.dwRxMask & 0xFFF00000u, (1u << 24) | (1u << 28));
    EXPECT_EQ(slave.byGuardMode, 4) << "1017 writable, no error control yet";
    EXPECT_EQ(slave.byRwSub5, 0x11);
    // Only 1600sub0 is marked rw among the mapping objects, hence the single bit.
    EXPECT_EQ(slave.byRwMapping, 0x01);
    EXPECT_EQ(slave.byRxPdoCount, 2);
    EXPECT_EQ(slave.byTxPdoCount, 1) << "the second transmit PDO maps nothing";
}

TEST_F(CanOpenModuleTest, CobIdTextsFollowTheirRules) {
    tagSLAVEINFO slave;
    slave.byNodeId = 5;
    const struct {
        const char* text;
        // Zero stands for a plain number such as 0x185: it is assigned as written, but gives no
        // node-dependent default to compare with.
        quint32 compared; // EdsDefaultCobId
        quint32 assigned; // EdsAssignedCobId
    } cases[] = {
        {"$NODEID+0x180", 0x185, 0x185},
        {"$NODEID+384", 0x185, 0x185},
        {"0x180+$NODEID", 0x185, 0x185},
        {"$nodeid + 0x180", 0x185, 0x185},
        {"0X80000000", 0x185, 0x185},
        {"0x80000000", 0x185, 0x185},
        {"0x0", 0x185, 0x185},
        {"", 0x185, 0x185},
        {"0x185", 0, 0x185},
        {"$NODEID+0x80000180", 0x185, 0x185},
    };
    for (const auto& c : cases) {
        CEdsCfgData eds;
        // The functions are given the mapping index 1A00h and read the COB-ID from 1800sub1, 200h
        // below it. For node 5 the predefined value there is 0x180 + 5 = 0x185.
        eds.SetGroupStr(u"1800sub1"_qs);
        eds.SetData(u"DefaultValue"_qs, QString::fromLatin1(c.text));
        EXPECT_EQ(EdsDefaultCobId(eds, slave, 0x1A00), c.compared) << c.text;
        EXPECT_EQ(EdsAssignedCobId(eds, 5, 0x1A00), std::optional<quint32>(c.assigned)) << c.text;
    }
    CEdsCfgData eds;
    // 1200h is not a PDO mapping index, so the result is empty rather than a COB-ID of zero.
    EXPECT_EQ(EdsAssignedCobId(eds, 5, 0x1200), std::nullopt);
}

TEST_F(CanOpenModuleTest, ParameterFlagsMarkWhatDiffersFromTheDescriptionAndTheImageReadsBack) {
    tagSLAVEINFO& slave = Add(*coupler);
    EXPECT_EQ(slave.dwTxMask & 0x000FFFF0u, 0u);
    slave.txPdo[0].byTransType = 1;
    // The COB-ID is held both in the record and in the slave's array; a change has to reach both.
    slave.txPdo[0].dwCobId = slave.adwTxCobId[0] = 0x190;
    slave.txPdo[0].wInhibit = 11;
    slave.txPdo[0].wEvent = 101;
    slave.txPdo[1].byTransType = 7; // no entries: no flag
    slave.rxPdo[1].wEvent = 5;
    slave.dwTxMask |= 1u << 1; // in use without entries
    UpdateParamFlags(slave, *coupler);
    // Bit 1 is the in-use mark set by hand, which the update keeps. Bits 4, 8, 12 and 16 are the
    // four changed parameters of the first record. The second record sits one bit higher in each
    // group, as bit 17 below shows for its event time.
    EXPECT_EQ(slave.dwTxMask & 0x000FFFFFu, (1u << 1) | (1u << 4) | (1u << 8) | (1u << 12) | (1u << 16));
    EXPECT_EQ(slave.dwRxMask & 0x000FFFFFu, 1u << 17);
    // The in-use mark is enough to count the second transmit PDO, although it still maps nothing.
    EXPECT_EQ(slave.byTxPdoCount, 2);
    EXPECT_EQ(slave.byRxPdoCount, 2);

    // The reference to the first slave survives this insertion because the list holds pointers,
    // not the slaves themselves.
    Add(*drive);
    ASSERT_TRUE(AssignEntryRegisters(module, false, nullptr));
    CMemFile memory;
    {
        CArchive ar(&memory, CArchive::store);
        module.Serialize(ar);
        // Closed before memory.Data() is read, so that the second archive gets the complete image.
        ar.Close();
    }
    CCommCanOpen back;
    CMemFile in(memory.Data());
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar);
    ASSERT_EQ(back.lstSlaves.size(), 2u);
    // Two receive and two transmit records of the coupler plus one of each for the drive: 4 + 2 =
    // 6.
    EXPECT_EQ(back.GetPdoNum(), 6) << "the head counts the records that follow";
    const tagSLAVEINFO& read = *back.lstSlaves[0];
    EXPECT_EQ(read.byTxPdoCount, 2);
    EXPECT_EQ(read.byTxPdoDevice, 2);
    EXPECT_EQ(read.byRxPdoDevice, 2);
    EXPECT_EQ(read.txPdo[0].wInhibit, 11);
    EXPECT_EQ(read.rxPdo[1].wCommIndex, 0x1402);
    EXPECT_EQ(read.rxPdo[0].awElem[1], slave.rxPdo[0].awElem[1]);
}

TEST_F(CanOpenModuleTest, HeartbeatSlotsCountOnlyHeartbeatSlavesInListOrder) {
    AddWithIds({1, 2, 3, 4});
    const int modes[] = {1, 2, 1, 0};
    for (int i = 0; i < 4; ++i) {
        // Mode 1 is heartbeat; the added 4 must not disturb its recognition.
        module.lstSlaves[size_t(i)]->byGuardMode = quint8(modes[i] | 4);
        // A preset of 9 shows which slaves the numbering leaves untouched.
        module.lstSlaves[size_t(i)]->byHeartbeatIndex = 9;
    }
    NumberHeartbeatSlaves(module);
    std::vector<int> numbers, mirrors;
    for (const auto& slave : module.lstSlaves) {
        numbers.push_back(slave->byHeartbeatIndex);
        mirrors.push_back(slave->byHeartbeatNode);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 9, 2, 9}));
    // The node mirror is refreshed for all four slaves, whatever their mode.
    EXPECT_EQ(mirrors, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(CanOpenModuleTest, RegistersFollowTheEntriesAndKeepStaysPut) {
    AddWithIds({1, 2});
    tagSLAVEINFO& first = *module.lstSlaves[0];
    tagSLAVEINFO& second = *module.lstSlaves[1];
    MapEntries(first, false, 0, {0x60000110, 0x60000220});
    MapEntries(second, false, 0, {0x60000308});
    MapEntries(first, true, 0, {0x62000120, 0x62000208});
    FakeHardwareDobrin model;
    ASSERT_TRUE(AssignEntryRegisters(module, false, &model));
    EXPECT_EQ(module.wTxReserved, 3);
    // Transmit entries are laid out slave by slave. The 16-bit entry takes D7000, the 32-bit one
    // D7001 and D7002, and the 8-bit one a whole register, D7003. The sizes below are in bytes.
    EXPECT_EQ((std::vector<int>{module.awTxElem[0], module.awTxElem[1], module.awTxElem[2]}),
              (std::vector<int>{7000, 7001, 7003}));
    EXPECT_EQ((std::vector<int>{module.abyTxSize[0], module.abyTxSize[1], module.abyTxSize[2]}),
              (std::vector<int>{2, 4, 1}));
    EXPECT_EQ(module.wRxReserved, 2);
    // The 32-bit receive entry fills D7400 and D7401, so the next starts at 7402.
    EXPECT_EQ(module.awRxElem[1], 7402);
    EXPECT_EQ(first.txPdo[0].awElem[1], 7001);
    EXPECT_EQ(CheckEntryRegisters(module), 0);

    first.txPdo[0].awElem[0] = 7100;
    // With true, registers already in the records are kept and only copied to the module tables;
    // 7100 does not push the later entries along.
    ASSERT_TRUE(AssignEntryRegisters(module, true, &model));
    EXPECT_EQ(module.awTxElem[0], 7100);
    EXPECT_EQ(module.awTxElem[2], 7003);

    // The model ends at D7001: from the refused entry on, the entries keep their registers.
    model.ranges[u"D"_qs] = {0, 7001, 10};
    module.wTxStartD = 7000;
    // A register that differs from the computed one proves that a pass with false overwrites it.
    first.txPdo[0].awElem[1] = 7500;
    EXPECT_FALSE(AssignEntryRegisters(module, false, &model));
    EXPECT_EQ(first.txPdo[0].awElem[0], 7000);
    EXPECT_EQ(first.txPdo[0].awElem[1], 7001);
    EXPECT_EQ(second.txPdo[0].awElem[0], 7003) << "7003 was refused: the stored register stays";
    EXPECT_EQ(first.rxPdo[0].awElem[0], 7400) << "the failure holds for the receive part too";
}

TEST_F(CanOpenModuleTest, TheCheckNamesTheFirstEntryWithoutARegisterOfItsOwn) {
    AddWithIds({1});
    tagSLAVEINFO& slave = *module.lstSlaves[0];
    MapEntries(slave, false, 0, {0x60000120, 0x60000210});
    MapEntries(slave, true, 0, {0x62000110, 0x62000210});
    ASSERT_TRUE(AssignEntryRegisters(module, false, nullptr));
    ASSERT_EQ(CheckEntryRegisters(module), 0);

    slave.rxPdo[0].awElem[1] = 7001; // inside the 32-bit transmit entry on D7000
    // The keeping pass carries the edited register into the module tables before the check.
    AssignEntryRegisters(module, true, nullptr);
    // The result is a position counted from 1, transmit entries before receive entries, and 0
    // means no conflict. Of two overlapping entries the later one is named: the second receive
    // entry is 2 + 2 = 4.
    EXPECT_EQ(CheckEntryRegisters(module), 4);
    slave.rxPdo[0].awElem[1] = 7002; // the second transmit entry's
    AssignEntryRegisters(module, true, nullptr);
    EXPECT_EQ(CheckEntryRegisters(module), 4);
    slave.txPdo[0].awElem[1] = canopenmodule::kNoRegister;
    AssignEntryRegisters(module, true, nullptr);
    EXPECT_EQ(CheckEntryRegisters(module), 2);
}

TEST_F(CanOpenModuleTest, TablesStopAtTheirEndAndTheCheckRefusesTheRest) {
    for (int id = 1; id <= 31; ++id) {
        AddWithIds({id});
        for (int k = 0; k < 4; ++k) {
            MapEntries(*module.lstSlaves.back(), false, k,
                       {0x60000108, 0x60000208, 0x60000308, 0x60000408, 0x60000508});
            MapEntries(*module.lstSlaves.back(), true, k, {0x62000108});
        }
    }
    // Starting at D0 with one register per 8-bit entry makes the register equal to the running
    // index. 31 slaves with 4 PDOs of 5 entries give 620 entries, so the last gets 619.
    module.wTxStartD = 0;
    AssignEntryRegisters(module, false, nullptr);
    EXPECT_EQ(module.wTxReserved, 512);
    EXPECT_EQ(module.awTxElem[511], 511);
    EXPECT_EQ(module.lstSlaves.back()->txPdo[3].awElem[4], 619) << "the record keeps its register";
    // 513 is the first position beyond the 512 places of the transmit table.
    EXPECT_EQ(CheckEntryRegisters(module), 513);
}

TEST_F(CanOpenModuleTest, UpAndDownMoveToTheNearestFreeNodeIdWithTheCobIds) {
    AddWithIds({1, 2, 5, 6});
    tagSLAVEINFO& six = *module.lstSlaves[3];
    // No entries are needed here; the call only makes the record count as present, so that
    // renumbering includes it.
    MapEntries(six, false, 0, {});
    six.adwTxCobId[0] = 0x186;
    MapEntries(six, true, 1, {});
    six.adwRxCobId[1] = 0x306;
    // True searches towards lower ids: 5 is taken, so 6 goes to 4.
    ASSERT_EQ(FreeNodeIdBeside(module, 6, true), std::optional<int>(4));
    RenumberSlave(module, six, 4);
    // Renumbering also restores the order of the list, moving the slave ahead of 5.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(six.adwTxCobId[0], 0x184u);
    EXPECT_EQ(six.txPdo[0].dwCobId, 0x184u);
    EXPECT_EQ(six.rxPdo[1].dwCobId, 0x304u);
    // Below 2 only 1 remains, which is taken, and 0 is not a node id. At the upper end 31 is the
    // limit in the same way.
    EXPECT_EQ(FreeNodeIdBeside(module, 2, true), std::nullopt);
    EXPECT_EQ(FreeNodeIdBeside(module, 2, false), std::optional<int>(3));

    module.lstSlaves.clear();
    AddWithIds({29, 30, 31});
    EXPECT_EQ(FreeNodeIdBeside(module, 30, false), std::nullopt);
    EXPECT_EQ(FreeNodeIdBeside(module, 29, true), std::optional<int>(28));
}

TEST_F(CanOpenModuleTest, TheDefaultMappingKeepsEightValidEntries) {
    CEdsCfgData eds;
    eds.SetGroupStr(u"1A00sub0"_qs);
    eds.SetData(u"DefaultValue"_qs, u"11"_qs);
    for (int sub = 1; sub <= 11; ++sub) {
        eds.SetGroupStr(EdsSubSection(0x1A00, quint32(sub)));
        // Sub-index 2 is zero and gets skipped without using up a place. The eight kept entries
        // are therefore sub-indexes 1 and 3 to 9, and the last is 0x60000908; 10 and 11 are
        // dropped.
        eds.SetData(u"DefaultValue"_qs, sub == 2 ? u"0"_qs : QString::number(0x60000008 + (sub << 8)));
    }
    tagPdoParam_Cfg pdo;
    // The communication index selects the mapping object to load: 1800h leads to 1A00h.
    pdo.wCommIndex = 0x1800;
    LoadDefaultMapping(eds, pdo, {});
    EXPECT_EQ(pdo.byEntryCount, 8);
    EXPECT_EQ(pdo.adwEntry[0], 0x60000108u);
    EXPECT_EQ(pdo.adwEntry[7], 0x60000908u);
}

} // namespace

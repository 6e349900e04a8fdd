// Slaves from their EDS files: the fill of a drive and of an I/O coupler, their PDOs, mapping order and
// registers, the writable objects as start-up entries, the refresh, and the search of the library by
// identity. Expected values are read off the fixtures by hand.
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>

namespace canopeneds_test {
namespace {

// Exercises the EDS reader and the code that fills, refreshes and relinks slaves from it. For each
// test the fixture class copies two EDS files into a temporary library, and Fill runs
// InitSlaveFromEds on one of them for a given node number. The shared network supplies register
// starts, the take-over flag and the slaves already present, so a test sets it before it fills.
// EdsLibraryTest extends that library with a second revision of the drive for the searches by
// identity. The source files come from the directory in LADRION_TEST_DATA, which must be set
// before the tests run.
QString DataFile(const QString& name) {
    return QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(name);
}

// A file that cannot be opened gives an empty array, so a wrong data directory shows up later as
// empty texts and lists, not as an error at this point.
QByteArray Bytes(const QString& name) {
    QFile file(DataFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The assertion leaves only this helper; the calling test or SetUp carries on after a failed open.
// The file is closed when it goes out of scope, so its bytes can be read as soon as the call
// returns.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// One expected object of a PDO mapping; bits is the length the PDO should carry for it, which can
// differ from the width of the object's data type.
struct Mapped {
    quint16 index;
    quint8 sub;
    quint32 bits;
};

// Compares position by position, because the order of the objects fixes where each one lies in the
// PDO. The size is asserted first so that the loop cannot index past a shorter mapping. The
// communication index is printed in hex to match the EDS notation.
void ExpectMapping(const tagCanPdo& pdo, const std::vector<Mapped>& expected) {
    ASSERT_EQ(pdo.arrMapping.size(), expected.size()) << std::hex << pdo.wCommIndex;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(pdo.arrMapping[i].wIndex, expected[i].index) << i;
        EXPECT_EQ(pdo.arrMapping[i].bySubIndex, expected[i].sub) << i;
        EXPECT_EQ(pdo.arrMapping[i].dwBits, expected[i].bits) << i;
    }
}

class CanopenEdsTest : public ::testing::Test {
protected:
    // googletest builds a new fixture object for each test, so files renamed or added by one test
    // are never seen by another.
    void SetUp() override {
        ASSERT_TRUE(library.isValid());
        Write(library.filePath(u"drive402.eds"_qs), Bytes(u"drive402.eds"_qs));
        Write(library.filePath(u"iocoupler.eds"_qs), Bytes(u"iocoupler.eds"_qs));
    }
    // The node number must be set before the fill, since the default COB-IDs contain it: node 5
    // turns 0x200 into 0x205. The slave is returned but not added to the network; a test that
    // wants its registers counted has to push it there itself.
    tagCanSlave Fill(const QString& file, quint8 node) {
        tagCanSlave slave;
        slave.byNodeId = node;
        slave.strEdsFile = file;
        InitSlaveFromEds(slave, library.path(), network);
        return slave;
    }

    QTemporaryDir library;
    CanopenData network;
};

TEST(EdsProfileTest, ReadsAsTheProfileDoes) {
    // The input mixes CR LF line ends, quotes, repeated keys, a repeated section and an over-long
    // value, one for each expectation below.
    const CEdsProfile eds =
        CEdsProfile::FromBytes("; comment\r\n[Info]\r\nName = \"Quoted text\" \r\nname=second\r\n"
                               "Hex=0X1aZ\r\nDec=640+$NODEID\r\nFormula=$NODEID+0x200\r\n"
                               "[INFO]\r\nLate=1\r\n[Long]\r\nText=" +
                               QByteArray(300, 'x') + "\r\n");
    EXPECT_EQ(eds.Text(u"info"_qs, u"NAME"_qs), u"Quoted text"_qs) << "first key of a name counts";
    // Reading ends at the first character that is no hex digit, so 0X1aZ gives 0x1A, and the
    // capital X of the prefix is accepted.
    EXPECT_EQ(eds.Number(u"Info"_qs, u"Hex"_qs), 0x1Au);
    // Only the leading number of an expression counts: 640+$NODEID gives 640 and the node is not
    // added here.
    EXPECT_EQ(eds.Number(u"Info"_qs, u"Dec"_qs), 640u);
    // A formula that starts with $NODEID has no leading digits and reads as 0, the same as a
    // missing key. The caller cannot tell the two apart by the number alone.
    EXPECT_EQ(eds.Number(u"Info"_qs, u"Formula"_qs), 0u);
    EXPECT_EQ(eds.Number(u"Info"_qs, u"Missing"_qs), 0u);
    EXPECT_EQ(eds.Text(u"Info"_qs, u"Late"_qs), QString()) << "only the first section of a name counts";
    // Values are cut at 254 characters, here from 300.
    EXPECT_EQ(eds.Text(u"Long"_qs, u"Text"_qs).size(), 254);
    // Name, Hex, Dec and Formula: the second spelling of name adds nothing, and Late belongs to
    // the repeated section, which is ignored.
    EXPECT_EQ(eds.KeyCount(u"info"_qs), 4);
    EXPECT_TRUE(CEdsProfile(u"/nonexistent/x.eds"_qs).Text(u"Info"_qs, u"Name"_qs).isEmpty());
}

TEST_F(CanopenEdsTest, DriveIsFilledWithIdentityTextsSupervisionAndDriveEntries) {
    const tagCanSlave slave = Fill(u"drive402.eds"_qs, 5);
    // Taken from the BmpType=2 of the file; the library tests below change that key to tell two
    // files apart.
    EXPECT_EQ(slave.nIconKind, 2);
    EXPECT_EQ(slave.strProductName, u"Servo 402"_qs);
    EXPECT_EQ(slave.dwProductCode, 0x00402001u);
    EXPECT_EQ(slave.strVendorName, u"Test Motion, Inc."_qs);
    EXPECT_EQ(slave.dwVendorId, 0xABCu);
    // The low word 0x0192 is 402, the number of the CANopen drive profile; the high word has to be
    // kept as well.
    EXPECT_EQ(slave.dwDeviceType, 0xFFFF0192u);
    EXPECT_EQ(slave.strOrderCode, u"SV-402-A"_qs);
    EXPECT_EQ(slave.nRevision, 0x00010003);
    EXPECT_EQ(slave.strDescription, u"Test servo drive, position and homing modes"_qs);
    EXPECT_EQ(slave.axis.bEnabled, 1);
    // The factor is 2 to the power of 20, or 0x100000. The homing speeds and the acceleration
    // below are multiplied by it, so a speed of 10 is stored as 10 * 0x100000 = 10485760.
    EXPECT_EQ(CanopenPulseFactor(slave.axis), 1048576.0f);
    // 2005sub24 has no name: no timeout entry, and the axis has no timeout object.
    ASSERT_EQ(slave.arrSdo.size(), 4u);
    // Types are CANopen data type numbers: 2 is a signed 8-bit and 7 an unsigned 32-bit value,
    // which is why the bits column reads 8 and 32.
    const struct {
        quint16 index;
        quint8 sub;
        quint32 value;
        quint16 type, bits;
        const char* comment;
    } drive[] = {{0x6098, 0, 35, 2, 8, "Homing method"},
                 {0x6099, 1, 10 * 0x100000, 7, 32, "Speed during search for switch"},
                 {0x6099, 2, 2 * 0x100000, 7, 32, "Speed during search for zero"},
                 {0x609A, 0, 100 * 0x100000, 7, 32, "Homing acceleration"}};
    for (size_t i = 0; i < 4; ++i) {
        const tagCanSdo& e = slave.arrSdo[i];
        EXPECT_EQ(e.wIndex, drive[i].index) << i;
        EXPECT_EQ(e.bySubIndex, drive[i].sub) << i;
        EXPECT_EQ(e.dwValue, drive[i].value) << i;
        EXPECT_EQ(e.wDataType, drive[i].type) << i;
        EXPECT_EQ(e.wBits, drive[i].bits) << i;
        EXPECT_EQ(e.strComment, QString::fromLatin1(drive[i].comment)) << i;
        EXPECT_EQ(e.bFlag, 1) << i;
        // The kind decides how later passes treat an entry: the refresh rereads the comment of an
        // added one, and the start-up build keeps it when it drops the defaults.
        EXPECT_EQ(e.byKind, tagCanSdo::KIND_ADDED) << i;
    }
    EXPECT_EQ(slave.axis.bExtraPresent, 0);
    EXPECT_EQ(slave.bNodeGuarding, 0);
    EXPECT_EQ(slave.wGuardTime, 200);
    EXPECT_EQ(slave.byLifeFactor, 3);
    EXPECT_EQ(slave.bHeartbeat, 1);
    EXPECT_EQ(slave.wHeartbeatTime, 300);
    ASSERT_EQ(slave.arrConsumers.size(), 2u);
    // The file fixes how many consumers there are and their time; they start disabled and without
    // a producer node.
    for (const tagCanHeartBeat& c : slave.arrConsumers) {
        EXPECT_EQ(c.bEnabled, 0);
        EXPECT_EQ(c.nProducerNode, 0);
        EXPECT_EQ(c.nTime, 750);
    }
    EXPECT_EQ(slave.bHasSyncObject, 1);
    // The emergency COB-ID is 0x80 plus the node number, here 0x80 + 5.
    EXPECT_EQ(slave.dwEmcyCobId, 0x85u);
    EXPECT_EQ(slave.bEmcyEnabled, 0);
    EXPECT_EQ(slave.arrRestoreChoices,
              (QStringList{u"Restore all default parameters"_qs, u"Restore communication parameters"_qs,
                           u"Restore application parameters"_qs}));
    EXPECT_EQ(slave.bPdoMapped, 1);

    // The flag is read during the fill, so a new slave is needed to see its effect; the same file
    // gave two consumers above.
    network.bTakenOver = 1;
    EXPECT_EQ(Fill(u"drive402.eds"_qs, 5).arrConsumers.size(), 1u) << "the module master keeps one consumer";
}

TEST_F(CanopenEdsTest, FourPdosOfEachDirectionWithTheirDefaultsMappingAndRegisters) {
    const tagCanSlave slave = Fill(u"drive402.eds"_qs, 5);
    ASSERT_EQ(slave.lstRxPdo.size(), 4u) << "0x1404 to 0x1407 are not taken";
    ASSERT_EQ(slave.lstTxPdo.size(), 4u);
    // A PDO takes its bits rounded up to whole 16-bit registers: 16 + 32 + 8 = 56 bits need four,
    // 7000 to 7003, and the next PDO starts at 7004. Receive and transmit PDOs count from separate
    // starts. PDOs without objects are not valid and keep 0 in both register fields, so they leave
    // no gap in the numbering.
    const struct {
        quint16 index;
        quint32 cobId;
        quint8 trans;
        quint16 inhibit, event;
        qint32 valid;
        quint8 bits;
        quint16 first, last;
    } expected[] = {{0x1400, 0x205, 255, 0, 0, 1, 56, 7000, 7003},
                    {0x1401, 0x305, 1, 0, 0, 1, 16, 7004, 7004},
                    {0x1402, 0x405, 1, 0, 0, 0, 0, 0, 0},
                    {0x1403, 0x505, 1, 0, 0, 0, 0, 0, 0},
                    {0x1800, 0x185, 254, 100, 20, 1, 64, 7400, 7403},
                    {0x1801, 0x285, 1, 0, 0, 1, 32, 7404, 7405},
                    {0x1802, 0x385, 1, 0, 0, 0, 0, 0, 0},
                    {0x1803, 0x485, 1, 0, 0, 0, 0, 0, 0}};
    for (size_t i = 0; i < 8; ++i) {
        // The first four rows are the receive PDOs and the last four the transmit PDOs, so row 4
        // is element 0 of lstTxPdo.
        const tagCanPdo& pdo = i < 4 ? slave.lstRxPdo[i] : slave.lstTxPdo[i - 4];
        EXPECT_EQ(pdo.wCommIndex, expected[i].index) << i;
        // Both directions keep the same distance between communication and mapping parameters:
        // 0x1400 goes with 0x1600 and 0x1800 with 0x1A00.
        EXPECT_EQ(pdo.wMapIndex, expected[i].index + 0x200) << i;
        EXPECT_EQ(pdo.dwCobId, expected[i].cobId) << i;
        EXPECT_EQ(pdo.byTransType, expected[i].trans) << i;
        EXPECT_EQ(pdo.wInhibit, expected[i].inhibit) << i;
        EXPECT_EQ(pdo.wEvent, expected[i].event) << i;
        EXPECT_EQ(pdo.bValid, expected[i].valid) << i;
        EXPECT_EQ(pdo.byBits, expected[i].bits) << i;
        EXPECT_EQ(pdo.wFirstReg, expected[i].first) << i;
        EXPECT_EQ(pdo.wLastReg, expected[i].last) << i;
        EXPECT_EQ(pdo.strName, i < 4 ? u"Rx"_qs : u"Tx"_qs);
    }
    EXPECT_EQ(slave.lstRxPdo[0].strText1, u"RPDO communication parameter 1"_qs);
    EXPECT_EQ(slave.lstRxPdo[0].strText2, u"RPDO mapping parameter 1"_qs);
    ExpectMapping(slave.lstRxPdo[0], {{0x6040, 0, 16}, {0x607A, 0, 32}, {0x6060, 0, 8}});
    ExpectMapping(slave.lstRxPdo[1], {{0x6040, 0, 16}}); // its second default is 0
    // The lengths add up to 16 + 32 + 8 + 8 = 64 bits, a full CAN frame.
    ExpectMapping(slave.lstTxPdo[0], {{0x6041, 0, 16}, {0x6064, 0, 32}, {0x6061, 0, 8}, {0x2001, 1, 8}});
    ExpectMapping(slave.lstTxPdo[1], {{0x6041, 0, 16}, {0x6061, 0, 8}, {0x2001, 1, 8}});
    const tagCanMapping& control = slave.lstRxPdo[0].arrMapping[0];
    EXPECT_EQ(control.str1, u"Controlword"_qs);
    // str2 holds the data type number as hex text, so 6 is an unsigned 16-bit value; str3 holds
    // the access type as the file spells it.
    EXPECT_EQ(control.str2, u"6"_qs);
    EXPECT_EQ(control.str3, u"rw"_qs);
    EXPECT_EQ(slave.lstTxPdo[0].arrMapping[1].str2, u"1B"_qs) << "a 64-bit type takes its mapped length";
    EXPECT_EQ(slave.lstTxPdo[1].arrMapping[2].str1, u"Input byte"_qs) << "read from the sub-object";
}

TEST_F(CanopenEdsTest, RegistersFollowTheNetworkAndTheWordRule) {
    // Only slaves in the network take up registers. This one ends at 7004 for receiving and 7405
    // for transmitting, and the next slave starts one after each.
    network.lstSlaves.push_back(Fill(u"drive402.eds"_qs, 5));
    const tagCanSlave second = Fill(u"drive402.eds"_qs, 6);
    EXPECT_EQ(second.lstRxPdo[0].wFirstReg, 7005) << "adjacent to the first slave's range";
    EXPECT_EQ(second.lstTxPdo[0].wFirstReg, 7406);

    // The list has to be emptied first, or the fill would start behind the slave added above and
    // not at 7400.
    network.lstSlaves.clear();
    // Each object is now rounded up to whole words by itself, so the first transmit PDO takes five
    // registers where packing its 64 bits took four. The second one moves up to 7405 and needs
    // three, up to 7407.
    network.bTakenOver = 1; // one word per object: 16 + 16 + 16 bits
    const tagCanSlave module = Fill(u"drive402.eds"_qs, 5);
    EXPECT_EQ(module.lstTxPdo[1].wFirstReg, 7404 + 1) << "the first PDO took 1 + 2 + 1 + 1 words";
    EXPECT_EQ(module.lstTxPdo[1].wLastReg, 7405 + 2);

    network.bTakenOver = 0;
    // Without automatic assignment the fill still creates the PDOs but gives them no registers and
    // marks the slave as not mapped.
    network.master.bAutoAssign = 0;
    const tagCanSlave unassigned = Fill(u"drive402.eds"_qs, 5);
    EXPECT_EQ(unassigned.bPdoMapped, 0);
    EXPECT_EQ(unassigned.lstRxPdo[0].wFirstReg, 0);
    EXPECT_EQ(unassigned.lstRxPdo[0].wLastReg, 0);

    // A PDO without objects uses no registers: the call returns 0 and the last register equals the
    // first, so an empty PDO cannot be told from a one-register PDO by its range.
    tagCanPdo empty;
    empty.wFirstReg = 50;
    EXPECT_EQ(empty.UpdateRegisterRange(0), 0);
    EXPECT_EQ(empty.wLastReg, 50);
}

TEST_F(CanopenEdsTest, NextPdoAddressCountsConfiguredSlavesOnly) {
    network.master.wRxMappingStart = 100;
    // A new slave counts as configured, since bPdoMapped is set by default; only the second slave
    // clears it.
    tagCanSlave configured;
    configured.lstRxPdo.resize(2);
    configured.lstRxPdo[0].wLastReg = 103;
    configured.lstRxPdo[1].wLastReg = 101;
    tagCanSlave unconfigured;
    unconfigured.bPdoMapped = 0;
    unconfigured.lstRxPdo.resize(1);
    unconfigured.lstRxPdo[0].wLastReg = 200;
    network.lstSlaves = {configured, unconfigured};
    // The next address follows the highest last register, not that of the last PDO: 103 + 1 = 104.
    // The 200 of the unconfigured slave is passed over.
    EXPECT_EQ(network.GetNextPdoAddress(true), 104);
    // With no transmit PDO in the network the configured start itself is returned, without adding
    // one.
    EXPECT_EQ(network.GetNextPdoAddress(false), network.master.wTxMappingStart);
}

TEST_F(CanopenEdsTest, FreeNodeIdSkipsSlavesAndTheMasterUnlessTakenOver) {
    network.byNodeId = 1;
    EXPECT_EQ(network.FindFreeNodeId(), 2);
    // Once the network is taken over, the node number of the master no longer blocks a slave from
    // using it.
    network.bTakenOver = 1;
    EXPECT_EQ(network.FindFreeNodeId(), 1);
    // Nodes 1 to 63 are all occupied, and 0 reports that none is free, so callers must check for 0
    // before using the result.
    network.lstSlaves.resize(63);
    for (int i = 0; i < 63; ++i)
        network.lstSlaves[size_t(i)].byNodeId = quint8(i + 1);
    EXPECT_EQ(network.FindFreeNodeId(), 0);
}

TEST_F(CanopenEdsTest, CouplerWithoutPictureAndUndescribedMappedObjects) {
    const tagCanSlave slave = Fill(u"iocoupler.eds"_qs, 3);
    // Icon kind 4 stands for a file that names no picture, and also for a file that cannot be
    // found, as the end of this test shows.
    EXPECT_EQ(slave.nIconKind, 4);
    EXPECT_EQ(slave.axis.bEnabled, 0);
    EXPECT_TRUE(slave.arrSdo.empty());
    EXPECT_EQ(slave.bHasSyncObject, 0);
    EXPECT_TRUE(slave.arrRestoreChoices.isEmpty());
    ASSERT_EQ(slave.lstRxPdo.size(), 1u);
    EXPECT_EQ(slave.lstRxPdo[0].bValid, 0);
    EXPECT_EQ(slave.lstRxPdo[0].wFirstReg, 0) << "a PDO without objects gets no registers";
    ASSERT_EQ(slave.lstTxPdo.size(), 1u);
    const tagCanPdo& tx = slave.lstTxPdo[0];
    // REAL32 has no integer width and 0x6200 is not described: both take their mapped length.
    ExpectMapping(tx, {{0x6100, 1, 32}, {0x6200, 0, 8}});
    // 32 + 8 = 40 bits round up to three registers, hence 7400 to 7402.
    EXPECT_EQ(tx.byBits, 40);
    // A mapped object that the file does not describe stays in the mapping with empty texts;
    // dropping it would shift the objects behind it and shorten the PDO.
    EXPECT_EQ(tx.arrMapping[1].str1, QString());
    EXPECT_EQ(tx.arrMapping[1].str3, QString());
    EXPECT_EQ(tx.wFirstReg, 7400);
    EXPECT_EQ(tx.wLastReg, 7402);
    EXPECT_EQ(tx.dwCobId, 0x183u);

    // A missing file is not reported by the fill; the slave just stays without texts and PDOs.
    tagCanSlave missing;
    missing.strEdsFile = u"none.eds"_qs;
    InitSlaveFromEds(missing, library.path(), network);
    EXPECT_EQ(missing.nIconKind, 4);
    EXPECT_TRUE(missing.strProductName.isEmpty());
    EXPECT_TRUE(missing.lstRxPdo.empty());
}

TEST_F(CanopenEdsTest, WritableApplicationObjectsBecomeKindOneEntries) {
    const CEdsProfile eds(library.filePath(u"iocoupler.eds"_qs));
    std::vector<tagCanSdo> entries;
    // AddEdsObjectSdos appends to the vector it is given, so the same one can collect several
    // object lists in turn.
    AddEdsObjectSdos(eds, u"OptionalObjects"_qs, entries);
    EXPECT_TRUE(entries.empty()) << "0x1017 is writable but communication";
    AddEdsObjectSdos(eds, u"ManufacturerObjects"_qs, entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].wIndex, 0x2000);
    EXPECT_EQ(entries[0].bySubIndex, 0);
    EXPECT_EQ(entries[0].strComment, u"Filter time"_qs);
    EXPECT_EQ(entries[0].wDataType, 6);
    EXPECT_EQ(entries[0].wBits, 16);
    EXPECT_EQ(entries[0].dwValue, 12u);
    EXPECT_EQ(entries[0].bFlag, 1);
    EXPECT_EQ(entries[0].byKind, tagCanSdo::KIND_EDS_DEFAULT);
    EXPECT_EQ(entries[1].wIndex, 0x2100);
    // For an object with sub-objects the entry comes from the writable sub-object and carries its
    // sub-index and default.
    EXPECT_EQ(entries[1].bySubIndex, 1);
    EXPECT_EQ(entries[1].dwValue, 0x0Fu);
}

TEST_F(CanopenEdsTest, CountsInTheFileAreBoundedByWhatItHolds) {
    // The counts promise far more objects and sub-objects than the text holds, and loops that
    // trusted them would run for billions of steps.
    const CEdsProfile eds = CEdsProfile::FromBytes("[OptionalObjects]\nSupportedObjects=100000\n1=0x2001\n"
                                                   "[ManufacturerObjects]\nSupportedObjects=0xFFFFFFFF\n"
                                                   "1=0x1400\n2=0x1A00\n"
                                                   "[2001]\nSubNumber=2\n[2001sub0]\nHighLimit=4294967295\n"
                                                   "[2001sub1]\nAccessType=rw\nDefaultValue=7\n"
                                                   "[1400sub1]\nDefaultValue=$NODEID+0x200\n"
                                                   "[1600sub0]\nDefaultValue=0xFFFFFFFF\n"
                                                   "[1600sub1]\nDefaultValue=0x20010108\n"
                                                   "[1016sub0]\nDefaultValue=4294967295\n");
    std::vector<tagCanSdo> entries;
    AddEdsObjectSdos(eds, u"OptionalObjects"_qs, entries);
    // Object 2001 claims 4294967295 sub-objects, but only sub 1 is described and writable, so a
    // single entry results.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dwValue, 7u);
    tagCanSlave slave;
    slave.byNodeId = 1;
    InitSlaveFromEds(slave, eds, network);
    // The default of 4294967295 is cut to 255, the highest value an 8-bit sub-index can take.
    EXPECT_EQ(slave.arrConsumers.size(), 255u);
    EXPECT_TRUE(slave.lstRxPdo.empty()) << "0x1400 is only taken from OptionalObjects";
}

TEST_F(CanopenEdsTest, RefreshRereadsTextsAndWritesDataTypesInLowerCase) {
    // Each field changed below is either one the refresh must read again from the file or one it
    // must leave alone.
    tagCanSlave slave = Fill(u"drive402.eds"_qs, 5);
    slave.strVendorName = u"old"_qs;
    slave.axis.bEnabled = 0;
    slave.lstRxPdo[0].strText1.clear();
    slave.lstRxPdo[0].arrMapping[0].str1 = u"stale"_qs;
    slave.lstRxPdo[0].arrMapping[0].str3.clear();
    slave.lstRxPdo[0].byTransType = 7;        // mapped: its timing stays
    slave.lstRxPdo[2].byTransType = 7;        // without objects: read again
    slave.arrSdo[0].strComment = u"stale"_qs; // kind 2
    // An entry whose kind is left at its default is not tied to the EDS file, so the refresh must
    // keep its comment.
    tagCanSdo plain;
    plain.wIndex = 0x1000;
    plain.strComment = u"kept"_qs;
    slave.arrSdo.push_back(plain);
    RefreshSlaveFromEds(slave, library.path());
    EXPECT_EQ(slave.strVendorName, u"Test Motion, Inc."_qs);
    EXPECT_EQ(slave.axis.bEnabled, 1);
    EXPECT_EQ(slave.lstRxPdo[0].strText1, u"RPDO communication parameter 1"_qs);
    EXPECT_EQ(slave.lstRxPdo[0].arrMapping[0].str1, u"Controlword"_qs);
    // The refresh spells these texts the other way round from the fill: access rw becomes RW, and
    // data type 1B becomes 1b. Comparing them after a refresh must allow for that.
    EXPECT_EQ(slave.lstRxPdo[0].arrMapping[0].str3, u"RW"_qs);
    EXPECT_EQ(slave.lstTxPdo[0].arrMapping[1].str2, u"1b"_qs);
    EXPECT_EQ(slave.lstRxPdo[0].byTransType, 7);
    EXPECT_EQ(slave.lstRxPdo[2].byTransType, 1);
    EXPECT_EQ(slave.arrSdo[0].strComment, u"Homing method"_qs);
    EXPECT_EQ(slave.arrSdo.back().strComment, u"kept"_qs);
}

class EdsLibraryTest : public CanopenEdsTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, because it creates the drive file that is renamed
        // below.
        CanopenEdsTest::SetUp();
        QByteArray other = Bytes(u"drive402.eds"_qs);
        other.replace("DefaultValue=0x00010003", "DefaultValue=9");
        other.replace("BmpType=2", "BmpType=1");
        Write(library.filePath(u"a-servo-r9.eds"_qs), other);
        QFile::rename(library.filePath(u"drive402.eds"_qs), library.filePath(u"b-servo.eds"_qs));
    }
    // Builds a slave with nothing but its file name and identity, so any text or entry found later
    // must have come from the EDS file. A revision of -1 matches every revision.
    static tagCanSlave Stored(const QString& file, qint32 revision) {
        tagCanSlave slave;
        slave.strEdsFile = file;
        slave.dwVendorId = 0xABC;
        slave.dwProductCode = 0x00402001;
        slave.nRevision = revision;
        slave.dwDeviceType = 0xFFFF0192;
        return slave;
    }
};

TEST_F(EdsLibraryTest, FindsTheFileByIdentityInNameOrder) {
    const struct {
        const char* stored;
        qint32 revision;
        const char* found;
    } cases[] = {{"b-servo.eds", 9, "b-servo.eds"},             // present: kept whatever its identity
                 {"gone.eds", -1, "a-servo-r9.eds"},            // any revision: the first by name
                 {"", 0x00010003, "b-servo.eds"},               // the revision decides
                 {"../b-servo.eds", 0x00010003, "b-servo.eds"}, // no plain name counts as missing
                 {"gone.eds", 5, ""}};
    for (const auto& c : cases) {
        tagCanSlave slave = Stored(QString::fromLatin1(c.stored), c.revision);
        // The search also writes the name it found into the slave. The returned path is empty when
        // neither the name nor the identity leads to a file.
        const QString path = FindSlaveEdsFile(slave, library.path());
        const QString found = QString::fromLatin1(c.found);
        EXPECT_EQ(path, found.isEmpty() ? QString() : library.filePath(found)) << c.stored;
        if (!found.isEmpty()) {
            EXPECT_EQ(slave.strEdsFile, found) << c.stored;
        }
    }
}

TEST_F(EdsLibraryTest, RelinkTakesTheFilesDataAndReportsRepairsOutsideTheModule) {
    // The three slaves cover the outcomes: a missing file found again by identity, a file still in
    // place, and an identity no file has.
    network.lstSlaves = {Stored(u"gone.eds"_qs, -1), Stored(u"b-servo.eds"_qs, 1), Stored(u"x.eds"_qs, 5)};
    network.lstSlaves[2].strProductName = u"Old name"_qs;
    EXPECT_TRUE(RelinkEdsFiles(network, library.path()));
    const tagCanSlave& relinked = network.lstSlaves[0];
    EXPECT_EQ(relinked.strEdsFile, u"a-servo-r9.eds"_qs);
    // The revision is taken over from the file found, so the slave no longer matches any revision,
    // as it did with -1.
    EXPECT_EQ(relinked.nRevision, 9);
    EXPECT_EQ(relinked.strProductName, u"Servo 402"_qs);
    EXPECT_EQ(relinked.nIconKind, 1);
    // Outside the module a relinked drive gets no homing entries; the taken-over case below does
    // add them.
    EXPECT_TRUE(relinked.arrSdo.empty());
    EXPECT_EQ(network.lstSlaves[1].nRevision, 1) << "a slave with its file is left alone";
    const tagCanSlave& unknown = network.lstSlaves[2];
    // A slave that cannot be matched loses its file name, so the second call does not report it
    // again.
    EXPECT_EQ(unknown.strEdsFile, QString());
    EXPECT_EQ(unknown.strProductName, u"Unknown"_qs);
    EXPECT_EQ(unknown.nIconKind, 4);
    EXPECT_FALSE(RelinkEdsFiles(network, library.path())) << "nothing left to repair";

    network.bTakenOver = 1;
    // Replaces the slaves that relinked and unknown refer to, so those references must not be used
    // from this point on.
    network.lstSlaves = {Stored(u""_qs, -1), Stored(u""_qs, -1)};
    // One entry of its own is enough to keep the drive set-up from being added to this slave.
    network.lstSlaves[1].arrSdo.resize(1);
    // The result is false although the file names are filled in: repairs count as changes only
    // outside the module.
    EXPECT_FALSE(RelinkEdsFiles(network, library.path()));
    EXPECT_EQ(network.lstSlaves[0].strEdsFile, u"a-servo-r9.eds"_qs);
    EXPECT_EQ(network.lstSlaves[0].arrSdo.size(), 4u) << "the drive set-up of a slave without entries";
    EXPECT_EQ(network.lstSlaves[1].arrSdo.size(), 1u);
}

TEST(CanopenEdsValuesTest, DataTypeBitsAndScaledValues) {
    // A width of 0 means that the type has no integer width of up to 32 bits, as for booleans (1),
    // REAL32 (8) and 64-bit values (0x1B). A mapping then uses the length given in the PDO.
    for (const auto& [type, bits] :
         {std::pair{1u, 0}, {2u, 8}, {5u, 8}, {3u, 16}, {6u, 16}, {4u, 32}, {7u, 32}, {8u, 0}, {0x1Bu, 0}})
        EXPECT_EQ(GetDataTypeBits(type), bits) << type;
    tagCanAxis axis;
    axis.nScale1 = 10000;
    axis.nScale2 = 3;
    axis.nScale3 = 2;
    axis.nScale4 = 5;
    // 10000 * 3 / (2 * 5) = 3000: the first two scales multiply and the last two divide.
    EXPECT_EQ(CanopenPulseFactor(axis), 3000.0f);
    // -7 * 1.5 is -10.5, which ends as -10 and not -11, stored as the unsigned 32-bit pattern of
    // that negative number.
    EXPECT_EQ(CanopenScaledValue(-7, 1.5f), std::uint32_t(-10));
    // 2000000 * 3000 exceeds 32 bits; the low 32 bits remain, 6000000000 - 4294967296 =
    // 1705032704.
    EXPECT_EQ(CanopenScaledValue(2000000, 3000.0f), std::uint32_t(6000000000ull & 0xFFFFFFFF));
    // A zero divisor leaves no finite factor, and the scaled value must then be 0 rather than the
    // result of an undefined conversion.
    axis.nScale4 = 0;
    EXPECT_EQ(CanopenScaledValue(10, CanopenPulseFactor(axis)), 0u) << "no number gives 0";
}

} // namespace
} // namespace canopeneds_test

// The start-up list of a slave against lists written by hand from the fixtures: the order of the
// communication entries, a full slave's golden list, PDO disable flags, a drive's axis and homing entries,
// and the defaults of writable objects.
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <bit>

namespace canopenstartup_test {
namespace {

// Builds start-up lists and compares them with expected ones entry by entry, order included, since
// a slave receives the writes in that order. A test loads a fixture profile, with one piece of
// text replaced if it needs that, fills a slave from it, changes some settings and calls
// BuildStartupSdos, which rewrites the slave's entry list in place. The profile passed to the
// build must be the one the slave was filled from, as access rights, data types and comments are
// looked up in it again.
CEdsProfile Fixture(const char* name, const QByteArray& from = {}, const QByteArray& to = {}) {
    QFile file(QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(QString::fromLatin1(name)));
    QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (!from.isEmpty())
        bytes.replace(from, to);
    return CEdsProfile::FromBytes(bytes);
}

// One expected entry, with its members in the order the tables below are written. Rows that leave
// out the last value expect a plain entry.
struct Expected {
    quint16 index;
    quint8 sub;
    quint32 value;
    quint16 type;
    quint16 bits;
    qint32 enabled;
    const char* comment;
    quint8 kind = tagCanSdo::KIND_PLAIN;
};

// Checks the size first, so a missing or additional entry stops the comparison before all later
// rows fail too. The index is printed in hex to find the row in the tables.
void ExpectList(const std::vector<tagCanSdo>& list, const std::vector<Expected>& expected) {
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const tagCanSdo& e = list[i];
        const Expected& x = expected[i];
        EXPECT_EQ(e.wIndex, x.index) << i;
        EXPECT_EQ(e.bySubIndex, x.sub) << i;
        EXPECT_EQ(e.dwValue, x.value) << i << " " << std::hex << x.index;
        EXPECT_EQ(e.wDataType, x.type) << i << " " << std::hex << x.index;
        EXPECT_EQ(e.wBits, x.bits) << i << " " << std::hex << x.index;
        EXPECT_EQ(e.bFlag, x.enabled) << i << " " << std::hex << x.index;
        EXPECT_EQ(e.strComment, QString::fromLatin1(x.comment)) << i;
        EXPECT_EQ(e.byKind, x.kind) << i;
    }
}

// Uses a default network without other slaves, so the result depends only on the file and the node
// number.
tagCanSlave Filled(const CEdsProfile& eds, quint8 node) {
    tagCanSlave slave;
    slave.byNodeId = node;
    InitSlaveFromEds(slave, eds, CanopenData());
    return slave;
}

TEST(CanopenStartupTest, PlainSlaveGetsTheIdentitySyncAndHeartbeatEntriesInOrder) {
    const CEdsProfile eds = Fixture("iocoupler.eds");
    tagCanSlave slave = Filled(eds, 3);
    // With no PDOs left, the list shows only the identity, SYNC and heartbeat entries.
    slave.lstRxPdo.clear();
    slave.lstTxPdo.clear();
    // The profile decides which entries appear and whether they carry a type. In the device type
    // 0x00030191 the low word is 401, the number of the CANopen I/O profile. The identity entries
    // are listed but disabled, except for the device type.
    BuildStartupSdos(slave, eds, false);
    // 1018 sub 3 and 1006 are not named; 1005 is read-only; 1016 sub 0 is read-only.
    ExpectList(slave.arrSdo, {{0x1000, 0, 0x00030191, 7, 32, 1, "Device type"},
                              {0x1018, 1, 0x4D2, 7, 32, 0, "Vendor ID"},
                              {0x1018, 2, 0x777, 7, 32, 0, "Product code"},
                              {0x1007, 0, 0, 7, 32, 0, "Set Sync Window Length"},
                              {0x1005, 0, 0x80, 7, 32, 0, "Disable Sync COB-ID"},
                              {0x1016, 1, 0, 7, 32, 1, "Set Heartbeat Consumer"},
                              {0x1017, 0, 300, 6, 16, 1, "Set Heartbeat Producer"}});
}

// A file written outside this project: identity and producer only, nothing of SYNC, PDOs or consumers.
TEST(CanopenStartupTest, PublicSensorFileGivesItsIdentityEntries) {
    const CEdsProfile eds = Fixture("public/sensor.eds");
    // Separates a fixture that was not found from a wrong result, since an unreadable file also
    // yields a profile, just an empty one.
    ASSERT_TRUE(eds.IsLoaded());
    tagCanSlave slave = Filled(eds, 2);
    EXPECT_EQ(slave.strVendorName, u"Vendor Name"_qs);
    EXPECT_EQ(slave.dwProductCode, 0x1001u);
    EXPECT_EQ(slave.nRevision, 3);
    EXPECT_EQ(slave.nIconKind, 4);
    EXPECT_TRUE(slave.lstRxPdo.empty());
    EXPECT_TRUE(slave.arrConsumers.empty());
    BuildStartupSdos(slave, eds, false);
    // 0x1005 is not described in this file, so its entry has type 0 and 0 bits and stays disabled.
    // 0x1017 is described and therefore gets its real type and width.
    ExpectList(slave.arrSdo, {{0x1000, 0, 0, 7, 32, 1, "Device type"},
                              {0x1018, 1, 0, 7, 32, 0, "Vendor-ID"},
                              {0x1018, 2, 0x1001, 7, 32, 0, "Product code"},
                              {0x1018, 3, 3, 7, 32, 0, "Revision number"},
                              {0x1005, 0, 0x80, 0, 0, 0, "Disable Sync COB-ID"},
                              {0x1017, 0, 300, 6, 16, 1, "Set Heartbeat Producer"}});
}

TEST(CanopenStartupTest, FullSlaveGoldenList) {
    const CEdsProfile eds = Fixture("drive402.eds");
    tagCanSlave slave = Filled(eds, 5);
    // Takes the drive part out of the list; the homing entries added by the fill are cleared as
    // well, so only communication entries remain.
    slave.axis.bEnabled = 0;
    slave.arrSdo.clear();
    slave.bFactorySettings = 1;
    // The choice counts from 0 while the sub-indices of 0x1011 start at 1, so choice 1 is written
    // to sub-index 2.
    slave.byRestoreChoice = 1;
    slave.bEmcyEnabled = 1;
    tagCanPdo rx = slave.lstRxPdo[0];
    // Shortens the mapping from three objects to two, which must show both in the mapping entries
    // and in the count of 2 written to 0x1600 sub 0.
    rx.arrMapping.resize(2); // 6040 and 607A
    slave.lstRxPdo = {rx};
    slave.lstTxPdo = {slave.lstTxPdo[0]};
    // Enabled, producer node 3, 1000 ms. The entry packs node and time into one value: 3 in the
    // upper word and 1000 = 0x3E8 in the lower one give 0x000303E8. The second consumer stays
    // disabled and is written as 0.
    slave.arrConsumers[0] = {1, 3, 1000};
    // As producer the slave gets bit 30 set in its SYNC COB-ID, 0x80 becoming 0x40000080. The
    // cycle period is written before that, so the slave knows it when it starts producing.
    slave.bSyncProducer = 1;
    slave.bNodeGuarding = 1;
    BuildStartupSdos(slave, eds, false);
    // CANopen allows a mapping to change only while its PDO is disabled and its object count is 0.
    // So every PDO is first disabled by bit 31 of its COB-ID (0x205 becomes 0x80000205) and
    // cleared, then gets its parameters and objects, then the count, and is enabled last. An
    // object is packed as index, sub-index and length: 0x607A0020 is 0x607A sub 0 with 32 bits.
    ExpectList(slave.arrSdo,
               {{0x1000, 0, 0xFFFF0192, 7, 32, 1, "Device type"},
                {0x1018, 1, 0xABC, 7, 32, 0, "Vendor ID"},
                {0x1018, 2, 0x00402001, 7, 32, 0, "Product code"},
                {0x1018, 3, 0x00010003, 7, 32, 0, "Revision number"},
                {0x1011, 2, 0x6C6F6164, 7, 32, 1, "Restore communication parameters"},
                {0x1014, 0, 0x80000085, 7, 32, 1, "Disable Emcy COB-ID"},
                {0x1014, 0, 0x85, 7, 32, 1, "Enable Emcy COB-ID"},
                {0x1400, 1, 0x80000205, 7, 32, 1, "Disable PDO"},
                {0x1600, 0, 0, 5, 8, 1, "Clear PDO mapping"},
                {0x1800, 1, 0x80000185, 7, 32, 1, "Disable PDO"},
                {0x1A00, 0, 0, 5, 8, 1, "Clear PDO mapping"},
                {0x1400, 0, 5, 5, 8, 1, "Highest sub-index supported"},
                {0x1400, 2, 255, 5, 8, 1, "Set transmission type"},
                {0x1400, 3, 0, 6, 16, 1, "Set inhibit time"},
                {0x1400, 5, 0, 6, 16, 1, "Set event time"},
                {0x1600, 1, 0x60400010, 7, 32, 1, "Receive PDO mapping"},
                {0x1600, 2, 0x607A0020, 7, 32, 1, "Receive PDO mapping"},
                {0x1800, 2, 254, 5, 8, 1, "Set transmission type"},
                {0x1800, 3, 100, 6, 16, 1, "Set inhibit time"},
                {0x1800, 5, 20, 6, 16, 1, "Set event time"},
                {0x1A00, 1, 0x60410010, 7, 32, 1, "Transmit PDO mapping"},
                {0x1A00, 2, 0x60640020, 7, 32, 1, "Transmit PDO mapping"},
                {0x1A00, 3, 0x60610008, 7, 32, 1, "Transmit PDO mapping"},
                {0x1A00, 4, 0x20010108, 7, 32, 1, "Transmit PDO mapping"},
                {0x1600, 0, 2, 5, 8, 1, "Set number of mapped application objects"},
                {0x1400, 1, 0x205, 7, 32, 1, "Enable PDO"},
                {0x1A00, 0, 4, 5, 8, 1, "Set number of mapped application objects"},
                {0x1800, 1, 0x185, 7, 32, 1, "Enable PDO"},
                {0x1006, 0, 200000, 7, 32, 1, "Set Sync Cycle Period"},
                {0x1005, 0, 0x40000080, 7, 32, 1, "Set Sync COB-ID"},
                {0x100C, 0, 200, 0, 0, 1, "Set Guard Time"}, // the drive describes neither object
                {0x100D, 0, 3, 0, 0, 1, "Set Life Time"},
                {0x1016, 0, 2, 5, 8, 1, "Set Heartbeat Consumer"},
                {0x1016, 1, 0x000303E8, 7, 32, 1, "Set Heartbeat Consumer"},
                {0x1016, 2, 0, 7, 32, 1, "Set Heartbeat Consumer"},
                {0x1017, 0, 300, 6, 16, 1, "Set Heartbeat Producer"}});
}

TEST(CanopenStartupTest, PdoEntriesFollowMappingAndTheNoRtrFlag) {
    const CEdsProfile coupler = Fixture("iocoupler.eds");
    tagCanSlave io = Filled(coupler, 3);
    BuildStartupSdos(io, coupler, false);
    // Picks out the receive PDO, which has no objects. It is disabled and cleared, but gets no
    // parameters and is never enabled again.
    std::vector<tagCanSdo> rxEntries;
    for (const tagCanSdo& e : io.arrSdo)
        if (e.wIndex == 0x1400 || e.wIndex == 0x1600)
            rxEntries.push_back(e);
    ExpectList(rxEntries, {{0x1400, 1, 0x80000203, 7, 32, 1, "Disable PDO"},
                           {0x1600, 0, 0, 5, 8, 1, "Clear PDO mapping"}});

    const CEdsProfile drive = Fixture("drive402.eds");
    tagCanSlave slave = Filled(drive, 5);
    // Sets bit 30, which forbids remote requests, in the second receive PDO only. The lists below
    // show it in all four receive PDOs and in no transmit PDO, so one flagged PDO settles it for
    // its direction.
    slave.lstRxPdo[1].dwCobId |= 0x40000000;
    BuildStartupSdos(slave, drive, false);
    std::vector<std::pair<quint16, quint32>> disable, enable;
    for (const tagCanSdo& e : slave.arrSdo) {
        // Both writes go to sub-index 1 of the same object, so they are told apart by their
        // comments.
        if (e.strComment == u"Disable PDO")
            disable.emplace_back(e.wIndex, e.dwValue);
        if (e.strComment == u"Enable PDO")
            enable.emplace_back(e.wIndex, e.dwValue);
    }
    // 0xC0000205 combines the disable bit 0x80000000, the flag 0x40000000 and the COB-ID 0x205.
    // All eight PDOs are disabled, even those without objects.
    EXPECT_EQ(disable, (std::vector<std::pair<quint16, quint32>>{{0x1400, 0xC0000205},
                                                                 {0x1401, 0xC0000305},
                                                                 {0x1402, 0xC0000405},
                                                                 {0x1403, 0xC0000505},
                                                                 {0x1800, 0x80000185},
                                                                 {0x1801, 0x80000285},
                                                                 {0x1802, 0x80000385},
                                                                 {0x1803, 0x80000485}}));
    // Only the four PDOs with objects are enabled again; bit 31 is gone while the flag in bit 30
    // stays.
    EXPECT_EQ(enable, (std::vector<std::pair<quint16, quint32>>{
                          {0x1400, 0x40000205}, {0x1401, 0x40000305}, {0x1800, 0x185}, {0x1801, 0x285}}));
}

TEST(CanopenStartupTest, DriveGetsAxisEntriesBeforeTheProducerAndHomingEntriesAfter) {
    // Gives the sub-object a name, which it lacks in the plain fixture. The name is what makes the
    // timeout entry appear at the end of the list.
    const CEdsProfile eds =
        Fixture("drive402.eds", "[2005sub24]\n", "[2005sub24]\nParameterName=Homing timeout\n");
    tagCanSlave slave = Filled(eds, 5);
    // The setting goes out unchanged as 5 to 0x2005 sub 11 but as 6 to 0x6098, one higher, so the
    // two entries must not be expected to agree.
    slave.axis.nHomingMethod = 5;
    slave.axis.nHomingSpeed1 = 3;
    // A negative speed keeps its sign through the scaling: -1 * 0x100000 is written as the 32-bit
    // pattern 0xFFF00000.
    slave.axis.nHomingSpeed2 = -1;
    slave.axis.nHomingAcc = 5000; // 5000 x 0x100000 exceeds 32 bits
    // This value is written twice, among the axis entries at sub-index 1 and as the homing timeout
    // at sub-index 0x24.
    slave.axis.wExtra = 1234;
    BuildStartupSdos(slave, eds, false);
    // The heartbeat producer divides the list: the axis entries stand directly before it and the
    // added homing entries after it.
    const auto producer = std::find_if(slave.arrSdo.begin(), slave.arrSdo.end(),
                                       [](const tagCanSdo& e) { return e.wIndex == 0x1017; });
    ASSERT_NE(producer, slave.arrSdo.end());
    const size_t at = size_t(producer - slave.arrSdo.begin());
    // Guards the slice of eleven entries below, which would otherwise begin before the start of
    // the list.
    ASSERT_GE(at, 11u);
    ASSERT_EQ(slave.arrSdo.size(), at + 1 + 5);
    // The factor is sent as the bit pattern of a float, 0x49800000 for 1048576.0, and not as the
    // integer 0x100000 that appears at sub-index 2.
    const quint32 factor = std::bit_cast<quint32>(1048576.0f);
    const char* c =
        "Set Heartbeat Producer"; // the axis entries keep the comment and type of the entry before
    const std::vector<tagCanSdo> axis(slave.arrSdo.begin() + std::ptrdiff_t(at - 11), producer);
    ExpectList(axis, {{0x2005, 2, 0x100000, 6, 32, 0, c, 7},
                      {0x2005, 3, 1, 6, 32, 0, c, 7},
                      {0x2005, 4, 1, 6, 32, 0, c, 7},
                      {0x2005, 5, 1, 6, 32, 0, c, 7},
                      {0x2005, 6, factor, 6, 32, 0, c, 7},
                      {0x2005, 10, 1, 6, 16, 0, c, 7},
                      {0x2005, 11, 5, 6, 16, 0, c, 7},
                      {0x2005, 13, 3, 6, 32, 0, c, 7},
                      {0x2005, 14, quint32(-1), 6, 32, 0, c, 7},
                      {0x2005, 15, 5000, 6, 32, 0, c, 7},
                      {0x2005, 1, 1234, 6, 16, 0, c, 7}});
    EXPECT_EQ(slave.arrSdo[at - 12].wIndex, 0x1016) << "the communication entries come first";
    // The speeds and the acceleration are scaled here, while the axis entries above carry them as
    // set. 5000 * 0x100000 = 5242880000 overflows and keeps its low 32 bits, 947912704.
    const std::vector<tagCanSdo> added(producer + 1, slave.arrSdo.end());
    ExpectList(added,
               {{0x2005, 0x24, 1234, 6, 16, 1, "Homing timeout", 2},
                {0x6098, 0, 6, 2, 8, 1, "Homing method", 2},
                {0x6099, 1, 3 * 0x100000, 7, 32, 1, "Speed during search for switch", 2},
                {0x6099, 2, quint32(-0x100000), 7, 32, 1, "Speed during search for zero", 2},
                {0x609A, 0, quint32(5000ull * 0x100000 & 0xFFFFFFFF), 7, 32, 1, "Homing acceleration", 2}});
    EXPECT_EQ(slave.axis.bExtraPresent, 1);
}

TEST(CanopenStartupTest, DefaultsOfWritableObjectsFollowTheCreateAllFlag) {
    // Each of the three lists holds one writable application object, with the access types rw, rww
    // and wo. 0x1017 is writable too, but as a communication object it must not appear among the
    // defaults.
    const CEdsProfile eds =
        CEdsProfile::FromBytes("[MandatoryObjects]\nSupportedObjects=1\n1=0x3000\n"
                               "[ManufacturerObjects]\nSupportedObjects=1\n1=0x2000\n"
                               "[OptionalObjects]\nSupportedObjects=2\n1=0x2800\n2=0x1017\n"
                               "[3000]\nParameterName=M\nAccessType=rw\nDataType=7\nDefaultValue=1\n"
                               "[2000]\nParameterName=F\nAccessType=rww\nDataType=6\nDefaultValue=2\n"
                               "[2800]\nParameterName=O\nAccessType=wo\nDataType=5\nDefaultValue=3\n"
                               "[1017]\nParameterName=P\nAccessType=rw\nDataType=6\n");
    tagCanSlave slave;
    slave.byNodeId = 2;
    // Stands for an entry that was added to the slave and is not a default; it has to survive each
    // of the three builds below.
    tagCanSdo added;
    added.wIndex = 0x4000;
    added.byKind = tagCanSdo::KIND_ADDED;
    slave.arrSdo = {added};
    slave.bCreateAllSdos = 1;
    // Captures the slave by reference, so each call looks at the list as the latest build left it.
    const auto defaults = [&slave] {
        std::vector<std::pair<quint16, quint32>> found;
        for (const tagCanSdo& e : slave.arrSdo)
            if (e.byKind == tagCanSdo::KIND_EDS_DEFAULT)
                found.emplace_back(e.wIndex, e.dwValue);
        return found;
    };
    // With the last argument true the values are read from the profile, object list by object
    // list: mandatory, manufacturer, optional.
    BuildStartupSdos(slave, eds, true);
    EXPECT_EQ(defaults(), (std::vector<std::pair<quint16, quint32>>{{0x3000, 1}, {0x2000, 2}, {0x2800, 3}}));
    // The three defaults end the list, so the added entry is the fourth from the end.
    EXPECT_EQ(slave.arrSdo.end()[-4].wIndex, 0x4000) << "the added entries stand before the defaults";

    slave.arrSdo.back().dwValue = 99; // edited on the start-up page
    // With the last argument false the defaults already in the list are kept with their edited
    // values: 99 stays and is not read again as 3.
    BuildStartupSdos(slave, eds, false);
    EXPECT_EQ(defaults(), (std::vector<std::pair<quint16, quint32>>{{0x3000, 1}, {0x2000, 2}, {0x2800, 99}}));

    // Clearing the flag removes the defaults on the next build, the edited one included, and
    // leaves the added entry as the last.
    slave.bCreateAllSdos = 0;
    BuildStartupSdos(slave, eds, false);
    EXPECT_TRUE(defaults().empty());
    EXPECT_EQ(slave.arrSdo.back().wIndex, 0x4000);
}

} // namespace
} // namespace canopenstartup_test

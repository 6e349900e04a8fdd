// The library functions of the EtherCAT configuration on our own device files, read by the real reader
// from a temp library folder: a slave kept in line with its description, the CiA 402 mapping of an axis and
// the axes a new slave gets; and what the reader adds to the standard file.

#include "binfolder.h"

#include "baslet/core/resourcecenter.h"
#include "baslet/fieldbus/axismapping.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatsetting.h"
#include "baslet/fieldbus/slavedescription.h"
#include "dobrin/dobrinfactory.h"
#include "platform/archive.h"
#include "platform/file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Identities of the two devices in the copied files; a search with these and kRevision has to
// match what the files state.
constexpr quint32 kDriveProduct = 0x00010402;
constexpr quint32 kCouplerProduct = 0x00020008;
constexpr quint32 kRevision = 0x00010000;

// Gives each test a temp folder of its own with fresh copies of both device files, so a test may
// rename, add or overwrite library files without touching the configured ones or another test. The
// folder goes away with the fixture.
class SlaveDescriptionTest : public ::testing::Test {
protected:
    // A fatal failure inside CopyOwn returns only from that helper, but googletest then skips the
    // test body, so no test runs on a library that lacks a file.
    void SetUp() override {
        IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance());
        ASSERT_TRUE(library.isValid());
        CopyOwn(u"ld2-servo.xml"_qs);
        CopyOwn(u"lc8-coupler.xml"_qs);
    }
    // The simple data and the factory are static and outlive the fixture. Without the reset, a
    // value such as NoCreateAxis would leak into the next test.
    void TearDown() override {
        CResourceCenter::m_pSimpleDatas->Clear();
        IDobrinCreater::SetFactory(nullptr);
    }
    // An empty second name keeps the first. QFile::copy refuses to overwrite, so a target name can
    // be used only once per folder.
    void CopyOwn(const QString& name, const QString& as = {}) {
        ASSERT_TRUE(QFile::copy(ladrion::test::ConfigFile(u"esi/"_qs + name),
                                Folder() + u'/' + (as.isEmpty() ? name : as)));
    }
    // WriteOnly truncates, so writing a name again replaces the file. The local QFile closes on
    // return, and the bytes are on disk before the library is searched.
    void Write(const QString& name, const QByteArray& bytes) {
        QFile file(Folder() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString Folder() const { return library.path(); }

    // Fills in the identity alone; the file name in strText4 stays unset until a test or a search
    // sets it.
    static tagEtherCATSlave SlaveOf(quint32 product, quint32 revision = kRevision) {
        tagEtherCATSlave slave;
        slave.dwVendorId = kOwnVendorId;
        slave.dwProductCode = product;
        slave.dwRevision = revision;
        return slave;
    }
    // A slave as the add-device dialog puts it into the project: read from its file.
    tagEtherCATSlave ReadSlave(quint32 product) {
        tagEtherCATSlave slave = SlaveOf(product);
        // The search runs first because it stores the name of the matching file in the slave, and
        // the read follows on that same slave. EXPECT is used since ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_EQ(FindSlaveEsiDevice(slave, Folder()), 1);
        EXPECT_EQ(ReadSlaveFromEsi(slave, Folder()), 1);
        return slave;
    }
    // The coupler with these modules in these slots (all others empty).
    tagEtherCATSlave Coupler(std::initializer_list<std::pair<int, quint32>> modules) {
        tagEtherCATSlave slave = ReadSlave(kCouplerProduct);
        // Drops the groups and start parameters that came with the coupler's own description, so
        // that what the tests look at comes from the modules placed below.
        slave.arrRxPdo.clear();
        slave.arrTxPdo.clear();
        slave.lstStartParam.clear();
        // Eight slots, with ident 0 standing for an empty one. A slot number in the argument must
        // therefore lie between 0 and 7, since it indexes this list directly.
        slave.adwSlotIdent = QList<quint32>(8, 0);
        for (const auto& [slot, ident] : modules) {
            slave.adwSlotIdent[slot] = ident;
            tagEtherCATModule placed;
            // The module data is fetched for a given slot, so the same ident placed in slots 0 and
            // 2 gives different object indexes: 0x6040 in the first, 0x7040 in the other.
            EXPECT_EQ(slave.lstModules.GetModuleData(ident, slot, placed), 1);
            slave.AddModuleData(placed);
        }
        // Has to come after the modules are added: whether the slave can carry an axis depends on
        // the objects they bring, as the digital-only coupler further down shows.
        slave.UpdateSupportAxis();
        return slave;
    }

    QTemporaryDir library;
};

tagStartParam DescribedEntry(quint16 index, quint8 sub, quint16 bits, const QString& name = {}) {
    tagStartParam entry;
    entry.wIndex = index;
    entry.bySub = sub;
    entry.wBitSize = bits;
    entry.strComment = name;
    return entry;
}

tagGroupPDO Group(quint16 index, quint8 assigned, QList<tagStartParam> entries) {
    tagGroupPDO group;
    group.wIndex = index;
    group.byAssigned = assigned;
    group.lstEntry = std::move(entries);
    return group;
}

// Expected mapping word of an object: index in the upper 16 bits, then sub index, then bit length
// in the low byte. Word(0x6040, 0, 16) is 0x60400010. It goes through AxisMappingWord itself, so
// some tests also compare with literal numbers.
quint32 Word(quint16 index, quint8 sub, quint16 bits) {
    return AxisMappingWord(DescribedEntry(index, sub, bits));
}

TEST_F(SlaveDescriptionTest, PdoListsFollowTheDescriptionKeepingTheirAssignment) {
    tagEtherCATSlave slave = SlaveOf(kDriveProduct);
    slave.strText4 = u"ld2-servo.xml"_qs;
    slave.nPresent = 0;
    // 0x1605 is assigned but unknown to the description, so it disappears; 0x1600 is known and
    // stays assigned. It stands second here and first in the result, where 0x1601 follows it as a
    // new, unassigned group.
    slave.arrRxPdo = {Group(0x1605, 1, {DescribedEntry(0x2000, 0, 8)}),
                      Group(0x1600, 1, {DescribedEntry(0x6040, 0, 16), DescribedEntry(0x607A, 0, 32)})};
    tagEtherCATCfg description;
    ASSERT_EQ(SyncSlaveWithDescription(description, slave, 1, Folder()), 1);
    ASSERT_EQ(slave.arrRxPdo.size(), 2);
    const tagGroupPDO& kept = slave.arrRxPdo[0];
    EXPECT_EQ(kept.wIndex, 0x1600);
    EXPECT_EQ(kept.byAssigned, 1);
    ASSERT_EQ(kept.lstEntry.size(), 2); // its own entries, named from the description
    EXPECT_EQ(kept.lstEntry[0].strComment, u"Controlword"_qs);
    EXPECT_EQ(kept.lstEntry[1].strComment, u"Target position"_qs);
    EXPECT_EQ(kept.lstEntry[1].strText, u"DINT"_qs);
    EXPECT_EQ(slave.arrRxPdo[1].wIndex, 0x1601);
    EXPECT_EQ(slave.arrRxPdo[1].byAssigned, 0);
    // The transmit list was empty: the description's groups come unassigned.
    ASSERT_EQ(slave.arrTxPdo.size(), 1);
    EXPECT_EQ(slave.arrTxPdo[0].byAssigned, 0);
    // The identity is the description's; the slave's enable flag stays.
    EXPECT_EQ(slave.strText1, u"LD2 servo drive"_qs);
    EXPECT_EQ(slave.strGroup, u"Servo drives"_qs);
    EXPECT_EQ(slave.wDevFlags, 402);
    EXPECT_EQ(slave.nPresent, 0);
    // The description object is filled alongside the slave and carries what belongs to the device
    // type, here the operation modes in file order.
    EXPECT_EQ(description.arrOpModes, (QStringList{u"SM-Synchron"_qs, u"DC #x0300"_qs, u"DC01 #x0700"_qs}));
}

TEST_F(SlaveDescriptionTest, MissingOrUnsafeFileNamesAreFoundAgainByIdentity) {
    // After the rename the first stored name below points to nothing, while the drive is still in
    // the folder under another name.
    ASSERT_TRUE(QFile::rename(Folder() + u"/ld2-servo.xml"_qs, Folder() + u"/renamed.xml"_qs));
    // A vanished file, a path leading out of the folder, a path into a subfolder and an empty
    // name. In each case the device is looked up by vendor, product and revision, and both slave
    // and description end up with the plain name of the file found.
    for (const char* stored : {"ld2-servo.xml", "../ld2-servo.xml", "sub/renamed.xml", ""}) {
        tagEtherCATSlave slave = SlaveOf(kDriveProduct);
        slave.strText4 = QString::fromLatin1(stored);
        tagEtherCATCfg description;
        ASSERT_EQ(SyncSlaveWithDescription(description, slave, 1, Folder()), 1) << stored;
        EXPECT_EQ(slave.strText4, u"renamed.xml"_qs) << stored;
        EXPECT_EQ(description.strText4, u"renamed.xml"_qs) << stored;
    }
    // No device anywhere: nothing changes.
    tagEtherCATSlave unknown = SlaveOf(0x999);
    unknown.strText4 = u"gone.xml"_qs;
    unknown.arrRxPdo = {Group(0x1600, 1, {DescribedEntry(0x6040, 0, 16)})};
    // A full copy taken before the call, so the comparison below covers all that the slave's
    // equality looks at rather than a few picked fields.
    const tagEtherCATSlave before = unknown;
    tagEtherCATCfg description;
    EXPECT_EQ(SyncSlaveWithDescription(description, unknown, 1, Folder()), 0);
    EXPECT_EQ(unknown, before);
    EXPECT_TRUE(description.strText4.isEmpty());
}

TEST_F(SlaveDescriptionTest, BadLibraryFilesAreSkippedAndTheFirstFileByNameWins) {
    // Sorted before the real files: each is skipped without a word.
    Write(u"0-text.xml"_qs, "not xml at all");
    Write(u"1-other.xml"_qs, "<?xml version=\"1.0\"?><Catalogue/>");
    // Well-formed and with the own vendor id, but without a device, so it cannot answer a search
    // for the drive.
    Write(u"2-empty.xml"_qs,
          "<?xml version=\"1.0\"?><EtherCATInfo><Vendor><Id>#x4C44</Id></Vendor></EtherCATInfo>");
    {
        QFile big(Folder() + u"/3-big.xml"_qs);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // One byte more than 64 MiB. Resizing sets the length without the test having to build
        // that much data, and the enclosing block closes the file before the search.
        ASSERT_TRUE(big.resize(64 * 1024 * 1024 + 1));
    }
    // A later revision of the drive in a file that sorts after the original, one that sorts before it.
    QFile original(ladrion::test::ConfigFile(u"esi/ld2-servo.xml"_qs));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray text = original.readAll();
    // QByteArray::replace changes its object, hence the copy of the constant text. The drive is
    // now in three files: a-servo.xml with revision 0x00030000, ld2-servo.xml with 0x00010000 and
    // zz-servo.xml with 0x00020000.
    Write(u"zz-servo.xml"_qs, QByteArray(text).replace("#x00010000", "#x00020000"));
    Write(u"a-servo.xml"_qs, QByteArray(text).replace("#x00010000", "#x00030000"));

    // With revision 0 the first file by name that holds the product wins, whatever its revision,
    // and the slave takes over that revision.
    tagEtherCATSlave any = SlaveOf(kDriveProduct, 0);
    ASSERT_EQ(FindSlaveEsiDevice(any, Folder()), 1);
    EXPECT_EQ(any.strText4, u"a-servo.xml"_qs);
    EXPECT_EQ(any.dwRevision, 0x00030000u);
    // A given revision goes before the name order: the two files that sort earlier hold other
    // revisions and are passed over.
    tagEtherCATSlave exact = SlaveOf(kDriveProduct, 0x00020000);
    ASSERT_EQ(FindSlaveEsiDevice(exact, Folder()), 1);
    EXPECT_EQ(exact.strText4, u"zz-servo.xml"_qs);
    // A file that changed is read again, not answered from what it held before.
    Write(u"a-servo.xml"_qs, QByteArray(text).replace("#x00010402", "#x00010403") + "<!-- changed -->");
    tagEtherCATSlave again = SlaveOf(kDriveProduct, 0);
    ASSERT_EQ(FindSlaveEsiDevice(again, Folder()), 1);
    EXPECT_EQ(again.strText4, u"ld2-servo.xml"_qs);
}

TEST_F(SlaveDescriptionTest, DriveAxisMapsTheCia402Words) {
    tagEtherCATSlave drive = ReadSlave(kDriveProduct);
    tagEtherCATAxis axis;
    axis.dwOutMap[5] = 0x12345678; // no touch probe function in the assigned outputs: kept
    AutoMapAxis(drive, axis);
    EXPECT_EQ(axis.dwOutMap[0], Word(0x6040, 0, 16));
    EXPECT_EQ(axis.dwOutMap[1], Word(0x607A, 0, 32));
    EXPECT_EQ(axis.dwOutMap[2], tagEtherCATAxis::kUnmapped); // only in the unassigned 0x1601
    EXPECT_EQ(axis.dwOutMap[4], Word(0x6060, 0, 8));
    // Written out as a number: index 0x60B8, sub 0, 16 bits as 0x10. It replaces the value set
    // before the call.
    EXPECT_EQ(axis.dwOutMap[5], 0x60B80010u);
    EXPECT_EQ(axis.dwInMap[0], Word(0x6041, 0, 16));
    EXPECT_EQ(axis.dwInMap[1], Word(0x6064, 0, 32));
    EXPECT_EQ(axis.dwInMap[5], Word(0x60B9, 0, 16));
    EXPECT_EQ(axis.dwInMap[6], Word(0x60BA, 0, 32));
    EXPECT_EQ(axis.dwInMap[11], Word(0x603F, 0, 16));
    EXPECT_EQ(axis.dwInMap[2], tagEtherCATAxis::kUnmapped);

    // A word's bit length counts with its low 8 bits; an object listed twice maps the later entry.
    drive.arrRxPdo[0].lstEntry.append(DescribedEntry(0x6040, 2, 0x110));
    // Index 3 is valid because the group read from the file already has at least four entries, so
    // the entry appended above is not the one overwritten.
    drive.arrRxPdo[0].lstEntry[3] = DescribedEntry(0x60B8, 0, 16);
    AutoMapAxis(drive, axis);
    // 0x6040 << 16, plus 2 << 8, plus 0x110 & 0xFF = 0x10. The sub index 2 proves that the
    // appended entry replaced the word of the first 0x6040, which has sub 0.
    EXPECT_EQ(axis.dwOutMap[0], 0x60400210u);
    EXPECT_EQ(axis.dwOutMap[5], Word(0x60B8, 0, 16));
}

TEST_F(SlaveDescriptionTest, SlotAxisLooksForMovedObjectsAmongItsModule) {
    // The one-axis module in slots 0 and 2, a digital module in slot 1.
    tagEtherCATSlave coupler = Coupler({{0, 0x2001}, {1, 0x1001}, {2, 0x2001}});
    tagEtherCATAxis axis;
    axis.bySlot = 2;
    AutoMapAxis(coupler, axis);
    EXPECT_EQ(axis.dwOutMap[0], Word(0x7040, 0, 16)); // 0x6040 + 2 x 0x800
    // Inputs move by the same offset: 0x6064 + 2 x 0x800 = 0x7064.
    EXPECT_EQ(axis.dwInMap[1], Word(0x7064, 0, 32));
    // A slot past the slave's slots looks without offset and module name: slot 0's objects.
    tagEtherCATAxis past;
    // The slots run from 0 to 7. Applying the offset for 9 would look for 0x6040 + 0x4800 =
    // 0xA840, which neither axis module has.
    past.bySlot = 9;
    AutoMapAxis(coupler, past);
    EXPECT_EQ(past.dwOutMap[0], Word(0x6040, 0, 16));
    EXPECT_TRUE(AxisSlotModule(coupler, 9).isEmpty());
    EXPECT_EQ(AxisSlotModule(coupler, 2), u"AX1_3"_qs);
}

TEST_F(SlaveDescriptionTest, NewSlaveGetsItsAxesWithTheSmallestFreeNumbers) {
    tagEtherCATSetting setting;
    tagEtherCATAxis taken;
    // Number 1 is in use, so the two new axes must get 0 and then 2; counting on from the highest
    // number would give 2 and 3.
    taken.wAxisId = 1;
    setting.arrAxes = {taken};
    tagEtherCATSlave coupler = Coupler({{0, 0x2001}, {2, 0x2001}});
    // Checked first because a slave that is not axis capable would get no axes and the size check
    // below would fail for another reason.
    ASSERT_EQ(coupler.bAxisCapable, 1);
    CreateSlaveAxes(coupler, setting, 3, Folder());
    ASSERT_EQ(setting.arrAxes.size(), 3);
    // Position in the list, axis number, slot. New axes are appended after the existing one, hence
    // position 1 first. That number and slot agree in both rows is chance: one comes from the free
    // numbers, the other from where the module sits.
    for (const auto& [k, id, slot] : {std::tuple{1, 0, 0}, std::tuple{2, 2, 2}}) {
        const tagEtherCATAxis& axis = setting.arrAxes[k];
        EXPECT_EQ(axis.wAxisId, id);
        EXPECT_EQ(axis.wKind, AXIS_BUS);
        // The slave number is the third argument of CreateSlaveAxes, stored in each new axis.
        EXPECT_EQ(axis.wSlave, 3);
        EXPECT_EQ(axis.bySlot, slot);
        EXPECT_EQ(axis.dwOutMap[0], Word(quint16(0x6040 + slot * 0x800), 0, 16));
    }
}

TEST_F(SlaveDescriptionTest, NoAxesWhenSwitchedOffFullOrNotADrive) {
    tagEtherCATSlave drive = ReadSlave(kDriveProduct);
    {
        tagEtherCATSetting setting;
        CResourceCenter::m_pSimpleDatas->SetValue(u"NoCreateAxis"_qs, 1);
        CreateSlaveAxes(drive, setting, 0, Folder());
        EXPECT_TRUE(setting.arrAxes.isEmpty());
        // The same drive and setting with the switch back at 0 give one axis, so the empty list
        // before was due to the switch and not to the drive.
        CResourceCenter::m_pSimpleDatas->SetValue(u"NoCreateAxis"_qs, 0);
        CreateSlaveAxes(drive, setting, 0, Folder());
        EXPECT_EQ(setting.arrAxes.size(), 1);
    }
    {
        tagEtherCATSetting full;
        // Numbers 0 to 63 are all taken. With 64 axes in the setting the call adds nothing and
        // leaves the list as it is.
        for (quint16 id = 0; id < 64; ++id) {
            tagEtherCATAxis axis;
            axis.wAxisId = id;
            full.arrAxes.append(axis);
        }
        CreateSlaveAxes(drive, full, 0, Folder());
        EXPECT_EQ(full.arrAxes.size(), 64);
    }
    // Only a digital module is placed, so the early exit here depends on the slave's objects and
    // not on the setting, which is empty.
    tagEtherCATSlave io = Coupler({{0, 0x1001}});
    EXPECT_EQ(io.bAxisCapable, 0); // no 0x6040
    tagEtherCATSetting setting;
    CreateSlaveAxes(io, setting, 0, Folder());
    EXPECT_TRUE(setting.arrAxes.isEmpty());
}

TEST_F(SlaveDescriptionTest, ReaderGivesSlotFlagsModuleKindsAndClassImages) {
    const tagEtherCATSlave coupler = ReadSlave(kCouplerProduct);
    EXPECT_EQ(coupler.bSlotCfgByParam, 1);
    EXPECT_NE(coupler.dwSlotValue, 0u);
    const tagEtherCATSlave drive = ReadSlave(kDriveProduct);
    EXPECT_EQ(drive.bSlotCfgByParam, 0);
    EXPECT_EQ(drive.dwSlotValue, 0u);

    // Module ident to kind and channel count. Comparing whole maps makes an additional or missing
    // module in the file fail the test, not only a wrong kind.
    QMap<quint32, std::pair<quint32, quint32>> kinds;
    for (const tagEtherCATModule& module : coupler.lstModules.arrModules)
        kinds.insert(module.dwIdent, {module.Kind(), module.ChannelCount()});
    const QMap<quint32, std::pair<quint32, quint32>> expected{{0x1001, {kModuleDigitalOutputs8, 2}},
                                                              {0x1002, {kModuleDigitalInputs, 2}},
                                                              {0x1003, {kModuleDigitalInOut, 2}},
                                                              {0x1004, {kModuleAnalogOutputs, 4}},
                                                              {0x1005, {kModuleDigitalOutputs4, 2}},
                                                              {0x1008, {kModuleAnalogInputs, 4}},
                                                              {0x1010, {kModuleResistanceTemperature, 4}},
                                                              {0x1020, {kModuleThermocouple, 4}},
                                                              {0x2001, {0, 0}}}; // no channel dialog
    EXPECT_EQ(kinds, expected);
    const QMap<QString, QString>& images = coupler.lstModules.mapClassImages;
    // QMap returns its keys sorted, so the expected list is alphabetical and does not depend on
    // the order in the file.
    EXPECT_EQ(images.keys(),
              (QStringList{u"AI"_qs, u"AO"_qs, u"AXIS"_qs, u"DI"_qs, u"DIO"_qs, u"DO"_qs, u"TEMP"_qs}));
    EXPECT_EQ(images.value(u"DI"_qs), u"FFFF81818181FFFF"_qs);

    // The images live in memory only: the slave body is the same with and without them.
    const auto body = [](tagEtherCATSlave slave) {
        // Works on its own copy of the slave, so the objects compared below stay untouched by the
        // serialising.
        CMemFile memory;
        {
            CArchive archive(&memory, CArchive::store);
            slave.Serialize(archive, 0, 1000, 1);
            // Closing flushes the archive's buffer into the memory file. Without it the bytes read
            // afterwards could be incomplete.
            archive.Close();
        }
        return memory.Data();
    };
    tagEtherCATSlave bare = coupler;
    // The two slaves now differ in the images alone, so a difference in their bodies could come
    // from nowhere else.
    bare.lstModules.mapClassImages.clear();
    EXPECT_EQ(body(coupler), body(bare));
}

TEST(OwnDevices, FilesCarryTheOwnVendorIdWhichIsASetting) {
    // With no value set, the built-in id applies; the setting below overrides it at the next call.
    EXPECT_EQ(OwnVendorId(), kOwnVendorId);
    CResourceCenter::m_pSimpleDatas->SetValue(u"EtherCATVendorId"_qs, 0x1234);
    EXPECT_EQ(OwnVendorId(), 0x1234u);
    // This test does not use the fixture, so no TearDown removes the changed id for it.
    CResourceCenter::m_pSimpleDatas->Clear();
    for (const char* name : {"ld2-servo.xml", "lc8-coupler.xml"}) {
        QFile file(ladrion::test::ConfigFile(u"esi/"_qs + QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        // A plain text search, not a parse: the files have to spell the id with eight digits
        // exactly like this.
        EXPECT_TRUE(file.readAll().contains("<Id>#x00004C44</Id>")) << name;
    }
}

} // namespace

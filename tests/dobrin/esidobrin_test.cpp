// The ESI readers on small authored device description files, and the catalogue object that reads
// through them.

#include "baslet/fieldbus/esicfgdata.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatslave.h"
#include "dobrin/dobrinfactory.h"
#include "dobrin/esidobrin.h"
#include "dobrin/ethercatdobrin.h"
#include "platform/messagebox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A servo drive (two revisions), an I/O coupler with two slots and one module.
const char kServoEsi[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<EtherCATInfo>
  <Vendor><Id>#x00000A5C</Id><Name>Test Drives</Name></Vendor>
  <Descriptions>
    <Groups><Group><Type>Servo</Type><Name LcId="1033">Servo drives</Name></Group></Groups>
    <Devices>
      <Device Physics="YY">
        <Type ProductCode="#x00000100" RevisionNo="#x00000001">SD100</Type>
        <Name LcId="2052">伺服</Name><Name LcId="1033">Servo SD100</Name>
        <GroupType>Servo</GroupType>
        <Profile><ProfileNo>402</ProfileNo>
          <Dictionary>
            <DataTypes>
              <DataType><Name>DT1C12</Name><BitSize>48</BitSize>
                <SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize><Flags><Access>rw</Access></Flags></SubItem>
                <SubItem><SubIdx>1</SubIdx><Name>PDO 1</Name><Type>UINT</Type><BitSize>16</BitSize><Flags><Access>rw</Access></Flags></SubItem>
              </DataType>
              <DataType><Name>ARR3</Name><BaseType>UINT</BaseType><BitSize>48</BitSize><ArrayInfo><LBound>1</LBound><Elements>3</Elements></ArrayInfo></DataType>
              <DataType><Name>DT2000</Name>
                <SubItem><SubIdx>0</SubIdx><Name>Count</Name><Type>USINT</Type><BitSize>8</BitSize></SubItem>
                <SubItem><Name>Gain</Name><Type>ARR3</Type><BitSize>48</BitSize></SubItem>
              </DataType>
            </DataTypes>
            <Objects>
              <Object><Index>#x6040</Index><Name>Controlword</Name><Type>UINT</Type><BitSize>16</BitSize>
                <Info><DefaultData>0600</DefaultData></Info><Flags><Access>rw</Access><PdoMapping>R</PdoMapping></Flags></Object>
              <Object><Index>#x6041</Index><Name>Statusword</Name><Type>UINT</Type><BitSize>16</BitSize>
                <Flags><Access>ro</Access><PdoMapping>T</PdoMapping></Flags></Object>
              <Object><Index>#x1C12</Index><Name>RxPDO assign</Name><Type>DT1C12</Type><BitSize>48</BitSize></Object>
              <Object><Index>#x2000</Index><Name>Gains</Name><Type>DT2000</Type><BitSize>56</BitSize></Object>
            </Objects>
          </Dictionary>
        </Profile>
        <RxPdo Fixed="1" Sm="2"><Index>#x1600</Index><Name>Outputs</Name><Exclude>#x1601</Exclude>
          <Entry><Index>#x6040</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>Controlword</Name><DataType>UINT</DataType></Entry>
          <Entry><Index>#x607A</Index><SubIndex>0</SubIndex><BitLen>32</BitLen><Name>Target position</Name><DataType>DINT</DataType></Entry>
        </RxPdo>
        <RxPdo><Index>#x1601</Index><Name>Velocity</Name>
          <Entry><Index>#x60FF</Index><SubIndex>0</SubIndex><BitLen>32</BitLen><Name>Target velocity</Name><DataType>DINT</DataType></Entry>
        </RxPdo>
        <TxPdo Sm="3"><Index>#x1A00</Index><Name>Inputs</Name>
          <Entry><Index>#x6041</Index><SubIndex>0</SubIndex><BitLen>16</BitLen><Name>Statusword</Name><DataType>UINT</DataType></Entry>
        </TxPdo>
        <Mailbox><CoE><InitCmd><Transition>PS</Transition><Index>#x6060</Index><SubIndex>0</SubIndex><Data>08</Data><Comment>Mode</Comment></InitCmd></CoE></Mailbox>
        <Dc><OpMode><Name>DC</Name></OpMode><OpMode><Name>FreeRun</Name></OpMode></Dc>
      </Device>
      <Device>
        <Type ProductCode="#x00000100" RevisionNo="#x00000002">SD100 rev 2</Type>
        <Name>Servo SD100 (2)</Name>
      </Device>
      <Device>
        <Type ProductCode="#x00000200" RevisionNo="1">IO200</Type>
        <Name>Coupler</Name>
        <Slots SlotIndexIncrement="#x800" SlotPdoIncrement="#x10">
          <Slot><Name>Slot 1</Name><ModuleIdent Default="1">#x33</ModuleIdent></Slot>
          <Slot><Name>Slot 2</Name><ModuleIdent>#x33</ModuleIdent></Slot>
        </Slots>
      </Device>
    </Devices>
    <Modules>
      <Module><Type ModuleIdent="#x33" ModuleClass="AI">AI4</Type><Name>AI4</Name>
        <TxPdo Sm="3"><Index>#x1A00</Index><Name>AI</Name>
          <Entry><Index>#x6000</Index><SubIndex>1</SubIndex><BitLen>16</BitLen><Name>Value</Name><DataType>INT</DataType></Entry>
        </TxPdo>
      </Module>
    </Modules>
  </Descriptions>
</EtherCATInfo>
)";

// Temporary folder for the descriptions a test writes. The folder and its files go away with this
// object, so it is declared before the readers and outlives them.
struct EsiFolder {
    QTemporaryDir dir;
    // Writes the bytes and returns the full path. The local QFile closes on return, so the content
    // is on disk before a reader opens it. Writing the same name again replaces the earlier
    // content.
    QString Write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }
};

// Test files in the folder the test launcher names.
QString DataFile(const QString& name) {
    // If the variable is unset, QDir gets an empty path and the name is taken relative to the
    // working directory.
    return QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(name);
}

// The defaults of an object's sub-items, in order.
QList<quint32> SubDefaults(const tagEtherCATObject& object) {
    // Comparing the whole list checks count, order and values in one step, and a sub-item without
    // a default shows up as 0.
    QList<quint32> defaults;
    for (const tagEtherCATItem& item : object.lstSubItems)
        defaults.append(item.dwDefault);
    return defaults;
}

// Deleter that gives an interface back through Release instead of delete. It needs no null check
// because unique_ptr calls its deleter only for a pointer that is not null.
template <typename T> struct Releaser {
    void operator()(T* p) const { p->Release(); }
};
template <typename T> using Handle = std::unique_ptr<T, Releaser<T>>;

// The one device a description lists, as the slave path reads it.
tagEtherCATSlaveInfo OnlyDevice(IEthercatDobrin& esi) {
    QList<tagEtherCATSlaveInfo> devices;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. If the list is empty, value(0) below yields a default record and
    // the caller's own checks fail.
    EXPECT_EQ(esi.GetDeviceList(devices), 1);
    EXPECT_EQ(devices.size(), 1);
    return devices.value(0);
}

// Builds just the identity a slave is looked up by. The vendor is the one in the servo description
// above, and revision 0 stands for any revision in that lookup.
tagEtherCATSlave SlaveOf(quint32 product, quint32 revision) {
    tagEtherCATSlave slave;
    slave.dwVendorId = 0xA5C;
    slave.dwProductCode = product;
    slave.dwRevision = revision;
    return slave;
}

} // namespace

// Lists the devices without reading their PDOs. The asserted names show which part of the
// description ends up in which field, since the text fields are only numbered.
TEST(EthercatDobrin, CatalogueOfTheDevices) {
    EsiFolder folder;
    Handle<IEthercatDobrin> esi(
        dobrin::CEthercatDobrin::Open(folder.Write(QStringLiteral("servo.xml"), kServoEsi)));
    ASSERT_TRUE(esi);
    QList<tagEtherCATSlaveInfo> devices;
    // The 1 reports success and is not a count: the same call delivers three devices.
    ASSERT_EQ(esi->GetDeviceList(devices), 1);
    ASSERT_EQ(devices.size(), 3);
    const tagEtherCATSlaveInfo& servo = devices[0];
    EXPECT_EQ(servo.dwVendorId, 0xA5Cu);
    // strName holds the vendor's name. The device's own name is in strText1, the text of its Type
    // element in strText3 and the file name without its folder in strText4.
    EXPECT_EQ(servo.strName, QStringLiteral("Test Drives"));
    EXPECT_EQ(servo.dwProductCode, 0x100u);
    EXPECT_EQ(servo.dwRevision, 1u);
    // The device has a name for language 2052 first and one for 1033 second. The result is the
    // 1033 text, so the choice goes by language and not by position.
    EXPECT_EQ(servo.strText1, QStringLiteral("Servo SD100"));
    EXPECT_EQ(servo.strText3, QStringLiteral("SD100"));
    EXPECT_EQ(servo.wDevFlags, 402);
    EXPECT_EQ(servo.strText4, QStringLiteral("servo.xml"));
    // The device names only the group type Servo. The reader looks that up in the Groups section
    // and returns the group's display name. The second device has no group type and gets Unknown.
    EXPECT_EQ(servo.strGroup, QStringLiteral("Servo drives"));
    EXPECT_EQ(devices[1].strGroup, QStringLiteral("Unknown"));
    // This revision is written as a plain 1 in the file, without the #x prefix the other devices
    // use.
    EXPECT_EQ(devices[2].dwRevision, 1u);
    EXPECT_EQ(devices[2].lstModules.wObjOffset, 0x800);
    // The slot argument counts from 0 while the suffix counts from 1, so slot 1 gives AI4_2. The
    // coupler test below finds AI4_1 for the module in the first slot.
    EXPECT_EQ(devices[2].lstModules.GetModuleName(0x33, 1), QStringLiteral("AI4_2"));
}

// Covers the lookup by vendor, product and revision, and the PDOs, start parameters and slots that
// are copied into the slave.
TEST(EthercatDobrin, SlaveFilledFromItsDevice) {
    EsiFolder folder;
    Handle<IEthercatDobrin> esi(
        dobrin::CEthercatDobrin::Open(folder.Write(QStringLiteral("servo.xml"), kServoEsi)));
    ASSERT_TRUE(esi);
    tagEtherCATSlave slave = SlaveOf(0x100, 0);
    // Set to 0 beforehand to show that reading the description leaves this field as the caller had
    // it.
    slave.nPresent = 0;
    ASSERT_EQ(esi->ReadSlave(slave), 1);
    EXPECT_EQ(slave.dwRevision, 1u); // revision 0 matches the first device of that product
    EXPECT_EQ(slave.nPresent, 0);
    EXPECT_EQ(slave.bAxisCapable, 1);
    ASSERT_EQ(slave.arrRxPdo.size(), 2);
    EXPECT_EQ(slave.arrRxPdo[0].wIndex, 0x1600);
    // The PDO with an Sm attribute starts out assigned. 0x1601 has no such attribute and stays
    // unassigned, and it is also the one that 0x1600 excludes.
    EXPECT_EQ(slave.arrRxPdo[0].byAssigned, 1);
    EXPECT_EQ(slave.arrRxPdo[0].bFixed, 1);
    EXPECT_EQ(slave.arrRxPdo[0].wSm, 2);
    EXPECT_EQ(slave.arrRxPdo[0].arrExclude, QList<quint16>{0x1601});
    // Size and comment come from the entry's BitLen and Name: Target position is the second entry
    // of 0x1600 and has 32 bits.
    EXPECT_EQ(slave.arrRxPdo[0].lstEntry[1].wBitSize, 32);
    EXPECT_EQ(slave.arrRxPdo[0].lstEntry[1].strComment, QStringLiteral("Target position"));
    EXPECT_EQ(slave.arrRxPdo[1].byAssigned, 0);
    ASSERT_EQ(slave.lstStartParam.size(), 1);
    // The init command carries the data 08, a single byte, which gives the value 8 and a size of 8
    // bits.
    EXPECT_EQ(slave.lstStartParam[0].dwValue, 8u);
    EXPECT_EQ(slave.lstStartParam[0].wBitSize, 8);

    // A revision other than 0 must match exactly: 2 selects the second device with the same
    // product code, and 9 finds none even though the product exists.
    tagEtherCATSlave second = SlaveOf(0x100, 2);
    ASSERT_EQ(esi->ReadSlave(second), 1);
    EXPECT_EQ(second.strText1, QStringLiteral("Servo SD100 (2)"));
    tagEtherCATSlave unknown = SlaveOf(0x100, 9);
    EXPECT_EQ(esi->ReadSlave(unknown), 0);
    tagEtherCATSlave otherVendor = SlaveOf(0x100, 0);
    // Revision 0 widens only the revision. A different vendor still gives no match.
    otherVendor.dwVendorId = 1;
    EXPECT_EQ(esi->ReadSlave(otherVendor), 0);

    tagEtherCATSlave coupler = SlaveOf(0x200, 0);
    ASSERT_EQ(esi->ReadSlave(coupler), 1);
    EXPECT_EQ(coupler.bSlots, 1);
    // Slot 1 marks its module as default and so starts with 0x33. Slot 2 lists the same module
    // without the mark and starts with 0, that is, empty.
    EXPECT_EQ(coupler.adwSlotIdent, (QList<quint32>{0x33, 0}));
    // The list has one element more than there are slots: 3 for the 2 slots here.
    EXPECT_EQ(coupler.abySlotBits.size(), 3);
    ASSERT_EQ(coupler.arrTxPdo.size(), 1); // the default module of slot 1
    EXPECT_EQ(coupler.arrTxPdo[0].strModule, QStringLiteral("AI4_1"));
}

// Reads the same device for the configuration view, which adds the operation modes and the object
// dictionary with its sub-items.
TEST(EthercatDobrin, DescriptionWithDictionaryAndOperationModes) {
    EsiFolder folder;
    Handle<IEthercatDobrin> esi(
        dobrin::CEthercatDobrin::Open(folder.Write(QStringLiteral("servo.xml"), kServoEsi)));
    ASSERT_TRUE(esi);
    tagEtherCATCfg cfg;
    // The cast assigns only the shared base part, which holds the identity for the lookup. The
    // other members of cfg keep their initial state until ReadDescription fills them.
    static_cast<tagEtherCATSlaveInfo&>(cfg) = SlaveOf(0x100, 1);
    ASSERT_EQ(esi->ReadDescription(cfg), 1);
    // Each mode is returned as its name followed by a word in hexadecimal. The modes in the sample
    // give only a name, so the word is zero.
    EXPECT_EQ(cfg.arrOpModes, (QStringList{QStringLiteral("DC #x0000"), QStringLiteral("FreeRun #x0000")}));
    ASSERT_TRUE(cfg.mapObjects.contains(0x6040));
    EXPECT_EQ(cfg.mapObjects[0x6040].head.strName, QStringLiteral("Controlword"));
    // Access 0 stands for rw here. The ro object 0x6041 gives 1 in the reader test below.
    EXPECT_EQ(cfg.mapObjects[0x6040].head.dwAccess, 0u);
    // DefaultData holds bytes with the lowest first, so 0600 is 0x0006 and not 0x0600.
    EXPECT_EQ(cfg.mapObjects[0x6040].head.dwDefault, 6u);
    const QList<tagEtherCATItem>& assign = cfg.mapObjects[0x1C12].lstSubItems;
    // The object itself lists no sub-items. They come from its data type DT1C12, which is found by
    // name.
    ASSERT_EQ(assign.size(), 2);
    EXPECT_EQ(assign[1].dwSub, 1u);
    EXPECT_EQ(assign[1].strName, QStringLiteral("PDO 1"));
    const QList<tagEtherCATItem>& gains = cfg.mapObjects[0x2000].lstSubItems;
    // DT2000 has just two sub-items, but the second is of type ARR3. Its array of 3 elements from
    // bound 1 is spread out to sub-indexes 1 to 3, so 1 + 3 = 4 items, each with the element type
    // UINT.
    ASSERT_EQ(gains.size(), 4); // count, then the three array elements
    EXPECT_EQ(gains[3].dwSub, 3u);
    EXPECT_EQ(gains[3].strText, QStringLiteral("UINT"));
    tagStartParam param;
    param.wIndex = 0x1C12;
    param.bySub = 1;
    // Index and sub-index are enough: the comment is looked up in the object dictionary read
    // above, where sub 1 of 0x1C12 is named PDO 1.
    cfg.UpdateStartParam(param);
    EXPECT_EQ(param.strComment, QStringLiteral("PDO 1"));
}

// Covers the lower-level reader, which hands out the elements of the description as separate
// objects instead of filling a slave.
TEST(EsiDobrin, PathsDevicesAndMappableObjects) {
    EsiFolder folder;
    Handle<IEsiDobrin> esi(dobrin::CEsiDobrin::Open(folder.Write(QStringLiteral("servo.xml"), kServoEsi)));
    ASSERT_TRUE(esi);
    QString text;
    // The path call returns the text as written, prefix and leading zeros included. Turning it
    // into a number is left to the caller.
    EXPECT_EQ(esi->GetStringValue(QStringLiteral("//EtherCATInfo/Vendor/Id"), text), 1);
    EXPECT_EQ(text, QStringLiteral("#x00000A5C"));
    EXPECT_EQ(esi->GetStringValue(QStringLiteral("//EtherCATInfo/Vendor/Missing"), text), 0);

    // The list starts with one null entry to show that GetDevices appends. With the three devices
    // the size is 4, and the first device is at position 1.
    QList<tagXmlDevice*> devices{nullptr};
    ASSERT_EQ(esi->GetDevices(devices), 1);
    ASSERT_EQ(devices.size(), 4); // appended to what the list held
    EXPECT_EQ(devices[1]->dwIdent, 0x100u);
    // The entries of all receive PDOs are in one flat list: two from 0x1600 and one from 0x1601.
    // Each keeps the index of its PDO, so the grouping is not lost.
    EXPECT_EQ(devices[1]->arrRxEntries.size(), 3);
    EXPECT_EQ(devices[1]->arrRxEntries[2]->wPdoIndex, 0x1601);
    // Here the init command data stays as raw bytes, while the slave lookup above turned it into
    // the number 8.
    EXPECT_EQ(devices[1]->arrInitCmds.value(0)->data, QByteArray("\x08", 1));
    // The caller owns the devices and must delete them. The null entry does no harm, since
    // deleting a null pointer has no effect.
    qDeleteAll(devices);

    QList<tagXmlModule*> modules;
    ASSERT_EQ(esi->GetModules(modules), 1);
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules[0]->dwIdent, 0x33u);
    EXPECT_EQ(modules[0]->strClass, QStringLiteral("AI"));
    qDeleteAll(modules);

    QMap<quint32, tagEthObject> objects;
    ASSERT_EQ(esi->GetObjectDictionary(objects), 1);
    EXPECT_EQ(objects.value(0x6041).dwAccess, 1u);
    EXPECT_EQ(objects.value(0x1C12).lstSubs.size(), 2);
    QList<esi::tagPdoObject> rx, tx;
    ASSERT_EQ(esi->GetPdoObjects(rx, tx), 1);
    // The PdoMapping flag sorts the objects: R puts 0x6040 in the first list and T puts 0x6041 in
    // the second. 0x1C12 and 0x2000 have no such flag and appear in neither.
    ASSERT_EQ(rx.size(), 1);
    EXPECT_EQ(rx[0].dwIndex, 0x6040u);
    EXPECT_EQ(rx[0].byBitLen, 16);
    ASSERT_EQ(tx.size(), 1);
    EXPECT_EQ(tx[0].strName, QStringLiteral("Statusword"));
}

// A file that is missing, incomplete or has another root element yields a null reader, so callers
// have to check the pointer before use.
TEST(EsiDobrin, UnreadableFilesGiveNoReader) {
    EsiFolder folder;
    const QByteArray entity = R"(<?xml version="1.0"?>
<!DOCTYPE EtherCATInfo [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<EtherCATInfo><Vendor><Id>#x1</Id><Name>&secret;</Name></Vendor></EtherCATInfo>)";
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {{"broken.xml", "<EtherCATInfo><Vendor>"}, {"other.xml", "<Other/>"}, {"empty.xml", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(dobrin::CEsiDobrin::Open(folder.Write(QString::fromLatin1(c.name), c.text)), nullptr)
            << c.name;
    EXPECT_EQ(dobrin::CEthercatDobrin::Open(folder.dir.filePath(QStringLiteral("missing.xml"))), nullptr);

    // A document type with an external entity is read without resolving it.
    Handle<IEsiDobrin> esi(dobrin::CEsiDobrin::Open(folder.Write(QStringLiteral("entity.xml"), entity)));
    // Unlike the error table test, which also accepts a refusal, this one requires the file to
    // open.
    ASSERT_TRUE(esi);
    QString name;
    // The return value is ignored on purpose: it does not matter whether the name counts as found,
    // only what the text contains.
    esi->GetStringValue(QStringLiteral("//EtherCATInfo/Vendor/Name"), name);
    EXPECT_FALSE(name.contains(QLatin1String("root")));
}

// The catalogue object on the real reader.
class EsiCfgDataTest : public ::testing::Test {
protected:
    // CESICfgData gets its reader through the installed factory and reports failures in a message
    // box. The handler records the text and answers OK at once, so no test waits for a user.
    void SetUp() override {
        IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance());
        previous = platform::SetMessageBoxHandler([this](const platform::MessageBoxRequest& request) {
            shown << request.text;
            return int(platform::IDOK);
        });
    }
    // Factory and handler are global state. The handler captures this fixture, so it has to be
    // replaced before the fixture is destroyed.
    void TearDown() override {
        platform::SetMessageBoxHandler(previous);
        IDobrinCreater::SetFactory(nullptr);
    }
    EsiFolder folder;
    QStringList shown;
    platform::MessageBoxHandler previous;
};

TEST_F(EsiCfgDataTest, VendorDevicesAndModules) {
    CESICfgData data;
    ASSERT_EQ(data.OpenESICfgData(folder.Write(QStringLiteral("servo.xml"), kServoEsi)), 1);
    EXPECT_EQ(data.m_dwVendorId, 0xA5Cu);
    EXPECT_EQ(data.m_strVendorName, QStringLiteral("Test Drives"));
    ASSERT_EQ(data.m_arrDevices.size(), 3);
    tagXmlDevice* device = nullptr;
    ASSERT_EQ(data.LookupDevice(0x100, device), 1);
    // Both revisions have product code 0x100, and this lookup takes no revision, so the earlier
    // entry is returned. The pointer is the list's own element and not a copy.
    EXPECT_EQ(device, data.m_arrDevices[0]); // the first of the two revisions
    EXPECT_EQ(data.LookupDevice(0x999, device), 0);
    tagXmlModule* module = nullptr;
    EXPECT_EQ(data.LookupModule(0x33, module), 1);
    // The object keeps the reader of its first file and adds what it returns again.
    ASSERT_EQ(data.OpenESICfgData(folder.dir.filePath(QStringLiteral("any.xml"))), 1);
    // The second path names no existing file, yet the call succeeds and the three devices are
    // added once more, 3 + 3 = 6.
    EXPECT_EQ(data.m_arrDevices.size(), 6);
    EXPECT_TRUE(shown.isEmpty());
}

// Separates a vendor with an unusable id from no vendor at all. The first still opens, with id 0
// and its name; the second fails and leaves the name as it was.
TEST_F(EsiCfgDataTest, ShortVendorIdAndMissingVendor) {
    CESICfgData data;
    ASSERT_EQ(data.OpenESICfgData(folder.Write(
                  QStringLiteral("short.xml"),
                  "<EtherCATInfo><Vendor><Id>#x</Id><Name>Short</Name></Vendor></EtherCATInfo>")),
              1);
    EXPECT_EQ(data.m_dwVendorId, 0u);
    EXPECT_EQ(data.m_strVendorName, QStringLiteral("Short"));

    CESICfgData noVendor;
    noVendor.m_strVendorName = QStringLiteral("kept");
    EXPECT_EQ(noVendor.OpenESICfgData(folder.Write(QStringLiteral("novendor.xml"), "<EtherCATInfo/>")), 0);
    EXPECT_EQ(noVendor.m_strVendorName, QStringLiteral("kept"));
}

TEST_F(EsiCfgDataTest, NoReaderShowsTheMessage) {
    CESICfgData data;
    EXPECT_EQ(data.OpenESICfgData(folder.dir.filePath(QStringLiteral("missing.xml"))), 0);
    // Comparing the whole list also shows that the message comes exactly once.
    EXPECT_EQ(shown, QStringList{QStringLiteral("create IEsiDobrin error")});
}

// Only a plain file name is joined to the folder. An empty name, the dot names, absolute paths and
// names with a slash or backslash give an empty path, which callers can test for.
TEST(EsiLibrary, FileNamesStayInsideTheLibrary) {
    const QString folder = QStringLiteral("/lib/Public");
    EXPECT_EQ(EsiLibraryFile(folder, QStringLiteral("servo.xml")), QStringLiteral("/lib/Public/servo.xml"));
    for (const char* name : {"", ".", "..", "../servo.xml", "/etc/passwd", "sub/servo.xml", "..\\servo.xml"})
        EXPECT_TRUE(EsiLibraryFile(folder, QString::fromLatin1(name)).isEmpty()) << name;
}

TEST_F(EsiCfgDataTest, SlaveFindsItsDeviceAgainInTheLibrary) {
    // This file has another vendor and no devices, so the search has to pass over it and go on to
    // the matching one.
    folder.Write(QStringLiteral("other.xml"), "<EtherCATInfo><Vendor><Id>#x1</Id></Vendor></EtherCATInfo>");
    folder.Write(QStringLiteral("servo.xml"), kServoEsi);
    const QString library = folder.dir.path();
    // A project names a file outside the library, or one that was removed: the device is found by identity.
    for (const char* stored : {"../servo.xml", "removed.xml"}) {
        // Revision 2 is asked for so that the name below proves the full identity was used: a
        // match by product alone could have returned the first device.
        tagEtherCATSlave slave = SlaveOf(0x100, 2);
        slave.strText4 = QString::fromLatin1(stored);
        slave.nPresent = 0;
        ASSERT_EQ(LoadSlaveEsi(slave, 1, library), 1) << stored;
        // The stored name is replaced by that of the file where the device was found.
        EXPECT_EQ(slave.strText4, QStringLiteral("servo.xml"));
        EXPECT_EQ(slave.strText1, QStringLiteral("Servo SD100 (2)"));
        EXPECT_EQ(slave.nPresent, 0);
    }
    // No file in the library has this product, so the search ends with 0 after trying them all.
    tagEtherCATSlave unknown = SlaveOf(0x555, 0);
    EXPECT_EQ(LoadSlaveEsi(unknown, 0, library), 0);
    unknown.strText4 = QStringLiteral("../servo.xml");
    EXPECT_EQ(ReadSlaveFromEsi(unknown, library), 0);

    tagEtherCATSlave slave = SlaveOf(0x100, 1);
    slave.strText4 = QStringLiteral("servo.xml");
    ASSERT_EQ(ReadSlaveFromEsi(slave, library), 1);
    EXPECT_EQ(slave.arrRxPdo.size(), 2);
    // The description is loaded for the identity and file name held in the slave, so cfg itself
    // needs no preparation.
    tagEtherCATCfg cfg;
    ASSERT_EQ(LoadSlaveDescription(cfg, slave, library), 1);
    EXPECT_TRUE(cfg.mapObjects.contains(0x6041));
}

TEST(EthercatDobrin, DeviceWithAWideRevisionIsFoundByItsOwnIdentity) {
    EsiFolder folder;
    // The revision has nine hexadecimal digits, more than 32 bits can hold. Its lower 32 bits are
    // 0x00000001.
    const QByteArray text = "<EtherCATInfo><Vendor><Id>#x2</Id></Vendor><Descriptions><Devices><Device>"
                            "<Type ProductCode=\"#x100\" RevisionNo=\"#xA00000001\">W</Type>"
                            "</Device></Devices></Descriptions></EtherCATInfo>";
    Handle<IEthercatDobrin> esi(
        dobrin::CEthercatDobrin::Open(folder.Write(QStringLiteral("wide.xml"), text)));
    ASSERT_TRUE(esi);
    QList<tagEtherCATSlaveInfo> devices;
    ASSERT_EQ(esi->GetDeviceList(devices), 1);
    ASSERT_EQ(devices.size(), 1);
    tagEtherCATSlave slave;
    static_cast<tagEtherCATSlaveInfo&>(slave) = devices[0];
    EXPECT_EQ(slave.dwRevision, 1u); // the identity keeps 32 bits
    // The listed identity is already cut to 1, so the lookup must cut the file's value the same
    // way. Compared at full width, the device would not match its own entry.
    EXPECT_EQ(esi->ReadSlave(slave), 1);
}

// Decimal numbers and DefaultValue defaults, on objects and on their sub-items in order.
TEST(EthercatDobrin, DecimalNumbersAndDefaultValues) {
    Handle<IEthercatDobrin> esi(dobrin::CEthercatDobrin::Open(DataFile(QStringLiteral("io-decimal.xml"))));
    ASSERT_TRUE(esi);
    const tagEtherCATSlaveInfo device = OnlyDevice(*esi);
    EXPECT_EQ(device.dwVendorId, 0x1337u);
    // 258 is 0x102, the form in which the same product code appears among the defaults of 0x1018
    // below.
    EXPECT_EQ(device.dwProductCode, 258u);
    EXPECT_EQ(device.dwRevision, 0x10000u);

    tagEtherCATSlave slave;
    static_cast<tagEtherCATSlaveInfo&>(slave) = device;
    ASSERT_EQ(esi->ReadSlave(slave), 1);
    ASSERT_EQ(slave.arrRxPdo.size(), 1);
    EXPECT_EQ(slave.arrRxPdo[0].wIndex, 0x1600);

    tagEtherCATCfg cfg;
    static_cast<tagEtherCATSlaveInfo&>(cfg) = device;
    ASSERT_EQ(esi->ReadDescription(cfg), 1);
    // The default is kept both as a number and as the text from the file.
    EXPECT_EQ(cfg.mapObjects[0x1000].head.dwDefault, 5001u);
    EXPECT_EQ(cfg.mapObjects[0x1000].head.strDefault, QStringLiteral("5001"));
    // Vendor id in decimal, product code in hexadecimal, the serial number as data bytes.
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1018]), (QList<quint32>{4, 0x1337, 0x102, 0x10000, 0x12345678}));
    // Array elements take the defaults by position; one without a default keeps 0.
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1C12]), (QList<quint32>{1, 0x1600, 0}));
    // A negative default is stored in 32-bit two's complement: 0x100000000 - 5 = 0xFFFFFFFB.
    EXPECT_EQ(cfg.mapObjects[0x8000].head.dwDefault, 0xFFFFFFFBu); // -5

    Handle<IEsiDobrin> reader(dobrin::CEsiDobrin::Open(DataFile(QStringLiteral("io-decimal.xml"))));
    ASSERT_TRUE(reader);
    QMap<quint32, tagEthObject> objects;
    ASSERT_EQ(reader->GetObjectDictionary(objects), 1);
    ASSERT_EQ(objects.value(0x1018).lstSubs.size(), 5);
    // The lower-level reader must convert the defaults the same way as the description above, so
    // the same vendor id is expected from both.
    EXPECT_EQ(objects.value(0x1018).lstSubs[1].dwDefault, 0x1337u);
    // Each sub-entry keeps the sub-index the description gives it, 0 included.
    EXPECT_EQ(objects.value(0x1018).lstSubs[0].dwSub, 0u);
    EXPECT_EQ(objects.value(0x1018).lstSubs[4].dwSub, 4u);
}

// The catalogue reads a vendor id in either form, as the slave path does.
TEST_F(EsiCfgDataTest, VendorIdInEitherForm) {
    // 4919 is 4096 + 768 + 48 + 7, which is 0x1337, so the first two cases are the same number in
    // two notations. An id without digits gives 0 and is no failure.
    const std::pair<const char*, quint32> cases[] = {{"4919", 0x1337}, {"#x1337", 0x1337}, {"x", 0}};
    for (const auto& [id, expected] : cases) {
        // A new object is needed for each case, because one that has opened a file keeps that
        // first reader. The file name can stay the same since each write replaces the content.
        CESICfgData data;
        const QByteArray text =
            "<EtherCATInfo><Vendor><Id>" + QByteArray(id) + "</Id><Name>V</Name></Vendor></EtherCATInfo>";
        ASSERT_EQ(data.OpenESICfgData(folder.Write(QStringLiteral("vendor.xml"), text)), 1) << id;
        EXPECT_EQ(data.m_dwVendorId, expected) << id;
        EXPECT_EQ(data.m_strVendorName, QStringLiteral("V"));
    }
    CESICfgData data;
    ASSERT_EQ(data.OpenESICfgData(DataFile(QStringLiteral("io-decimal.xml"))), 1);
    EXPECT_EQ(data.m_dwVendorId, 0x1337u);
    tagXmlDevice* device = nullptr;
    // The product code is stored as a number, so a decimal key finds the device whichever notation
    // the file uses.
    EXPECT_EQ(data.LookupDevice(258, device), 1);
}

// A published description of an open EtherCAT slave, with values read from it by hand.
TEST_F(EsiCfgDataTest, PublicDeviceDescription) {
    const QString path = DataFile(QStringLiteral("public/lan9252-slave.xml"));
    CESICfgData data;
    ASSERT_EQ(data.OpenESICfgData(path), 1);
    EXPECT_EQ(data.m_dwVendorId, 0x1337u);
    EXPECT_EQ(data.m_strVendorName, QStringLiteral("rt-labs AB"));
    ASSERT_EQ(data.m_arrDevices.size(), 1);
    // The identifier of a device in the catalogue is its product code, the same value that the
    // slave lookup below reports as dwProductCode.
    EXPECT_EQ(data.m_arrDevices[0]->dwIdent, 1234u);
    EXPECT_EQ(data.m_arrDevices[0]->arrRxEntries.size(), 2);
    EXPECT_TRUE(data.m_arrModules.isEmpty());

    Handle<IEthercatDobrin> esi(dobrin::CEthercatDobrin::Open(path));
    ASSERT_TRUE(esi);
    const tagEtherCATSlaveInfo device = OnlyDevice(*esi);
    EXPECT_EQ(device.dwVendorId, 0x1337u);
    EXPECT_EQ(device.dwProductCode, 1234u);
    // The file's revision really is 0 here, so the lookup below finds the device by vendor and
    // product.
    EXPECT_EQ(device.dwRevision, 0u);
    EXPECT_EQ(device.strText1, QStringLiteral("lan9252"));
    EXPECT_EQ(device.strText3, QStringLiteral("evb9252_dig"));
    EXPECT_EQ(device.wDevFlags, 5001);

    tagEtherCATSlave slave;
    static_cast<tagEtherCATSlaveInfo&>(slave) = device;
    ASSERT_EQ(esi->ReadSlave(slave), 1);
    ASSERT_EQ(slave.arrRxPdo.size(), 1);
    EXPECT_EQ(slave.arrRxPdo[0].wIndex, 0x1600);
    EXPECT_EQ(slave.arrRxPdo[0].wSm, 2);
    EXPECT_EQ(slave.arrRxPdo[0].bFixed, 1);
    ASSERT_EQ(slave.arrRxPdo[0].lstEntry.size(), 2);
    EXPECT_EQ(slave.arrRxPdo[0].lstEntry[1].wIndex, 0x7000);
    EXPECT_EQ(slave.arrRxPdo[0].lstEntry[1].bySub, 2);
    ASSERT_EQ(slave.arrTxPdo.size(), 1);
    EXPECT_EQ(slave.arrTxPdo[0].lstEntry.value(0).strComment, QStringLiteral("Button1"));

    tagEtherCATCfg cfg;
    static_cast<tagEtherCATSlaveInfo&>(cfg) = device;
    ASSERT_EQ(esi->ReadDescription(cfg), 1);
    EXPECT_EQ(cfg.mapObjects.size(), 13);
    // The low word 0x1389 is 5001, the profile number also found in wDevFlags above.
    EXPECT_EQ(cfg.mapObjects[0x1000].head.dwDefault, 0x01901389u);
    // Sub-index 0 holds the number of entries that follow, 4. After it come vendor id, product
    // code, revision and serial number.
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1018]), (QList<quint32>{4, 0x1337, 1234, 0, 0}));
    // A mapping value packs index, sub-index and bit length: 0x70000208 is index 0x7000, sub-index
    // 2 and 8 bits. This agrees with the second PDO entry checked above.
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1600]), (QList<quint32>{2, 0x70000108, 0x70000208}));
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1C00]), (QList<quint32>{4, 1, 2, 3, 4}));
    // One PDO is assigned, and its index 0x1600 is that of the slave's only receive PDO. 0x1C13
    // does the same for the transmit side with 0x1A00.
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1C12]), (QList<quint32>{1, 0x1600}));
    EXPECT_EQ(SubDefaults(cfg.mapObjects[0x1C13]), (QList<quint32>{1, 0x1A00}));
    EXPECT_EQ(cfg.mapObjects[0x8000].lstSubItems.value(1).strName, QStringLiteral("Multiplier"));
    // A default that is text has no numeric value, so the number stays 0.
    EXPECT_EQ(cfg.mapObjects[0x1008].head.dwDefault, 0u); // a text default
}

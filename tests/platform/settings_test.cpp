/*
 * Checks the settings store and two things tested on top of it: the legacy code page choice and
 * the numbering of serial ports. The fixture points the store at a temporary folder, new for each
 * test, so no test sees another's values. Where it matters that values are really stored, they are
 * written through one Settings object, synced, and read through another.
 */
#include "platform/codepage.h"
#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::SetStoreFolder(m_dir.path()); }
    void TearDown() override {
        Settings::SetStoreFolder({});
        platform::SetLegacyCodePage("CP1252");
    }
    QTemporaryDir m_dir;
};

TEST_F(SettingsTest, TypedValuesUnderRegistryStyleKeys) {
    {
        // This writer is gone before the reader below is made, so the values have to come from the
        // store.
        Settings settings;
        // The doubled backslash is a key separator followed by the name nZoomScale, not a line
        // break. The reads below use both "/" and "\\" and must reach the same key.
        settings.WriteLong(QStringLiteral("Resource\\nZoomScale"), QStringLiteral("Data"), -100);
        settings.WriteDword(QStringLiteral("Resource\\nZoomScale"), QStringLiteral("Length"), 0xFFFFFFFFu);
        settings.WriteString(QStringLiteral("Settings"), QStringLiteral("Path"), QStringLiteral("C:/x"));
        settings.WriteBinary(QStringLiteral("Resource/tagSerialInfo"), QStringLiteral("Data"),
                             QByteArray("\x00\x01\xFF", 3));
        ASSERT_TRUE(settings.Sync());
    }
    const Settings settings;
    EXPECT_EQ(settings.ReadLong(QStringLiteral("Resource/nZoomScale"), QStringLiteral("Data")), -100);
    // A DWORD read as a long keeps its 32 bits.
    EXPECT_EQ(settings.ReadLong(QStringLiteral("Resource\\nZoomScale"), QStringLiteral("Length")), -1);
    // The other direction: -100 read as 32 unsigned bits is 2^32 - 100, which is 0xFFFFFF9C.
    EXPECT_EQ(settings.ReadDword(QStringLiteral("Resource\\nZoomScale"), QStringLiteral("Data")),
              0xFFFFFF9Cu);
    EXPECT_EQ(settings.ReadString(QStringLiteral("Settings"), QStringLiteral("Path")),
              QStringLiteral("C:/x"));
    EXPECT_EQ(settings.ReadBinary(QStringLiteral("Resource\\tagSerialInfo"), QStringLiteral("Data")),
              QByteArray("\x00\x01\xFF", 3));
    // The default is returned for a missing value and also for a text such as "C:/x" that is not a
    // number.
    EXPECT_EQ(settings.ReadLong(QStringLiteral("Settings"), QStringLiteral("Missing"), 7), 7);
    EXPECT_EQ(settings.ReadLong(QStringLiteral("Settings"), QStringLiteral("Path"), 7), 7);
    EXPECT_EQ(settings.SubKeys(QStringLiteral("Resource")),
              (QStringList{QStringLiteral("nZoomScale"), QStringLiteral("tagSerialInfo")}));
    EXPECT_EQ(settings.ValueNames(QStringLiteral("Resource\\nZoomScale")),
              (QStringList{QStringLiteral("Data"), QStringLiteral("Length")}));
}

TEST_F(SettingsTest, NamesHoldingSeparatorsReadBack) {
    // Both separators, a bare percent sign and a name that already looks like an escape. If the
    // percent sign were not escaped as well, "%2F" could read back as "/".
    const QStringList names = {QStringLiteral("a/b"), QStringLiteral("C:\\x\\y"), QStringLiteral("100%"),
                               QStringLiteral("%2F")};
    {
        Settings settings;
        for (const QString& name : names)
            settings.WriteString(QStringLiteral("Recent"), name, name);
        // Value names are passed as they are, but a key path is split at its separators. A key
        // name that holds one must go through KeyName first, or "Resource/x/y" would mean a key y
        // below x.
        settings.WriteLong(QStringLiteral("Resource/") + Settings::KeyName(QStringLiteral("x/y")),
                           QStringLiteral("Data"), 5);
        ASSERT_TRUE(settings.Sync());
    }
    const Settings settings;
    QStringList listed = settings.ValueNames(QStringLiteral("Recent"));
    // Both lists are sorted because only the names matter here, not the order in which they are
    // listed.
    listed.sort();
    QStringList expected = names;
    expected.sort();
    EXPECT_EQ(listed, expected);
    // The value "a/b" must not have created a key named a.
    EXPECT_TRUE(settings.SubKeys(QStringLiteral("Recent")).isEmpty());
    for (const QString& name : names)
        EXPECT_EQ(settings.ReadString(QStringLiteral("Recent"), name), name);
    // SubKeys returns the readable name, so a caller has to apply KeyName again before building a
    // path from it, as the next check does.
    EXPECT_EQ(settings.SubKeys(QStringLiteral("Resource")), QStringList{QStringLiteral("x/y")});
    EXPECT_EQ(settings.ReadLong(QStringLiteral("Resource\\") + Settings::KeyName(QStringLiteral("x/y")),
                                QStringLiteral("Data")),
              5);
    // A name without those characters is stored as it stands.
    EXPECT_EQ(Settings::KeyName(QStringLiteral("nZoomScale")), QStringLiteral("nZoomScale"));
}

TEST_F(SettingsTest, RemoveAndProfiles) {
    Settings settings;
    settings.WriteLong(QStringLiteral("Resource\\a"), QStringLiteral("Data"), 1);
    settings.WriteLong(QStringLiteral("Resource\\b"), QStringLiteral("Data"), 2);
    // RemoveKey takes the key with its values, RemoveValue a single value. Both show at once
    // through the same object, without a Sync.
    settings.RemoveKey(QStringLiteral("Resource\\a"));
    settings.RemoveValue(QStringLiteral("Resource\\b"), QStringLiteral("Data"));
    EXPECT_FALSE(settings.Contains(QStringLiteral("Resource\\a"), QStringLiteral("Data")));
    EXPECT_FALSE(settings.Contains(QStringLiteral("Resource\\b"), QStringLiteral("Data")));

    Settings tool(QStringLiteral("PX.Qelm"));
    tool.WriteLong(QStringLiteral("Settings"), QStringLiteral("Language"), 9);
    // A Settings object made with a profile name keeps its values apart from the default one, even
    // under equal keys.
    EXPECT_FALSE(settings.Contains(QStringLiteral("Settings"), QStringLiteral("Language")));
}

TEST_F(SettingsTest, LegacyCodePageFollowsTheLanguageChoice) {
    Settings settings;
    settings.WriteDword(QStringLiteral("Settings"), QStringLiteral("Language"), 2052);
    // The loader is given no Settings object, so each change is synced before it is called.
    settings.Sync();
    EXPECT_EQ(platform::LoadLegacyCodePageSetting(), QByteArray("GBK"));
    settings.WriteDword(QStringLiteral("Settings"), QStringLiteral("Language"), 1033);
    settings.Sync();
    EXPECT_EQ(platform::LoadLegacyCodePageSetting(), QByteArray("CP1252"));
    settings.WriteString(QStringLiteral("Settings"), QStringLiteral("CodePage"), QStringLiteral("GBK"));
    settings.Sync();
    // The language is still 1033, which gave CP1252 above, so an explicit CodePage wins over it.
    EXPECT_EQ(platform::LoadLegacyCodePageSetting(), QByteArray("GBK"));
    // An unknown page name falls back to the language's page.
    settings.WriteString(QStringLiteral("Settings"), QStringLiteral("CodePage"),
                         QStringLiteral("NO-SUCH-PAGE"));
    settings.Sync();
    EXPECT_EQ(platform::LoadLegacyCodePageSetting(), QByteArray("CP1252"));
}

TEST_F(SettingsTest, ComPortsMapToDevicePaths) {
    // Port numbers start at 1 and ttyS devices at 0, so COM12 is /dev/ttyS11. Number 0 is no port
    // and gives an empty path.
    EXPECT_EQ(platform::SerialDevicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(platform::SerialDevicePath(12), QStringLiteral("/dev/ttyS11"));
    EXPECT_EQ(platform::SerialDevicePath(0), QString());
    platform::SetSerialDevicePath(3, QStringLiteral("/dev/pts/7"));
    // The name is matched without regard to case or to a blank before the number. A name that is
    // not a COM port passes through unchanged.
    EXPECT_EQ(platform::DevicePathForPortName(QStringLiteral("COM 3")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(platform::DevicePathForPortName(QStringLiteral("com3")), QStringLiteral("/dev/pts/7"));
    EXPECT_EQ(platform::DevicePathForPortName(QStringLiteral("/dev/ttyUSB0")),
              QStringLiteral("/dev/ttyUSB0"));
    // An empty path removes the mapping, and COM3 falls back to its default device.
    platform::SetSerialDevicePath(3, {});
    EXPECT_EQ(platform::SerialDevicePath(3), QStringLiteral("/dev/ttyS2"));
    // The result 0 means "not a COM port": the number must be there and nothing may follow it.
    EXPECT_EQ(platform::ComPortNumber(QStringLiteral("COM")), 0);
    EXPECT_EQ(platform::ComPortNumber(QStringLiteral("COM12x")), 0);
}

// The port list: mapped ports whose device exists, found devices with their default or a new stored number,
// ascending.
TEST_F(SettingsTest, SerialPortListNumbersEveryDevice) {
    QTemporaryDir devices;
    // Plain files can play the devices here, since a mapped port is listed according to whether
    // its path exists.
    const QString pty = devices.filePath(QStringLiteral("pty"));
    const QString usb = devices.filePath(QStringLiteral("ttyUSB0"));
    for (const QString& path : {pty, usb}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    platform::SetSerialDevicePath(5, pty);
    // Never created, so COM9 is not listed, yet its number stays taken. That is why the first new
    // number below is 10 and not 6.
    platform::SetSerialDevicePath(9, devices.filePath(QStringLiteral("gone")));
    platform::SetSerialDevicePath(2, devices.filePath(QStringLiteral("elsewhere")));
    using Entry = platform::SerialPortEntry;
    const QList<Entry> found =
        platform::ListSerialPorts({QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"), usb, pty});
    // ttyS1 would be COM2, which is mapped to another device: it gets the next number above all in use.
    EXPECT_EQ(
        found,
        (QList<Entry>{
            {1, QStringLiteral("/dev/ttyS0")}, {5, pty}, {10, QStringLiteral("/dev/ttyS1")}, {11, usb}}));
    // The new numbers are stored, so a device keeps its number.
    EXPECT_EQ(platform::SerialDevicePath(11), usb);
    // Mappings stay even when their device is absent, as for 2 and 9. COM1 is missing because
    // ttyS0 kept its default number and needed no mapping.
    EXPECT_EQ(platform::MappedComPorts(), (QList<int>{2, 5, 9, 10, 11}));
    const QList<Entry> again = platform::ListSerialPorts({usb});
    // Only single entries are checked: COM10 is now mapped to /dev/ttyS1, which may or may not
    // exist on the machine that runs the test.
    EXPECT_EQ(std::count(again.begin(), again.end(), Entry{11, usb}), 1);
    EXPECT_EQ(std::count_if(again.begin(), again.end(), [](const Entry& e) { return e.number == 9; }), 0)
        << "a mapped device that is gone is not listed";
}

// USB adapters and ACM devices count though the system's serial port module missed them; nothing else does.
TEST(SerialPorts, PresentDevicesAddTheFoldersUsbAndAcmDevices) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const char* name : {"ttyUSB0", "ttyACM1", "ttyS7", "tty3", "sda"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString usb = folder.filePath(QStringLiteral("ttyUSB0"));
    // ttyUSB0 is both handed in and found in the folder, and must appear once. ttyS7, tty3 and sda
    // lie in the folder too but are left out.
    EXPECT_EQ(platform::PresentSerialDevices({QStringLiteral("/dev/ttyS0"), usb}, folder.path()),
              (QStringList{QStringLiteral("/dev/ttyS0"), folder.filePath(QStringLiteral("ttyACM1")), usb}));
}

} // namespace

// The GPRS terminal's configuration image: the byte layout of the fields, taking an image back, and the
// ".dat" files that hold it.

#include "ladrion/ports/gprsimage.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The range is not checked, so at + size must stay within the image, whose last byte is 777.
// Slice(image, 20, 2) gives bytes 20 and 21.
Bytes Slice(const GprsImage& image, int at, int size) {
    return Bytes(image.begin() + at, image.begin() + at + size);
}

// Gives the bytes a fixed-width field should hold: the text, then zeros up to the width. A text as
// long as the width leaves no closing zero, and a longer one is cut. "13800000000" in a width of
// 12 gives 11 digits and one zero.
Bytes Latin1(const char* text, int width) {
    Bytes bytes(size_t(width), 0);
    for (size_t i = 0; text[i] && i < bytes.size(); ++i)
        bytes[i] = std::uint8_t(text[i]);
    return bytes;
}

GprsImage Build(const tagGprsFields& fields) {
    GprsImage image;
    image.fill(0xEE); // building starts from zeros whatever the buffer held
    BuildGprsImage(fields, image);
    return image;
}

// Every stored field away from its default.
tagGprsFields Changed() {
    // The hardware and software versions are left alone here, because the image does not carry
    // them; the round trip below sets them itself.
    tagGprsFields f = GprsDefaultFields(u"12345678"_qs);
    f.strId = u"0A1B2C3D"_qs;
    f.strSim = u"13912345678"_qs;
    f.strPassword = u"87654321"_qs;
    f.nConfigVersion = 7;
    f.nCenterType = 0;
    f.strDomain = u"centre.example.net"_qs;
    f.nDomainPort = 6001;
    f.dwCenterIp = 0xC0A80164;
    f.nCenterPort = 6002;
    f.dwBackupIp = 0x0A000002;
    f.nBackupPort = 6003;
    f.nOperator = GPRS_OPERATOR_OTHER;
    // This must be neither "cmnet" nor "uninet". Taking the image back finds the operator from the
    // APN, so a built-in name here would come back as another operator and break the round trip.
    f.strCustomApn = u"factory.apn"_qs;
    f.nIdleSeconds = 600;
    f.nReconnectSeconds = 30;
    f.nTransport = 1;
    f.nSignalFloor = 25;
    f.nHeartbeat = 0;
    f.strHeartbeat = u"ping"_qs;
    f.nHeartbeatSeconds = 90;
    f.nAntenna = 0;
    // One number in the middle is empty, so a reader that packed the numbers together or stopped
    // at the first empty one would be noticed.
    f.centerNumbers = {u"+8613800000001"_qs, u"2"_qs, {}, u"44"_qs, u"1234567890123456"_qs};
    f.nBaud = 4;
    f.nDataBits = 1;
    f.nParity = 0;
    f.nStopBits = 1;
    f.nUpgradeExitMinutes = 30;
    f.sms.strPassword = u"11112222"_qs;
    f.sms.nTriggerBfm = 149;
    for (int g = 0; g < kSmsGroups; ++g) {
        tagSmsGroup& group = f.sms.groups[size_t(g)];
        // Group 2 has no name and so counts as not enabled, yet its trigger, send count and lines
        // must still survive the round trip.
        group.strName = g == 2 ? QString() : QStringLiteral("报警%1").arg(g);
        group.nSendCount = std::uint16_t(g % 4);
        group.nTrigger = std::uint16_t(1000 + g);
        for (int l = 0; l < kSmsLines; ++l)
            group.lines[size_t(l)] = {std::uint16_t(100 + 10 * g + l), QStringLiteral("T%1%2").arg(g).arg(l)};
    }
    return f;
}

// Checks absolute offsets, which a round trip cannot do: building and taking could agree on a
// wrong place. Words are stored high byte first.
TEST(GprsImage, AFreshDialogsImage) {
    const GprsImage image = Build(GprsDefaultFields(u"40938152"_qs));
    EXPECT_EQ(Slice(image, 0, 8), Latin1("40938152", 8));
    EXPECT_EQ(Slice(image, 8, 12), Latin1("13800000000", 12)); // byte 19 zero
    // The length word that follows the number's field: 0x000B is its 11 digits.
    EXPECT_EQ(Slice(image, 20, 2), (Bytes{0x00, 0x0B}));
    EXPECT_EQ(Slice(image, 22, 8), Latin1("40938152", 8));
    EXPECT_EQ(Slice(image, 32, 2), (Bytes{0x00, 0x01})); // domain name
    // 0x1389 is 19 * 256 + 137 = 5001.
    EXPECT_EQ(Slice(image, 38, 2), (Bytes{0x13, 0x89})); // 5001
    EXPECT_EQ(Slice(image, 86, 24), Latin1("cmnet", 24));
    EXPECT_EQ(Slice(image, 110, 2), (Bytes{0x00, 0x05}));
    EXPECT_EQ(Slice(image, 112, 2), (Bytes{0x01, 0x2C})); // 300 s
    EXPECT_EQ(Slice(image, 124, 16), Latin1("Orvanel-NET", 16));
    EXPECT_EQ(Slice(image, 140, 2), (Bytes{0x00, 0x0B}));
    EXPECT_EQ(Slice(image, 234, 4), (Bytes{2, 3, 2, 0}));
    EXPECT_EQ(Slice(image, 240, 8), Latin1("40938152", 8));
    EXPECT_EQ(Slice(image, 248, 2), (Bytes{0x00, 0x64}));
    for (int k = 0; k < kSmsGroups; ++k) {
        // SMS groups lie 88 bytes apart from byte 250, so group 1 starts at 338 and group 5 at
        // 690.
        const int at = 250 + 88 * k;
        EXPECT_EQ(Slice(image, at, 4), (Bytes{0, 0, 0, 1})) << k;        // not enabled, trigger value 1
        EXPECT_EQ(Slice(image, at + 16, 4), (Bytes{0, 1, 0, 100})) << k; // send count 1, line 1 at BFM 100
    }
    // The fifth line of the sixth group starts at 690 + 74 = 764. A line takes 14 bytes (number,
    // ten bytes of text, length), which ends at 778, the image's size.
    EXPECT_EQ(Slice(image, 250 + 88 * 5 + 74, 2), (Bytes{0, 100})); // the last line ends the image
}

TEST(GprsImage, TakingBackGivesEveryStoredField) {
    const tagGprsFields stored = Changed();
    tagGprsFields taken = GprsDefaultFields(u"40938152"_qs);
    // Preset so that the comparison below also shows that TakeGprsImage leaves both versions as it
    // found them.
    taken.nHardwareVersion = 3;
    taken.nSoftwareVersion = 4;
    TakeGprsImage(Build(stored), taken);
    tagGprsFields expected = stored;
    expected.nHardwareVersion = 3;
    expected.nSoftwareVersion = 4;
    EXPECT_EQ(taken, expected);
}

// The operator is recognised by comparing the APN with the built-in names, case included. "cmnet"
// entered as a custom APN therefore comes back as the mobile operator, while "CMNET" remains a
// custom one.
TEST(GprsImage, TheApnChoosesTheOperatorExactly) {
    const struct {
        int choice;
        QString custom;
        int operatorTaken;
        QString customTaken;
    } cases[] = {
        {GPRS_OPERATOR_OTHER, u"cmnet"_qs, GPRS_OPERATOR_MOBILE, u"kept"_qs},
        {GPRS_OPERATOR_OTHER, u"uninet"_qs, GPRS_OPERATOR_UNICOM, u"kept"_qs},
        {GPRS_OPERATOR_OTHER, u"CMNET"_qs, GPRS_OPERATOR_OTHER, u"CMNET"_qs},
        {GPRS_OPERATOR_UNICOM, u"ignored"_qs, GPRS_OPERATOR_UNICOM, u"kept"_qs},
    };
    for (const auto& c : cases) {
        tagGprsFields fields = GprsDefaultFields(u"40938152"_qs);
        fields.nOperator = c.choice;
        fields.strCustomApn = c.custom;
        tagGprsFields taken = GprsDefaultFields(u"40938152"_qs);
        // A marker: the custom APN is replaced only when the image's APN is not a built-in name,
        // otherwise this text has to survive.
        taken.strCustomApn = u"kept"_qs;
        TakeGprsImage(Build(fields), taken);
        EXPECT_EQ(taken.nOperator, c.operatorTaken) << c.custom.toStdString();
        EXPECT_EQ(taken.strCustomApn, c.customTaken) << c.custom.toStdString();
    }
}

TEST(GprsImage, SmsGroupsInUtf16) {
    tagGprsFields fields = GprsDefaultFields(u"40938152"_qs);
    fields.sms.groups[0].strName = u"AB"_qs;
    fields.sms.groups[0].lines[4].strText = u"温度高"_qs;
    fields.sms.groups[1].lines[0].strText = u"x"_qs; // a group without a name is not enabled
    GprsImage image = Build(fields);
    EXPECT_EQ(Slice(image, 250, 2), (Bytes{0x00, 0x01}));
    // "AB" is 0x0041 0x0042 followed by three zero units. The closing word is the length in bytes,
    // not characters, hence 4.
    EXPECT_EQ(Slice(image, 254, 12), (Bytes{0x00, 0x41, 0x00, 0x42, 0, 0, 0, 0, 0, 0, 0x00, 0x04}));
    // Three characters of two bytes each, high byte first, fill six of the ten bytes, and the
    // length is 6. The text starts two bytes into the line, after its number.
    EXPECT_EQ(Slice(image, 250 + 74 + 2, 12),
              (Bytes{0x6E, 0x29, 0x5E, 0xA6, 0x9A, 0xD8, 0, 0, 0, 0, 0x00, 0x06}));
    EXPECT_EQ(Slice(image, 338, 2), (Bytes{0x00, 0x00}));
    // The text of group 1's first line, 'x' (0x0078), is stored although the group is not enabled.
    EXPECT_EQ(Slice(image, 338 + 18 + 2, 2), (Bytes{0x00, 0x78}));

    // Taking the image reads neither the enabled word nor the length fields.
    image[250 + 1] = 0;
    image[250 + 15] = 0;
    // The low byte of the length of group 0's last line, at byte 337. A reader that used it would
    // return only the first character.
    image[250 + 74 + 13] = 2;
    // Marks the nameless group as enabled; taken back, its name must still be empty.
    image[338 + 1] = 1;
    tagGprsFields taken = GprsDefaultFields(u"40938152"_qs);
    TakeGprsImage(image, taken);
    EXPECT_EQ(taken.sms.groups[0].strName, u"AB"_qs);
    EXPECT_EQ(taken.sms.groups[0].lines[4].strText, u"温度高"_qs);
    EXPECT_EQ(taken.sms.groups[1].strName, QString());
}

TEST(GprsImage, TextsEndAtTheirLengthOrTheirFirstZero) {
    tagGprsFields fields = GprsDefaultFields(u"40938152"_qs);
    fields.strSim = u"139"_qs;
    fields.strId = u"ABC"_qs;
    GprsImage image = Build(fields);
    EXPECT_EQ(Slice(image, 20, 2), (Bytes{0x00, 0x0B})); // 11 for a shorter number too
    // The length word is high byte first, so its low byte at 141 changes the length from 11 to 5.
    image[140 + 1] = 5; // the heartbeat's stored length; the byte after it is not read
    image[124 + 5] = 'X';
    tagGprsFields taken;
    TakeGprsImage(image, taken);
    EXPECT_EQ(taken.strSim, u"139"_qs);
    EXPECT_EQ(taken.strId, u"ABC"_qs);
    EXPECT_EQ(taken.strHeartbeat, u"Orvan"_qs);
    // A length beyond the field's width reads the width.
    image[110 + 1] = 200;
    // The APN field is 24 bytes wide. Reading stops at the zero after "cmnet", so the operator is
    // still recognised.
    TakeGprsImage(image, taken);
    EXPECT_EQ(taken.nOperator, GPRS_OPERATOR_MOBILE);
}

class GprsFile : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The ASSERT leaves only this helper, not the calling test. The file is closed when the helper
    // returns, so the bytes are on hand for the next open.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QTemporaryDir m_dir;
};

TEST_F(GprsFile, SavedWholeForItsOwnerOnly) {
    const GprsImage image = Build(Changed());
    const QString path = Path("terminal.dat");
    // Longer than the 778 bytes of an image, so a save that did not replace the whole file would
    // leave a tail of 'x'.
    Write(path, QByteArray(2000, 'x'));
    // Others may read the old file; the save must not carry that permission over.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    ASSERT_TRUE(SaveGprsFile(path, image));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(reinterpret_cast<const char*>(image.data()), kGprsImageSize));
    // Qt reports the current user's access next to the owner's, so both pairs of flags appear for
    // an owner-only file.
    EXPECT_EQ(file.permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                      QFileDevice::WriteUser);
    GprsImage opened{};
    ASSERT_TRUE(OpenGprsFile(path, opened));
    EXPECT_EQ(opened, image);
}

TEST_F(GprsFile, ShortLongAndMissingFiles) {
    const GprsImage image = Build(Changed());
    const QByteArray bytes(reinterpret_cast<const char*>(image.data()), kGprsImageSize);

    Write(Path("short.dat"), bytes.left(100));
    GprsImage opened;
    // Bytes beyond the 100 in the file must be cleared by OpenGprsFile, or the fields below would
    // be read from 0xEE.
    opened.fill(0xEE);
    ASSERT_TRUE(OpenGprsFile(Path("short.dat"), opened));
    // Starts from filled fields, so the empty values expected below come from the image. The last
    // line's number, for one, goes from 154 to 0.
    tagGprsFields taken = Changed();
    TakeGprsImage(opened, taken);
    EXPECT_EQ(taken.strDomain, u"centre.example.net"_qs); // within the first 100 bytes
    EXPECT_EQ(taken.strHeartbeat, QString());
    EXPECT_EQ(taken.nAntenna, 0);
    EXPECT_EQ(taken.centerNumbers[0], QString());
    EXPECT_EQ(taken.sms.strPassword, QString());
    EXPECT_EQ(taken.sms.groups[5].lines[4].nBfm, 0);

    Write(Path("long.dat"), bytes + QByteArray(50, 'z'));
    ASSERT_TRUE(OpenGprsFile(Path("long.dat"), opened));
    EXPECT_EQ(opened, image);

    // What cannot be read or written leaves the image and the folder as they were.
    GprsImage untouched = opened;
    EXPECT_FALSE(OpenGprsFile(Path("missing.dat"), untouched));
    EXPECT_EQ(untouched, opened);
    EXPECT_FALSE(OpenGprsFile(m_dir.path(), untouched));
    EXPECT_FALSE(SaveGprsFile(Path("no/such/folder/x.dat"), image));
    // Root is not held back by the folder's permissions, so the save would succeed and the check
    // is left out.
    if (geteuid() != 0) {
        // Only the folder loses its write permission. The file itself could still be overwritten
        // in place, so the expected failure relies on the save having to create a file in the
        // folder.
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_FALSE(SaveGprsFile(Path("short.dat"), image));
        // The temporary folder has to be writable again before QTemporaryDir can remove its files.
        QFile::setPermissions(m_dir.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile file(Path("short.dat"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.size(), 100);
    }
}

} // namespace

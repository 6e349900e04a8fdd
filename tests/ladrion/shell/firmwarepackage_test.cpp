// Firmware and FPGA packages: what the form and family check lets through, and what reaches the controller
// when a package is offered.

#include "idefixture.h"
#include "pauserecorder.h"

#include "ladrion/maintenance/firmwarepackage.h"

#include "baslet/core/crc16.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

using firmwarepackage::Verdict;

// The defaults describe a good firmware package, so a case names only what it changes. The cases
// fill the fields by position: {7, 52, 64, 0, 1} is type, model, payload, length error and CRC
// error, so the order of the fields must stay.
struct PackageForm {
    std::uint8_t type = 1;
    std::uint8_t model = 52;
    int payload = 64;
    int lengthError = 0; // added to the length field
    int crcError = 0;    // added to the stored CRC
};

QByteArray MakePackage(const PackageForm& form) {
    QByteArray payload(form.payload, Qt::Uninitialized);
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7 + 3);
    // Only the field is changed, never the payload: with an error of -1 it says 63 while 64 bytes
    // follow.
    const std::uint32_t length = std::uint32_t(payload.size() + form.lengthError);
    // The sum is cut back to 16 bits, so an error of 1 on a CRC of 0xFFFF is stored as 0.
    const std::uint16_t crc =
        std::uint16_t(g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(payload.constData()),
                                    std::size_t(payload.size())) +
                      form.crcError);
    QByteArray package;
    package.append(char(form.type)).append(char(form.model));
    for (int i = 0; i < 4; ++i)
        package.append(char(length >> (8 * i)));
    package.append(char(crc)).append(char(crc >> 8));
    return package + payload;
}

TEST(FirmwarePackageCheck, TypeLengthCrcAndFamily) {
    // type and controller are what the caller of Check asks for, form is what the package says of
    // itself. kAny in either one switches off that comparison only.
    struct Case {
        const char* name;
        PackageForm form;
        std::uint8_t type;
        std::uint8_t controller;
        Verdict verdict;
    };
    // The families are groups of ten, with two exceptions on the controller's side: controller 125
    // is looked up as 110-119 and 45 as 50-59. Package 115 therefore fits 125, while package 125
    // fits neither 125 nor 115.
    const Case cases[] = {
        {"firmware of the controller's family", {1, 52}, 1, 57, Verdict::Valid},
        {"an FPGA package offered as firmware", {2, 52}, 1, 57, Verdict::WrongType},
        {"any type accepted", {7, 52}, firmwarepackage::kAny, 57, Verdict::Valid},
        {"any type, but the CRC is still checked",
         {7, 52, 64, 0, 1},
         firmwarepackage::kAny,
         57,
         Verdict::WrongCrc},
        {"length field one short", {1, 52, 64, -1}, 1, 57, Verdict::WrongLength},
        {"length field one long", {1, 52, 64, 1}, 1, 57, Verdict::WrongLength},
        {"empty payload", {1, 52, 0}, 1, 57, Verdict::Valid},
        {"CRC off by one", {1, 52, 64, 0, 1}, 1, 57, Verdict::WrongCrc},
        {"another family", {1, 62}, 1, 57, Verdict::WrongFamily},
        {"controller 120-129 takes 110-119", {1, 115}, 1, 125, Verdict::Valid},
        {"controller 120-129 refuses its own range", {1, 125}, 1, 125, Verdict::WrongFamily},
        {"controller 40-49 takes 50-59", {1, 55}, 1, 45, Verdict::Valid},
        {"controller 40-49 refuses its own range", {1, 45}, 1, 45, Verdict::WrongFamily},
        {"the package side is not mapped", {1, 125}, 1, 115, Verdict::WrongFamily},
        {"model 255 skips the family", {2, 99}, 2, firmwarepackage::kAny, Verdict::Valid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(firmwarepackage::Check(MakePackage(c.form), c.type, c.controller), c.verdict) << c.name;
    // A file shorter than its header.
    EXPECT_EQ(firmwarepackage::Check(MakePackage({}).left(7), 1, 57), Verdict::WrongLength);
}

// Uses the recording link, whose calls are cleared after the start so that a test sees only those
// of SendPackageHeader.
class SendPackageHeaderTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        Link().calls.clear();
    }
    QString Write(const QByteArray& bytes) {
        const QString path = folder.filePath(u"package.bin"_qs);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    QTemporaryDir folder;
};

TEST_F(SendPackageHeaderTest, ABrokenOrMissingPackageSendsNothing) {
    PauseRecorder pauses;
    Dialogs().ExpectBox(platform::IDOK);
    // The length field says 63 for 64 bytes, so the file can be read but fails the check; the next
    // one cannot be opened and gets a message of its own.
    EXPECT_FALSE(SendPackageHeader(1, 57, CMD_CHECK_FIRMWARE_HEADER, Write(MakePackage({1, 52, 64, -1}))));
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(SendPackageHeader(1, 57, CMD_CHECK_FIRMWARE_HEADER, folder.filePath(u"none.bin"_qs)));
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"211088"_qs, u"210172"_qs}));
    EXPECT_TRUE(Link().calls.isEmpty());
    // The pause before the first offer is not made either, so the file is checked ahead of it.
    EXPECT_TRUE(pauses.pauses.empty());
}

TEST_F(SendPackageHeaderTest, TheHeaderIsOfferedThreeTimesWithThePortClosedBetween) {
    const QString path = Write(MakePackage({}));
    {
        // Kept in a block of its own, so this recorder is gone before the second one is created.
        PauseRecorder pauses;
        Link().result = 5;
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(SendPackageHeader(1, 57, CMD_CHECK_FIRMWARE_HEADER, path));
        EXPECT_EQ(Dialogs().Keys(), QStringList{u"211088"_qs});
        // The port is closed after every refused offer, the last one included. The 8 is the length
        // of the header; the payload is not sent here.
        EXPECT_EQ(Link().calls,
                  (QStringList{u"CheckBuffer 144 8"_qs, u"CloseCPPSerialPort"_qs, u"CheckBuffer 144 8"_qs,
                               u"CloseCPPSerialPort"_qs, u"CheckBuffer 144 8"_qs, u"CloseCPPSerialPort"_qs}));
        // 1000 before the first offer and 2000 between offers, with none after the third.
        EXPECT_EQ(pauses.pauses, (std::vector<int>{1000, 2000, 2000}));
    }
    Link().calls.clear();
    Link().result = 1;
    PauseRecorder pauses;
    // With kAny the model 99 of the image is not compared. The first offer is accepted, so the
    // port stays open and only the first pause is made.
    EXPECT_TRUE(
        SendPackageHeader(2, firmwarepackage::kAny, CMD_CHECK_FPGA_HEADER, Write(MakePackage({2, 99}))));
    EXPECT_EQ(Link().calls, QStringList{u"CheckBuffer 145 8"_qs});
    EXPECT_EQ(pauses.pauses, std::vector<int>{1000});
}

} // namespace

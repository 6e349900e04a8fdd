/*
 * Judges a package file and offers its header to the controller. Check works on bytes in memory
 * and shows nothing; CheckPackageFile reads the file and turns a bad verdict into a message.
 * SendPackageHeader runs that check again, so the header it sends comes from the contents it has
 * just read and not from an earlier look at the file.
 */
#include "ladrion/maintenance/firmwarepackage.h"

#include "ladrion/shell/commlink.h"

#include "baslet/core/crc16.h"
#include "platform/messagebox.h"
#include "platform/wait.h"

#include <QFile>

namespace firmwarepackage {
namespace {

// Builds the value from the highest byte down: 00 01 00 00 gives 256. The caller must make sure
// that four bytes exist from at.
std::uint32_t Le32(const QByteArray& bytes, int at) {
    std::uint32_t value = 0;
    // Without the cast a byte of 0x80 or more could be sign-extended and spoil the higher bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

int Family(std::uint8_t model) {
    return model / 10;
}

// Maps the controller's side only: model 125 is family 12 and takes packages with model bytes 110
// to 119, while 42 takes those of 50 to 59.
int ControllerFamily(std::uint8_t model) {
    const int family = Family(model);
    if (family == 12)
        return 11;
    if (family == 4)
        return 5;
    return family;
}

} // namespace

Verdict Check(const QByteArray& package, std::uint8_t type, std::uint8_t controllerModel) {
    // Must come first, as the reads below and the unsigned payload size rely on a full header.
    if (package.size() < kHeaderSize)
        return Verdict::WrongLength;
    if (type != kAny && std::uint8_t(package[0]) != type)
        return Verdict::WrongType;
    // The field counts the payload alone: a file of 1008 bytes must state 1000.
    if (Le32(package, 2) != std::uint32_t(package.size() - kHeaderSize))
        return Verdict::WrongLength;
    const std::uint16_t stored = std::uint16_t(std::uint8_t(package[6]) | std::uint8_t(package[7]) << 8);
    const auto* payload = reinterpret_cast<const std::uint8_t*>(package.constData()) + kHeaderSize;
    // The CRC covers only the payload, so the type and model bytes are not protected by it.
    if (g_XModemCRC16(payload, std::size_t(package.size() - kHeaderSize)) != stored)
        return Verdict::WrongCrc;
    if (controllerModel != kAny && ControllerFamily(controllerModel) != Family(std::uint8_t(package[1])))
        return Verdict::WrongFamily;
    return Verdict::Valid;
}

} // namespace firmwarepackage

namespace {
constexpr int kHeaderTries = 3;
constexpr int kBeforeHeaderMs = 1000;
constexpr int kBetweenTriesMs = 2000;

// Returns false so that callers can show the message and fail in one statement.
bool RefusePackage() {
    platform::MessageBoxByKey(u"211088"_qs, platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}
} // namespace

bool CheckPackageFile(std::uint8_t type, std::uint8_t controllerModel, const QString& path,
                      QByteArray* package) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        platform::MessageBoxByKey(u"210172"_qs, platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    }
    const QByteArray read = file.readAll();
    if (firmwarepackage::Check(read, type, controllerModel) != firmwarepackage::Verdict::Valid)
        return RefusePackage();
    if (package)
        *package = read;
    return true;
}

bool SendPackageHeader(std::uint8_t type, std::uint8_t controllerModel, int headerCommand,
                       const QString& path) {
    QByteArray package;
    if (!CheckPackageFile(type, controllerModel, path, &package))
        return false;
    platform::WaitMs(kBeforeHeaderMs);
    const QByteArray header = package.left(firmwarepackage::kHeaderSize);
    // Any result but done counts as a failed try; after the third, the message is the same as for
    // a bad file.
    for (int attempt = 1; attempt <= kHeaderTries; ++attempt) {
        if (CommLink().CheckBuffer(headerCommand, header) == COMM_RESULT_DONE)
            return true;
        CommLink().CloseCPPSerialPort();
        if (attempt < kHeaderTries)
            platform::WaitMs(kBetweenTriesMs);
    }
    return RefusePackage();
}

#pragma once
// Firmware and FPGA packages: an 8-byte header (type, model code, payload length, payload CRC, little-endian)
// before the payload. The package carries no signature, so what can be checked here is its form and its
// model family; the controller verifies the image itself.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace firmwarepackage {

inline constexpr int kHeaderSize = 8;
inline constexpr std::uint8_t kFirmware = 1;
inline constexpr std::uint8_t kFpga = 2;
// A type or model byte that skips its comparison.
inline constexpr std::uint8_t kAny = 255;

enum class Verdict { Valid, WrongType, WrongLength, WrongCrc, WrongFamily };

// The package's form and family: its type byte must be type, its length field the payload's length, its CRC
// the payload's, and the family of its model byte (code / 10) the controller's, where the controller's
// families 12 and 4 take the packages of 11 and 5.
Verdict Check(const QByteArray& package, std::uint8_t type, std::uint8_t controllerModel);

} // namespace firmwarepackage

// Reads and checks the package file (its contents into package when given): false after a message
// ("210172" unreadable file, "211088" a package refused). Done before the controller is asked to stop, so
// that a wrong file never stops a running machine.
bool CheckPackageFile(std::uint8_t type, std::uint8_t controllerModel, const QString& path,
                      QByteArray* package = nullptr);
// Checks the package file and offers its header to the controller under headerCommand (144 firmware, 145
// FPGA), three times with the port closed between tries: true when accepted; otherwise false after a
// message ("210172" unreadable file, "211088" a package refused here or by the controller).
bool SendPackageHeader(std::uint8_t type, std::uint8_t controllerModel, int headerCommand,
                       const QString& path);

/*
 * Logs in to the terminal and reads its identity, each with one request through GprsExchange on a
 * tunnel the caller owns. A reply that fails the checks there counts as no reply.
 */
#include "ladrion/ports/gprsterminal.h"

#include "ladrion/ports/gprstransfer.h"

#include <array>

namespace {

constexpr std::uint16_t kLoginRegister = 4998;
constexpr std::uint16_t kLoginRegisters = 4;
constexpr std::uint16_t kInfoRegister = 5240;
constexpr std::uint16_t kInfoRegisters = 8;
constexpr int kIdOffset = 4;

} // namespace

int GprsLogin(IGprsTunnel& tunnel, const QString& password) {
    std::array<std::uint8_t, 2 * kLoginRegisters> bytes{};
    // Characters past the eighth are dropped, so the four registers are never overrun.
    for (qsizetype i = 0; i < std::min<qsizetype>(password.size(), qsizetype(bytes.size())); ++i)
        bytes[size_t(i)] = std::uint8_t(password[i].unicode());
    CMbusFrame reply;
    return GprsExchange(tunnel, GprsWriteRequest(kLoginRegister, bytes.data(), kLoginRegisters), reply)
               ? GPRS_REPLIED
               : GPRS_NO_REPLY;
}

int GprsReadTerminalInfo(IGprsTunnel& tunnel, tagGprsTerminalInfo& info) {
    CMbusFrame reply;
    if (!GprsExchange(tunnel, GprsReadRequest(kInfoRegister, kInfoRegisters), reply))
        return GPRS_NO_REPLY;
    // GprsExchange has accepted only 2 * 8 = 16 data bytes, so indexes 0 to 3 exist and 12 bytes
    // remain for the ID.
    const std::vector<std::uint8_t>& data = reply.data;
    info.nHardwareVersion = data[0] << 8 | data[1];
    info.nSoftwareVersion = data[2] << 8 | data[3];
    info.strId.clear();
    for (size_t i = kIdOffset; i < data.size() && data[i] != 0; ++i)
        info.strId += QChar(data[i]);
    return GPRS_REPLIED;
}

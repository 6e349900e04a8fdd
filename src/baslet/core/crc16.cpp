/*
 * Computes two CRC-16 forms a byte at a time, each from a 256-entry table built at compile time.
 */
#include "baslet/core/crc16.h"

#include <array>

namespace {

constexpr std::array<std::uint16_t, 256> MakeModbusTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        std::uint16_t crc = std::uint16_t(n);
        // Each entry is the register after eight shifts of its index, low bit first; entry 1
        // becomes 0xC0C1.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
        table[n] = crc;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> MakeXModemTable() {
    std::array<std::uint16_t, 256> table{};
    for (unsigned n = 0; n < 256; ++n) {
        // The byte starts at the top because this form shifts left; entry 1 reaches 0x8000 after
        // seven shifts and ends as 0x1021.
        std::uint16_t crc = std::uint16_t(n << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? std::uint16_t((crc << 1) ^ 0x1021) : std::uint16_t(crc << 1);
        table[n] = crc;
    }
    return table;
}

constexpr auto kModbusTable = MakeModbusTable();
constexpr auto kXModemTable = MakeXModemTable();

} // namespace

std::uint16_t g_ModBusCRC16(const std::uint8_t* data, std::size_t length) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t((crc >> 8) ^ kModbusTable[(crc ^ data[i]) & 0xFF]);
    return crc;
}

std::uint16_t g_XModemCRC16(const std::uint8_t* data, std::size_t length, std::uint16_t crc) {
    // The register starts from the caller's value, so passing one block's result in with the next
    // gives the CRC of both joined.
    for (std::size_t i = 0; i < length; ++i)
        crc = std::uint16_t((crc << 8) ^ kXModemTable[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

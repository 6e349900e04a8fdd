#pragma once
// The two CRC-16 forms of the controller files and frames.

#include <cstddef>
#include <cstdint>

// CRC-16/MODBUS: reflected polynomial 0xA001, initial value 0xFFFF, no final XOR. Callers store it low byte
// first.
std::uint16_t g_ModBusCRC16(const std::uint8_t* data, std::size_t length);

// CRC-16/XMODEM: polynomial 0x1021, initial value 0, most significant bit first, no final XOR.
std::uint16_t g_XModemCRC16(const std::uint8_t* data, std::size_t length, std::uint16_t crc = 0);

#pragma once

#include "trellink/modbusserial.h"

#include <array>

// Modbus TCP: each frame goes behind the 6-byte header (transaction 0, protocol 0, length).
class CSocketModbusSerial : public CModbusSerial {
public:
    CSocketModbusSerial() = default;
    ~CSocketModbusSerial() override;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls = 0) override;
    int Read(std::uint8_t* buffer, int maximum) override;
    int Write(const std::uint8_t* bytes, int count) override;

    static constexpr int kBufferSize = 256;

private:
    int m_socket = -1;
    std::array<std::uint8_t, kBufferSize> m_buffer{};
    int m_nFill = 0;
};

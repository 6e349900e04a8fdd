#pragma once

#include "trellink/modbusserial.h"

#include <array>

// Modbus TCP: each frame goes behind the 6-byte header (transaction, protocol 0, length). The transaction id
// counts up with every frame, so that the master tells the reply to this request from a stale one.
class CSocketModbusSerial : public CModbusSerial {
public:
    CSocketModbusSerial() = default;
    ~CSocketModbusSerial() override;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls = 0) override;
    int Read(std::uint8_t* buffer, int maximum) override;
    int Write(const std::uint8_t* bytes, int count) override;
    // The transaction id of the last frame sent.
    std::uint16_t LastTransaction() const { return m_wTransaction; }

    static constexpr int kBufferSize = 256;

protected:
    int Descriptor() const override { return m_socket; }

private:
    int m_socket = -1;
    std::array<std::uint8_t, kBufferSize> m_buffer{};
    int m_nFill = 0;
    std::uint16_t m_wTransaction = 0;
};

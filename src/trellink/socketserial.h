#pragma once

#include "trellink/serial.h"

// The own protocol over TCP: frames behind a 6-byte header (four zero bytes and the frame length), or raw
// with the raw flag. A connect is bounded by 500 ms; a remote close closes the port and the next send
// reconnects.
class CSocketSerial : public CSerial {
public:
    CSocketSerial() = default;
    ~CSocketSerial() override;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls) override;
    int Read(std::uint8_t* buffer, int maximum) override;
    int Write(const std::uint8_t* bytes, int count) override;
    int ReceiveFrame(int waitMs, int wanted) override;
    void Purge() override;

    static constexpr int kConnectTimeoutMs = 500;

private:
    // Receives what has arrived into the free part of the buffer within waitMs; -1 on a closed or failed
    // connection.
    int ReceiveSome(int waitMs);

    int m_socket = -1;
};

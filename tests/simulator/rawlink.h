#pragma once
// A plain loopback TCP client of the simulator that writes and reads the bytes of the framed protocol
// itself, apart from the communication library.

#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// One frame as it came: the length byte as sent, and the data without the 16-bit count of a long frame.
struct RawFrame {
    std::uint8_t lengthByte = 0;
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    Bytes data;
    bool crcOk = false;
};

// Frame bytes in the short form, or the long form with its 16-bit count.
Bytes FrameBytes(std::uint8_t command, std::uint8_t sequence, const Bytes& data = {}, bool longForm = false);

class RawLink {
public:
    RawLink() = default;
    ~RawLink();
    RawLink(const RawLink&) = delete;
    RawLink& operator=(const RawLink&) = delete;

    bool Connect(int port);
    bool Send(const Bytes& bytes);
    void SendFrame(std::uint8_t command, std::uint8_t sequence, const Bytes& data = {},
                   bool longForm = false) {
        Send(FrameBytes(command, sequence, data, longForm));
    }
    // Exactly count bytes, or what arrived until timeoutMs passed without a byte.
    Bytes Receive(std::size_t count, int timeoutMs = 1000);
    // The next frame, read by its length byte (by its 16-bit count when the length byte is 0xFF).
    std::optional<RawFrame> ReadFrame(int timeoutMs = 1000);
    // Goes away, as a killed program does: unread bytes are dropped and the simulator's next writes fail.
    void Close();
    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
};

#pragma once
// The controller's side of the frame layer, written apart from the PC library so that each checks the
// other: the controller reads long frames by their length byte 0xFF and answers the long-data commands
// with a 16-bit count.

#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace Sim {

inline constexpr std::uint8_t kEnd = 0x05;
inline constexpr std::uint8_t kAck = 0x06;
inline constexpr std::uint8_t kNak = 0x15;
inline constexpr std::uint8_t kCan = 0x18;
inline constexpr std::uint8_t kRefused = 0x34;
inline constexpr std::uint8_t kNoSeq = 0xFF;
// The most data a short frame holds: its length byte 0xFF marks a long frame.
inline constexpr std::size_t kMaxShortData = 254;

struct Frame {
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    Bytes payload; // without the 16-bit count of a long frame
    bool crcOk = true;
};

// Frame bytes for the PC; longForm puts the 16-bit count in front of the payload. A short frame holds at
// most kMaxShortData bytes: the caller chooses the form or refuses, the length byte never wraps.
Bytes EncodeFrame(std::uint8_t command, std::uint8_t sequence, const Bytes& payload = {},
                  bool longForm = false);

// Collects the bytes the PC sends and cuts them into frames. Over TCP a frame may come behind a 6-byte
// header (four zero bytes and the frame length); both forms are taken.
class FrameReader {
public:
    void Feed(const std::uint8_t* bytes, std::size_t count);
    // The next whole frame, if one is there. Bytes that cannot start a frame are skipped.
    std::optional<Frame> Next();
    // Raw text (modem commands) taken out of the stream.
    Bytes TakeAll();
    bool Empty() const { return m_bytes.empty(); }

private:
    Bytes m_bytes;
};

std::uint8_t NextSeq(std::uint8_t seq);

} // namespace Sim

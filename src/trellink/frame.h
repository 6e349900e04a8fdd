#pragma once

#include <cstdint>
#include <vector>

// One frame of the controller's protocol in memory. For a long frame the data holds the 16-bit count
// followed by the payload, as the CRC covers them.
struct tagFrame {
    std::uint8_t start = 0xFA;
    std::uint8_t length = 0; // 0xFF for a long frame
    std::uint8_t command = 0;
    std::uint8_t sequence = 0;
    std::vector<std::uint8_t> data;
    std::uint16_t crc = 0;
    std::uint8_t end = 0xF5;

    int DataLength() const { return static_cast<int>(data.size()); }
    // The payload without the 16-bit count of a long frame.
    const std::uint8_t* Payload() const;
    int PayloadLength() const;
    bool IsLong() const { return length == 0xFF; }

    // A frame with its CRC computed: a long frame when asked, short otherwise.
    static tagFrame Make(std::uint8_t command, std::uint8_t sequence, const std::uint8_t* payload = nullptr,
                         int count = 0, bool longForm = false);
    std::uint16_t ComputeCrc() const;
    std::vector<std::uint8_t> ToBytes() const;
    // The frame's fields from bytes that hold exactly one frame; the data length comes from the length
    // byte, or for the long-data commands from the byte count.
    static tagFrame Parse(const std::uint8_t* bytes, int count, bool longData);
};

// Length of the frame that starts at bytes (needs 3 bytes, 6 for a long-data command); 0 when unknown yet.
int FrameLengthFromHead(const std::uint8_t* bytes, int count);

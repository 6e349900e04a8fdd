/*
 * Builds protocol frames, turns them into bytes and back, and works out from the first bytes how
 * long an incoming frame will be. Make fills the fields and the CRC for ToBytes; on the receiving
 * side FrameLengthFromHead has to give the length before Parse can take the frame apart.
 */
#include "trellink/frame.h"

#include "baslet/core/crc16.h"
#include "trellink/cppconstants.h"

const std::uint8_t* tagFrame::Payload() const {
    if (data.empty())
        return nullptr;
    return IsLong() ? (data.size() > 2 ? data.data() + 2 : nullptr) : data.data();
}

int tagFrame::PayloadLength() const {
    if (IsLong())
        return data.size() > 2 ? DataLength() - 2 : 0;
    return DataLength();
}

tagFrame tagFrame::Make(std::uint8_t command, std::uint8_t sequence, const std::uint8_t* payload, int count,
                        bool longForm) {
    tagFrame frame;
    frame.command = command;
    frame.sequence = sequence;
    if (longForm) {
        // The marker makes IsLong true, so a short frame must stay below 255 payload bytes. The
        // real count goes in front of the payload, high byte first: 300 becomes 1, 44.
        frame.length = CPP::kLongLength;
        frame.data.reserve(count + 2);
        frame.data.push_back(std::uint8_t(count >> 8));
        frame.data.push_back(std::uint8_t(count));
    } else {
        frame.length = std::uint8_t(count);
    }
    if (payload && count > 0)
        frame.data.insert(frame.data.end(), payload, payload + count);
    // Comes last because the CRC covers the length byte, command, sequence and all data, but not
    // the start byte.
    frame.crc = frame.ComputeCrc();
    return frame;
}

std::uint16_t tagFrame::ComputeCrc() const {
    const std::uint8_t head[3] = {length, command, sequence};
    std::uint16_t value = g_XModemCRC16(head, 3);
    return data.empty() ? value : g_XModemCRC16(data.data(), data.size(), value);
}

std::vector<std::uint8_t> tagFrame::ToBytes() const {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(data.size() + CPP::kFrameOverhead);
    bytes.insert(bytes.end(), {start, length, command, sequence});
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc), end});
    return bytes;
}

tagFrame tagFrame::Parse(const std::uint8_t* bytes, int count, bool longData) {
    tagFrame frame;
    frame.start = bytes[0];
    frame.length = bytes[1];
    frame.command = bytes[2];
    frame.sequence = bytes[3];
    // Nothing is checked against the buffer here; the caller must pass a complete frame, with four
    // bytes before the data and three after it.
    const int n = longData ? count - CPP::kFrameOverhead : frame.length;
    frame.data.assign(bytes + 4, bytes + 4 + n);
    frame.crc = std::uint16_t(bytes[4 + n] << 8 | bytes[5 + n]);
    frame.end = bytes[6 + n];
    return frame;
}

int FrameLengthFromHead(const std::uint8_t* bytes, int count) {
    if (count < 3)
        return 0;
    if (CPP::IsLongDataCmd(bytes[2]))
        return count < 6 ? 0 : (bytes[4] << 8 | bytes[5]) + CPP::kLongFrameOverhead;
    return bytes[1] + CPP::kFrameOverhead;
}

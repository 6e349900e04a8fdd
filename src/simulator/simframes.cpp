/*
 * Builds the frames sent to the PC and cuts the incoming byte stream back into frames. Feed
 * appends whatever arrives to one buffer, and Next consumes it from the front, so bytes of an
 * unfinished frame wait there for a later Feed. Both directions run the CRC from the length byte
 * to the last data byte, leaving out the start byte 0xFA and the end byte 0xF5.
 */
#include "simframes.h"

#include "baslet/core/crc16.h"

namespace Sim {

Bytes EncodeFrame(std::uint8_t command, std::uint8_t sequence, const Bytes& payload, bool longForm) {
    Bytes body;
    if (longForm) {
        // The count goes high byte first: 300 payload bytes give 01 2C.
        body = {0xFF, command, sequence, std::uint8_t(payload.size() >> 8), std::uint8_t(payload.size())};
    } else {
        body = {std::uint8_t(payload.size()), command, sequence};
    }
    body.insert(body.end(), payload.begin(), payload.end());
    const std::uint16_t crc = g_XModemCRC16(body.data(), body.size());
    Bytes frame{0xFA};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.insert(frame.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc), 0xF5});
    return frame;
}

void FrameReader::Feed(const std::uint8_t* bytes, std::size_t count) {
    m_bytes.insert(m_bytes.end(), bytes, bytes + count);
}

Bytes FrameReader::TakeAll() {
    Bytes all;
    all.swap(m_bytes);
    return all;
}

std::optional<Frame> FrameReader::Next() {
    for (;;) {
        if (m_bytes.size() >= 6 && m_bytes[0] == 0 && m_bytes[1] == 0 && m_bytes[2] == 0 && m_bytes[3] == 0) {
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + 6); // the TCP header
            continue;
        }
        if (m_bytes.empty())
            return std::nullopt;
        if (m_bytes[0] != 0xFA) {
            m_bytes.erase(m_bytes.begin());
            continue;
        }
        if (m_bytes.size() < 3)
            return std::nullopt;
        const bool longForm = m_bytes[1] == 0xFF;
        if (longForm && m_bytes.size() < 6)
            return std::nullopt;
        // The two count bytes are taken as data here, so one set of offsets serves both forms: a
        // count of 300 gives a dataLength of 302 and a total of 309.
        const std::size_t dataLength = longForm ? 2 + (m_bytes[4] << 8 | m_bytes[5]) : m_bytes[1];
        if (dataLength > 4096) { // no frame of the PC is that long: a false start byte
            m_bytes.erase(m_bytes.begin());
            continue;
        }
        const std::size_t total = dataLength + 7;
        if (m_bytes.size() < total)
            return std::nullopt;
        Frame frame;
        frame.command = m_bytes[2];
        frame.sequence = m_bytes[3];
        const std::uint16_t crc = std::uint16_t(m_bytes[4 + dataLength] << 8 | m_bytes[5 + dataLength]);
        // A damaged frame is still returned and removed, with crcOk false, so the caller can tell
        // it from silence.
        frame.crcOk =
            m_bytes[6 + dataLength] == 0xF5 && g_XModemCRC16(m_bytes.data() + 1, 3 + dataLength) == crc;
        const std::size_t skip = longForm ? 2 : 0;
        frame.payload.assign(m_bytes.begin() + 4 + std::ptrdiff_t(skip),
                             m_bytes.begin() + 4 + std::ptrdiff_t(dataLength));
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + std::ptrdiff_t(total));
        return frame;
    }
}

// The result stays within 1 to 253: 252 gives 253, while 253 and kNoSeq both give 1.
std::uint8_t NextSeq(std::uint8_t seq) {
    return seq >= 253 ? 1 : std::uint8_t(seq + 1);
}

} // namespace Sim

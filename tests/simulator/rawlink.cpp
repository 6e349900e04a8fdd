/*
 * Builds, sends and takes apart protocol frames over a loopback TCP socket. A frame is 0xFA, a
 * length byte, command, sequence, the data, a CRC with its high byte first, and 0xF5; a length
 * byte of 0xFF puts a 16-bit count before the data. The CRC runs from the length byte to the end
 * of the data, both when FrameBytes writes it and when ReadFrame checks it. Connect has to succeed
 * before sending or receiving.
 */
#include "rawlink.h"

#include "baslet/core/crc16.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A short frame can carry at most 254 bytes, since 0xFF in the length byte announces the long
// form.
Bytes FrameBytes(std::uint8_t command, std::uint8_t sequence, const Bytes& data, bool longForm) {
    Bytes body{longForm ? std::uint8_t(0xFF) : std::uint8_t(data.size()), command, sequence};
    if (longForm)
        body.insert(body.end(), {std::uint8_t(data.size() >> 8), std::uint8_t(data.size())});
    body.insert(body.end(), data.begin(), data.end());
    const std::uint16_t crc = g_XModemCRC16(body.data(), body.size());
    Bytes frame{0xFA};
    frame.insert(frame.end(), body.begin(), body.end());
    frame.insert(frame.end(), {std::uint8_t(crc >> 8), std::uint8_t(crc), 0xF5});
    return frame;
}

RawLink::~RawLink() {
    if (m_fd >= 0)
        close(m_fd);
}

bool RawLink::Connect(int port) {
    m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(std::uint16_t(port));
    return m_fd >= 0 && connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
}

bool RawLink::Send(const Bytes& bytes) {
    // MSG_NOSIGNAL turns a write to a closed peer into a false result; otherwise SIGPIPE would end
    // the test program.
    return send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
}

Bytes RawLink::Receive(std::size_t count, int timeoutMs) {
    Bytes out(count);
    std::size_t done = 0;
    pollfd p{m_fd, POLLIN, 0};
    // The timeout starts anew with each wait, so slow but steady data can take longer in total.
    while (done < count && poll(&p, 1, timeoutMs) > 0) {
        const ssize_t got = recv(m_fd, out.data() + done, count - done, 0);
        if (got <= 0)
            break;
        done += std::size_t(got);
    }
    out.resize(done);
    return out;
}

std::optional<RawFrame> RawLink::ReadFrame(int timeoutMs) {
    Bytes head = Receive(4, timeoutMs);
    if (head.size() < 4 || head[0] != 0xFA)
        return std::nullopt;
    RawFrame frame;
    frame.lengthByte = head[1];
    frame.command = head[2];
    frame.sequence = head[3];
    std::size_t length = head[1];
    if (head[1] == 0xFF) {
        const Bytes count = Receive(2, timeoutMs);
        if (count.size() < 2)
            return std::nullopt;
        head.insert(head.end(), count.begin(), count.end());
        length = std::size_t(count[0] << 8 | count[1]);
    }
    // The 3 extra bytes are the two of the CRC and the end mark.
    const Bytes rest = Receive(length + 3, timeoutMs);
    if (rest.size() < length + 3)
        return std::nullopt;
    frame.data.assign(rest.begin(), rest.begin() + std::ptrdiff_t(length));
    Bytes covered(head.begin() + 1, head.end());
    covered.insert(covered.end(), frame.data.begin(), frame.data.end());
    const std::uint16_t crc = std::uint16_t(rest[length] << 8 | rest[length + 1]);
    // A wrong CRC or end mark still returns the frame, with crcOk false; only a missing 0xFA or
    // missing bytes give nullopt.
    frame.crcOk = rest[length + 2] == 0xF5 && g_XModemCRC16(covered.data(), covered.size()) == crc;
    return frame;
}

void RawLink::Close() {
    close(m_fd);
    // Keeps the destructor from closing the same descriptor number twice.
    m_fd = -1;
}

/*
 * Sends and receives the protocol's frames over TCP, using the buffer and carry-over of CSerial.
 * Write purges, connects if necessary and sends; ReceiveFrame gathers segments through ReceiveSome
 * until the frame announced by the head is complete. TCP keeps no frame boundaries, so one read
 * may end inside a frame or hold two, and bytes beyond the wanted ones wait for the next call.
 */
#include "trellink/socketserial.h"

#include "platform/serialdevice.h"
#include "trellink/frame.h"
#include "trellink/linkclock.h"
#include "trellink/linkio.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

CSocketSerial::~CSocketSerial() {
    if (m_socket >= 0)
        ::close(m_socket);
}

int CSocketSerial::Open() {
    std::lock_guard lock(m_openMutex);
    if (m_bOpen)
        return 1;
    if (!m_bHasSettings)
        return 0;
    int fd = ConnectTcp(m_settings.dwIPAddr, m_settings.nTcpPort, m_settings.dwLocalIP, kConnectTimeoutMs);
    if (fd == -2) {
        // Stored in the settings, so later reconnects skip the bind attempt until new settings are
        // given.
        m_settings.dwLocalIP = 0; // the local address cannot be bound: forget it and go unbound
        fd = ConnectTcp(m_settings.dwIPAddr, m_settings.nTcpPort, 0, kConnectTimeoutMs);
    }
    if (fd < 0)
        return 0;
    m_socket = fd;
    m_bOpen = true;
    m_nFill = 0;
    ForgetCarryOver();
    return 1;
}

int CSocketSerial::Close() {
    if (m_socket >= 0) {
        ::close(m_socket);
        m_socket = -1;
    }
    // m_nFill is deliberately left alone: ReceiveFrame can still return bytes that arrived before
    // the connection closed.
    m_bOpen = false;
    return 1;
}

int CSocketSerial::ReceiveSome(int waitMs) {
    if (!m_bOpen)
        return -1;
    const int room = CPP::kReceiveBufferSize - m_nFill;
    if (room <= 0)
        return 0;
    pollfd p{m_socket, POLLIN, 0};
    const int ready = ::poll(&p, 1, std::max(waitMs, 0));
    // An interrupted poll counts as nothing received, and the caller's loop tries again while time
    // remains.
    if (ready <= 0)
        return ready < 0 && errno != EINTR ? -1 : 0;
    const int got = platform::ReadAvailable(m_socket, m_buffer.data() + m_nFill, room, true);
    if (got >= 0) {
        m_nFill += got;
        return got;
    }
    Close(); // the controller closed the connection
    return -1;
}

// Received bytes are handed out through ReceiveFrame only, so this and Read report nothing.
int CSocketSerial::BytesAvailable(int /*polls*/) {
    return 0;
}

int CSocketSerial::Read(std::uint8_t* /*buffer*/, int /*maximum*/) {
    return 0;
}

int CSocketSerial::Write(const std::uint8_t* bytes, int count) {
    // Comes before the open check because purging may discover that the remote side has closed;
    // the port is then reconnected before sending.
    Purge();
    if (!m_bOpen && !Open())
        return 0;
    std::vector<std::uint8_t> out;
    out.reserve(size_t(count) + 6);
    // A 300-byte frame gets the header 00 00 00 00 01 2C.
    if (!m_settings.nRawTcp)
        out.insert(out.end(), {0, 0, 0, 0, std::uint8_t(count >> 8), std::uint8_t(count)});
    out.insert(out.end(), bytes, bytes + count);
    const size_t done = platform::WriteAll(m_socket, out.data(), out.size(), true, 1000);
    if (done < out.size()) {
        Close();
        const int header = m_settings.nRawTcp ? 0 : 6;
        // Header bytes are not counted: 10 bytes sent means 4 of the frame, and 4 bytes sent means
        // 0.
        return std::max(int(done) - header, 0);
    }
    return count;
}

int CSocketSerial::ReceiveFrame(int waitMs, int wanted) {
    // Kept bytes are older than anything in the socket, so they go first, and without waiting.
    if (const int carried = TakeCarryOver())
        return carried;
    m_nFill = 0;
    if (!m_bOpen)
        return -1;
    const std::int64_t deadline = LinkNowMs() + waitMs;
    for (;;) {
        const int remaining = int(std::max<std::int64_t>(deadline - LinkNowMs(), 0));
        // The first bytes may take all the remaining time; after that, short waits of at most 1 ms
        // let the loop recheck the frame.
        const int got = ReceiveSome(m_nFill == 0 ? remaining : std::min(remaining, 1));
        if (got < 0)
            return m_nFill > 0 ? KeepCarryOver(m_nFill, wanted) : -1;
        if (m_nFill == 0) {
            if (remaining == 0)
                return 0;
            continue;
        }
        // Without a wanted count or a start byte there is no announced length to wait for, so the
        // bytes are returned as they came.
        if (wanted == 0 || m_buffer[0] != CPP::kStart)
            break;
        // A segment may end inside a frame: read on until the frame its head announces is complete. An ACK
        // and the frame behind it may arrive in one segment: then expect both.
        int expected = FrameLengthFromHead(m_buffer.data(), m_nFill);
        // The ACK takes 7 bytes, so a 20-byte frame behind it makes 27 expected. While the second
        // head is incomplete, expected is 0 and reading continues.
        const bool ackFirst = m_nFill > 7 && m_buffer[1] == 0 && m_buffer[2] == CPP::kCmdAck &&
                              m_buffer[6] == CPP::kEnd && m_buffer[7] == CPP::kStart;
        if (ackFirst) {
            const int next = FrameLengthFromHead(m_buffer.data() + 7, m_nFill - 7);
            expected = next ? 7 + next : 0;
        }
        if (expected == 0)
            expected = CPP::kReceiveBufferSize; // head not complete yet
        if (m_nFill >= std::min(expected, CPP::kReceiveBufferSize))
            break;
        // A frame still incomplete at the deadline is given up; the next call starts with an empty
        // buffer.
        if (LinkNowMs() >= deadline)
            return 0;
    }
    return KeepCarryOver(m_nFill, wanted);
}

void CSocketSerial::Purge() {
    ForgetCarryOver();
    m_nFill = 0;
    // The count is reset after each read so that ReceiveSome has the whole buffer free again.
    while (m_bOpen && ReceiveSome(0) > 0)
        m_nFill = 0;
    m_nFill = 0;
}

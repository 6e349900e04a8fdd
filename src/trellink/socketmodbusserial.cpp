/*
 * Carries Modbus frames over a TCP socket. Write puts the 6-byte header before the frame and sends
 * both together; BytesAvailable moves arrived bytes into m_buffer, and Read hands them out from
 * the front. The header of a reply is not removed here, so the reader receives it as well.
 */
#include "trellink/socketmodbusserial.h"

#include "platform/serialdevice.h"
#include "trellink/linkio.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

CSocketModbusSerial::~CSocketModbusSerial() {
    if (m_socket >= 0)
        ::close(m_socket);
}

int CSocketModbusSerial::Open() {
    std::lock_guard lock(m_mutex);
    if (m_bOpen)
        return 1;
    if (!m_bHasSettings)
        return 0;
    const int fd = ConnectTcp(m_settings.dwIPAddr, m_settings.nTcpPort, 0, -1);
    if (fd < 0)
        return 0;
    m_socket = fd;
    m_bOpen = true;
    // A new connection starts with an empty buffer, so no bytes of an earlier one are read as a
    // reply.
    m_nFill = 0;
    return 1;
}

int CSocketModbusSerial::Close() {
    if (m_socket >= 0) {
        ::close(m_socket);
        // Reset so that neither a second Close nor the destructor closes this number again, when
        // it may already belong to another descriptor.
        m_socket = -1;
    }
    m_bOpen = false;
    m_nFill = 0;
    return 1;
}

int CSocketModbusSerial::Write(const std::uint8_t* bytes, int count) {
    // A closed port is not reopened here; Open has to succeed first.
    if (!m_bOpen)
        return 0;
    // Advances even when the send then fails, and wraps from 65535 to 0. Id 258 is sent as 01 02.
    ++m_wTransaction;
    std::vector<std::uint8_t> out{std::uint8_t(m_wTransaction >> 8), std::uint8_t(m_wTransaction), 0, 0,
                                  std::uint8_t(count >> 8),          std::uint8_t(count)};
    out.insert(out.end(), bytes, bytes + count);
    const size_t done = platform::WriteAll(m_socket, out.data(), out.size(), true, 1000);
    Log(QStringLiteral("SocketSend:"), out.data(), int(done));
    if (done < out.size()) {
        Close();
        return 0;
    }
    // Counts the frame without its header, as the caller passed it.
    return count;
}

int CSocketModbusSerial::BytesAvailable(int /*polls*/) {
    if (!m_bOpen)
        return m_nFill;
    const int got = platform::ReadAvailable(m_socket, m_buffer.data() + m_nFill, kBufferSize - m_nFill, true);
    if (got < 0)
        Close(); // the slave closed the connection; what arrived before stays readable
    else
        m_nFill += got;
    return m_nFill;
}

int CSocketModbusSerial::Read(std::uint8_t* buffer, int maximum) {
    if (maximum <= 0 || m_nFill == 0)
        return 0;
    const int count = std::min(maximum, m_nFill);
    std::memcpy(buffer, m_buffer.data(), size_t(count));
    // The rest moves to the front, so bytes come out in arrival order: with 9 buffered and a
    // maximum of 6, 3 remain for the next call.
    std::memmove(m_buffer.data(), m_buffer.data() + count, size_t(m_nFill - count));
    m_nFill -= count;
    Log(QStringLiteral("SocketRecv:"), buffer, count);
    return count;
}

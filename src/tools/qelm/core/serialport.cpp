/*
 * Carries one request and one reply at a time over a serial device: Send clears the line and
 * writes the request, Receive collects bytes until the reply proves whole or the deadline passes,
 * and Reply copies out what came in. Both directions open the port on demand from m_settings, and
 * a device error closes it, so the next call tries a fresh open. The public instance methods take
 * the mutex, while OpenLocked and CloseLocked count on the caller holding it.
 */
#include "tools/qelm/core/serialport.h"

#include "platform/serialdevice.h"

#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace qelm {

namespace {

// The driver's write time-outs: 50 ms per byte and 100 ms more.
int WriteWaitMs(qsizetype bytes) {
    return int(bytes) * 50 + 100;
}

// A reply is whole once its length shows it: an exception reply, a read's byte count, else eight bytes.
bool ReplyComplete(const std::uint8_t* buffer, int count) {
    if (count >= CSerialPort::kBufferSize)
        return true;
    // Five bytes are the shortest whole reply, an exception: address, function, code and two
    // checksum bytes.
    if (count <= 4)
        return false;
    if (buffer[1] & 0x80)
        return true;
    // Three bytes stand before the data and two checksum bytes after it, so a byte count of 4
    // needs 9 bytes.
    if (buffer[1] == 3)
        return count >= buffer[2] + 5;
    return count >= 8;
}

} // namespace

CSerialPort::~CSerialPort() {
    Close();
}

int CSerialPort::Open(const tagSerialInfo* settings) {
    std::lock_guard lock(m_mutex);
    if (settings) {
        m_settings = *settings;
        // OpenLocked returns at once on an open descriptor, so without this close the new settings
        // would not reach the device.
        CloseLocked();
    }
    return OpenLocked();
}

int CSerialPort::OpenLocked() {
    if (m_fd >= 0)
        return 1;
    m_fd = platform::OpenSerialDevice(m_settings.nPort, m_settings.nBaudRate, m_settings.nDataBits,
                                      platform::StopBitsOfCode(m_settings.StopBitCode()), m_settings.nParity);
    return m_fd >= 0 ? 1 : 0;
}

int CSerialPort::Close() {
    std::lock_guard lock(m_mutex);
    CloseLocked();
    return 1;
}

void CSerialPort::CloseLocked() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool CSerialPort::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

void CSerialPort::Purge() {
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        platform::PurgeSerialDevice(m_fd);
}

int CSerialPort::ReplyTimeoutMs(int choice) {
    choice = std::clamp(choice, 0, 11);
    // Choice 3 gives 250 << 3 = 2000 ms, choice 4 gives 3 * 1000 ms.
    return choice < 4 ? 250 << choice : (choice - 1) * 1000;
}

int CSerialPort::Receive(int timeoutMs) {
    std::lock_guard lock(m_mutex);
    if (!OpenLocked())
        return 4;
    // Reset only after the open succeeded: on result 4, Reply still returns the bytes of the
    // previous Receive.
    m_nReceived = 0;
    if (timeoutMs < 0)
        timeoutMs = ReplyTimeoutMs(m_settings.ReplyTimeoutChoice());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int queued = platform::QueuedBytes(m_fd);
        if (queued < 0) {
            CloseLocked();
            return 6;
        }
        // Read also when the driver reports nothing: a device gone from the line fails the read.
        const int got =
            platform::ReadAvailable(m_fd, m_buffer + m_nReceived, kBufferSize - m_nReceived, false);
        if (got < 0) {
            CloseLocked();
            return 6;
        }
        m_nReceived += got;
        if (got > 0 && ReplyComplete(m_buffer, m_nReceived))
            return 0;
        if (std::chrono::steady_clock::now() >= deadline)
            return 5;
        platform::WaitReadable(m_fd, 1);
    }
}

int CSerialPort::Send(const QByteArray& bytes) {
    std::lock_guard lock(m_mutex);
    if (!OpenLocked())
        return 0;
    platform::PurgeSerialDevice(m_fd);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    if (platform::WriteAll(m_fd, data, std::size_t(bytes.size()), false, WriteWaitMs(bytes.size())) ==
        std::size_t(bytes.size()))
        return 1;
    CloseLocked();
    return 0;
}

tagSerialInfo CSerialPort::Settings() const {
    std::lock_guard lock(m_mutex);
    return m_settings;
}

void CSerialPort::SetSettings(const tagSerialInfo& settings) {
    std::lock_guard lock(m_mutex);
    // An open port keeps its old settings until it is closed and opened again.
    m_settings = settings;
}

QByteArray CSerialPort::Reply() const {
    std::lock_guard lock(m_mutex);
    return QByteArray(reinterpret_cast<const char*>(m_buffer), m_nReceived);
}

} // namespace qelm

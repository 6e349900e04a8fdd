/*
 * Runs the Modbus master's serial port on a file descriptor, with time limits derived from the
 * baud rate. Settings must be stored before Open, which computes the byte and silence times that
 * later bound each write. Reads take what is already queued, so a caller pairs WaitForBytes with
 * Read. On a closed port the transfers give 0 instead of touching the descriptor.
 */
#include "trellink/modbusserial.h"

#include "platform/serialdevice.h"
#include "trellink/linkclock.h"
#include "trellink/modemlines.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

CModbusSerial::~CModbusSerial() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void CModbusSerial::SetSettings(const tagModbusSerialInfo* settings) {
    std::lock_guard lock(m_mutex);
    m_bHasSettings = settings != nullptr;
    if (settings)
        m_settings = *settings;
}

int CModbusSerial::OpenWith(const tagModbusSerialInfo* settings) {
    if (!settings)
        return 0;
    // Open returns early on an open port, so without closing first the new settings would not take
    // effect.
    Close();
    SetSettings(settings);
    // SetSettings has released the mutex by now; it is not recursive, so holding it across this
    // call would deadlock.
    return Open();
}

int CModbusSerial::Open() {
    std::lock_guard lock(m_mutex);
    if (m_bOpen)
        return 1;
    if (!m_bHasSettings || m_settings.nBaudRate <= 0)
        return 0;
    const int fd =
        platform::OpenSerialDevice(m_settings.nPort, m_settings.nBaudRate, m_settings.nDataBits,
                                   platform::StopBitsOfCount(m_settings.nStopBits), m_settings.nParity);
    if (fd < 0)
        return 0;
    // 1.5 characters of 11 bits are 16500 / baud in ms, and 3.5 are 38500 / baud. The added 1
    // keeps fast rates above zero: 9600 gives 2 and 5, 115200 gives 1 and 1.
    m_t1 = 16500 / m_settings.nBaudRate + 1;
    m_t2 = 38500 / m_settings.nBaudRate + 1;
    m_fd = fd;
    m_bOpen = true;
    return 1;
}

int CModbusSerial::Close() {
    if (m_bOpen && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        m_bOpen = false;
    }
    return 1;
}

int CModbusSerial::Write(const std::uint8_t* bytes, int count) {
    if (!m_bOpen)
        return 0;
    // At 9600 baud, 8 bytes may take 2 * 8 + 5 = 21 ms.
    const int done = int(platform::WriteAll(m_fd, bytes, size_t(count), false, m_t1 * count + m_t2));
    const QString line = QStringLiteral("COM%1:%2,%3,%4,%5,")
                             .arg(m_settings.nPort)
                             .arg(m_settings.nBaudRate)
                             .arg(m_settings.nParity)
                             .arg(m_settings.nDataBits)
                             .arg(m_settings.nStopBits);
    Log(line + (done == count ? QStringLiteral("SendSuccess") : QStringLiteral("SendError")), bytes, done);
    return done == count ? count : 0; // bytes that did not go within the time count as not sent
}

int CModbusSerial::BytesAvailable(int /*polls*/) {
    if (!m_bOpen)
        return 0;
    return std::max(platform::QueuedBytes(m_fd), 0);
}

int CModbusSerial::WaitForBytes(int ms) {
    if (BytesAvailable() > 0)
        return BytesAvailable();
    if (m_bOpen)
        platform::WaitReadable(Descriptor(), ms);
    else
        LinkPauseMs(ms); // a port that closed (the slave went away) has nothing to wait on
    return BytesAvailable();
}

int CModbusSerial::Read(std::uint8_t* buffer, int maximum) {
    const int queued = BytesAvailable();
    if (queued <= 0 || maximum <= 0)
        return 0;
    const int got = platform::ReadAvailable(m_fd, buffer, std::min(queued, maximum), false);
    Log(QStringLiteral("SerialRecv:"), buffer, std::max(got, 0));
    return std::max(got, 0);
}

int CModbusSerial::ReadUntilSilence(std::uint8_t* buffer, int capacity) {
    int count = 0;
    while (m_bOpen && count < capacity) {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout, a poll error or a failed read all end the collection; the bytes before it are
        // still returned.
        if (::poll(&p, 1, 10) <= 0 || platform::ReadAvailable(m_fd, buffer + count, 1, false) != 1)
            break;
        ++count;
    }
    return count;
}

int CModbusSerial::SetDtr(bool on) {
    return m_bOpen ? CSerialModemLines()->SetDtr(m_fd, on) : 0;
}

int CModbusSerial::CarrierState() {
    return m_bOpen ? CSerialModemLines()->CarrierState(m_fd) : -1;
}

int CModbusSerial::CharTimeout() {
    int timeout = 50;
    switch (m_settings.nBaudRate) {
    case 1200:
        timeout = 160;
        break;
    case 2400:
        timeout = 100;
        break;
    case 4800:
        timeout = 80;
        break;
    case 9600:
        timeout = 60;
        break;
    default:
        break;
    }
    // Only a present carrier (0) doubles the time: 9600 baud goes from 60 to 120 ms. A closed port
    // gives -1 and keeps the plain value.
    return CarrierState() == 0 ? timeout * 2 : timeout;
}

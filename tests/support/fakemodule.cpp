/*
 * Plays the slave on a worker thread: Serve gathers bytes from the pty's master end into a frame,
 * hands it to the script and writes back the reply. The test's thread only reads the atomic
 * request count, the mutex-guarded last frame and the line settings.
 */
#include "fakemodule.h"

#include "baslet/core/crc16.h"

#include <poll.h>
#include <unistd.h>

FakeModule::FakeModule(int comPort, Script script)
    : m_script(std::move(script)), m_pty(comPort), m_ready(m_pty.Ready()) {
    if (m_ready)
        m_thread = std::thread([this] { Serve(); });
}

FakeModule::~FakeModule() {
    // Serve sees the flag after at most one 5 ms wait unless the script is running; the join keeps
    // the pty and script alive until it has left.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QByteArray FakeModule::LastRequest() const {
    std::lock_guard lock(m_mutex);
    return m_last;
}

void FakeModule::Serve() {
    QByteArray frame;
    while (!m_stop) {
        pollfd p{m_pty.Master(), POLLIN, 0};
        // A frame ends at 5 ms of silence.
        if (::poll(&p, 1, 5) > 0 && (p.revents & POLLIN)) {
            char buffer[512];
            const ssize_t got = ::read(m_pty.Master(), buffer, sizeof buffer);
            if (got > 0)
                frame.append(buffer, got);
            continue;
        }
        if (frame.isEmpty())
            continue;
        {
            std::lock_guard lock(m_mutex);
            m_last = frame;
        }
        // Counted after the frame is stored, so a test that sees the count rise finds this
        // request, or a later one, in LastRequest.
        ++m_requests;
        const Reply reply = m_script(frame);
        frame.clear();
        if (reply.hangUp) {
            m_pty.CloseMaster();
            return;
        }
        // Sleeps in 5 ms slices so that the destructor can cut a long delay short; a delay of 12
        // takes three slices, 15 ms.
        for (int waited = 0; waited < reply.delayMs && !m_stop; waited += 5)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (!reply.bytes.isEmpty() &&
            ::write(m_pty.Master(), reply.bytes.constData(), size_t(reply.bytes.size())) < 0)
            return;
    }
}

termios FakeModule::LineSettings() const {
    termios tio{};
    tcgetattr(m_pty.Slave(), &tio);
    return tio;
}

QByteArray WithCrc(const char* hex) {
    QByteArray bytes = QByteArray::fromHex(hex);
    const std::uint16_t crc =
        g_ModBusCRC16(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size()));
    // A CRC of 0x0A84 is appended as 84 0A.
    bytes.append(char(crc & 0xFF)).append(char(crc >> 8));
    return bytes;
}

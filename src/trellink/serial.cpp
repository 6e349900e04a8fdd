/*
 * Runs the COM port: opens the device from stored settings, sends a request and collects the reply
 * as one frame. Write discards old input and opens the port when needed; ReceiveFrame then lets
 * FrameBytesPending wait and reads what it reports. The two share m_buffer and m_nFill, since the
 * wait itself already reads the 6-byte head into the buffer. A device fault closes the port, and
 * the next Write opens it again. The carry-over methods serve derived ports that can receive more
 * than the caller asked for.
 */
#include "trellink/serial.h"

#include "platform/serialdevice.h"
#include "trellink/frame.h"
#include "trellink/linkclock.h"
#include "trellink/modemlines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Guards g_lines, which is shared by all ports. Users get their own shared_ptr, so replacing the
// lines does not destroy an object in the middle of a call.
std::mutex g_linesMutex;
std::shared_ptr<CModemLines> g_lines;

} // namespace

CSerial::CSerial() = default;

CSerial::~CSerial() {
    if (m_fd >= 0)
        ::close(m_fd);
}

std::shared_ptr<CModemLines> CSerialModemLines() {
    std::lock_guard lock(g_linesMutex);
    return g_lines ? g_lines : CModemLines::Default();
}

void CSerial::SetModemLines(std::shared_ptr<CModemLines> lines) {
    std::lock_guard lock(g_linesMutex);
    g_lines = std::move(lines);
}

void CSerial::SetSettings(const tagSerialInfo* settings) {
    // Null only withdraws the settings: an open port stays open, but Open refuses once it is
    // closed.
    m_bHasSettings = settings != nullptr;
    if (settings)
        m_settings = *settings;
}

int CSerial::OpenWith(const tagSerialInfo* settings) {
    if (!settings)
        return 0;
    // Needed because Open returns 1 at once on an open port and would leave the new settings
    // unapplied. Null settings return earlier and leave the port as it is.
    Close();
    SetSettings(settings);
    return Open();
}

int CSerial::Open() {
    std::lock_guard lock(m_openMutex);
    if (m_bOpen)
        return 1;
    if (!m_bHasSettings)
        return 0;
    return OpenDevice();
}

int CSerial::OpenDevice() {
    const int fd =
        platform::OpenSerialDevice(m_settings.nPort, m_settings.nBaudRate, m_settings.nDataBits,
                                   platform::StopBitsOfCount(m_settings.StopBitCount()), m_settings.nParity);
    if (fd < 0)
        return 0;
    // The caller holds m_openMutex. Fill count and carry-over are reset so that bytes from an
    // earlier connection cannot pass for a new reply.
    m_fd = fd;
    m_bOpen = true;
    m_nFill = 0;
    ForgetCarryOver();
    return 1;
}

int CSerial::Close() {
    if (m_bOpen && m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        m_bOpen = false;
    }
    return 1;
}

// Loops because read may deliver less than asked. A result below count means the device ended or
// failed, and callers treat it that way.
int CSerial::ReadExactly(std::uint8_t* to, int count) {
    int done = 0;
    while (done < count) {
        const ssize_t got = ::read(m_fd, to + done, size_t(count - done));
        if (got > 0) {
            done += int(got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the bytes the driver announced are there; anything else is a device fault
        }
    }
    return done;
}

int CSerial::FrameBytesPending(int polls) {
    if (!m_bOpen && !Open())
        return 0;
    int limit = CPP::kReceiveBufferSize;
    bool headRead = false;
    // Despite its name, polls is a time in milliseconds, not a number of rounds.
    const std::int64_t deadline = LinkNowMs() + polls;
    for (;;) {
        int queued = platform::QueuedBytes(m_fd);
        if (queued < 0) {
            Close();
            return 0;
        }
        // Without a wait the head is not read: the bytes stay in the driver and m_nFill is
        // unchanged.
        if (polls == 0)
            return std::min(queued, limit);
        if (queued >= limit)
            return limit;
        // Happens once per call and moves the head out of the driver's queue, so from here on
        // limit and queued count only the rest. For a 20-byte frame limit becomes 14, and
        // ReceiveFrame appends those 14 behind the 6 for a total of 20.
        if (!headRead && queued > 6) {
            m_nFill = ReadExactly(m_buffer.data(), 6);
            if (m_nFill < 6)
                return queued - m_nFill;
            headRead = true;
            // A frame longer than the buffer is cut to it here and rejected by the protocol.
            const int length = std::min(FrameLengthFromHead(m_buffer.data(), 6), CPP::kReceiveBufferSize);
            limit = std::max(length - 6, 0);
            queued -= 6;
            if (queued >= limit)
                return limit;
        }
        // Time is up: whatever is queued is reported, so ReceiveFrame can return an incomplete
        // frame.
        if (LinkNowMs() >= deadline)
            return queued;
        LinkPauseMs(1);
    }
}

int CSerial::ReceiveFrame(int waitMs, int /*wanted*/) {
    // Must be cleared before the wait, which sets it to 6 when it takes the head; the later read
    // starts at that offset.
    m_nFill = 0;
    const int pending = FrameBytesPending(waitMs);
    if (pending <= 0 || !m_bOpen)
        return m_nFill;
    const int room = CPP::kReceiveBufferSize - m_nFill;
    const int want = std::min(pending, room);
    const int got = ReadExactly(m_buffer.data() + m_nFill, want);
    if (got < want) {
        Close();
        return 0;
    }
    m_nFill += got;
    return m_nFill;
}

void CSerial::Purge() {
    if (!m_bOpen)
        return;
    std::uint8_t scratch[256];
    // Asks again after each read, so bytes arriving meanwhile are discarded too. A failed read
    // ends the loop.
    for (int queued = platform::QueuedBytes(m_fd); queued > 0; queued = platform::QueuedBytes(m_fd))
        if (ReadExactly(scratch, std::min<int>(queued, sizeof scratch)) <= 0)
            break;
    m_nFill = 0;
}

int CSerial::Write(const std::uint8_t* bytes, int count) {
    // Removes late bytes of an earlier exchange, which would otherwise be read as the reply to
    // this request.
    Purge();
    if (!m_bOpen && !Open())
        return 0;
    const int done = int(platform::WriteAll(m_fd, bytes, size_t(count), false, 1000));
    if (done == count) {
        Log(QStringLiteral("COM%1:%2,SendSuccess").arg(m_settings.nPort).arg(m_settings.nBaudRate), bytes,
            count);
    } else {
        Log(QStringLiteral("COM%1:%2,SendSError").arg(m_settings.nPort).arg(m_settings.nBaudRate), bytes,
            done);
        // Closing makes the next Write open the device afresh. The value returned is still the
        // number of bytes that went out.
        Close();
    }
    LinkPauseMs(2);
    return done;
}

int CSerial::Read(std::uint8_t* buffer, int maximum) {
    if (!m_bOpen || maximum <= 0)
        return 0;
    const int queued = platform::QueuedBytes(m_fd);
    if (queued <= 0)
        return 0;
    return ReadExactly(buffer, std::min(queued, maximum));
}

int CSerial::SetDtr(bool on) {
    return m_bOpen ? CSerialModemLines()->SetDtr(m_fd, on) : 0;
}

int CSerial::CarrierState() {
    return m_bOpen ? CSerialModemLines()->CarrierState(m_fd) : -1;
}

int CSerial::TakeCarryOver() {
    if (m_carryCount <= 0)
        return 0;
    // memmove, because the ranges can overlap: 13 bytes kept at offset 7 move to offset 0 and
    // cross positions 7 to 12.
    std::memmove(m_buffer.data(), m_buffer.data() + m_carryStart, size_t(m_carryCount));
    m_nFill = m_carryCount;
    ForgetCarryOver();
    return m_nFill;
}

int CSerial::KeepCarryOver(int total, int wanted) {
    total = std::min(total, CPP::kReceiveBufferSize);
    m_nFill = total;
    // With wanted 7 and 20 bytes received, 7 are returned and 13 stay from offset 7. With 8
    // received there is just one extra byte, so all 8 are returned and nothing is kept.
    if (wanted > 0 && wanted + 1 < total) {
        m_carryStart = wanted;
        m_carryCount = total - wanted;
        return wanted;
    }
    return total;
}

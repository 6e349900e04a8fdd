#pragma once

#include "baslet/core/sharedtypes.h"
#include "trellink/commmedium.h"
#include "trellink/cppconstants.h"

#include <array>
#include <memory>
#include <mutex>

class CModemLines;

// The own protocol's COM port, over a termios device ("COM n" maps to a device path through a setting).
// It reads exactly one frame: the 6-byte head first, then the rest its length announces. The TCP and USB
// ports derive from it for the receive buffer and its carry-over.
class CSerial : public CCommunicateMediumBase {
public:
    CSerial();
    ~CSerial() override;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls) override { return FrameBytesPending(polls); }
    int IsOpen() override { return m_bOpen ? 1 : 0; }

    virtual int OpenWith(const tagSerialInfo* settings);
    // Sends all bytes after discarding pending input; the count sent, 0 on failure (the port closes).
    virtual int Write(const std::uint8_t* bytes, int count);
    // Bytes now at the start of the receive buffer: 0 nothing within wait ms, negative a device error.
    // wanted lets a caller take only the first bytes and keep the rest for the next call.
    virtual int ReceiveFrame(int waitMs, int wanted);
    virtual void Purge();

    void SetSettings(const tagSerialInfo* settings);
    const tagSerialInfo* GetSettings() const { return m_bHasSettings ? &m_settings : nullptr; }
    const std::uint8_t* ReceiveBuffer() const { return m_buffer.data(); }

    // Modem lines: 1 done, 0 failed or closed; carrier 0 present, -2 none, -1 closed or not a modem line.
    int SetDtr(bool on);
    int CarrierState();
    static void SetModemLines(std::shared_ptr<CModemLines> lines); // null restores the device's own

    // Waits up to polls ms for one whole frame; the number of bytes ReceiveFrame reads next.
    int FrameBytesPending(int polls);

    // Plain read of the bytes queued now (modem answers), at most maximum.
    int Read(std::uint8_t* buffer, int maximum) override;

protected:
    int DeviceFd() const { return m_fd; }
    // Takes the carried-over bytes to the front of the buffer; their count, 0 when none.
    int TakeCarryOver();
    // Keeps the bytes from wanted on for the next call when more than wanted + 1 arrived.
    int KeepCarryOver(int total, int wanted);
    void ForgetCarryOver() { m_carryStart = m_carryCount = 0; }

    bool m_bOpen = false;
    bool m_bHasSettings = false;
    tagSerialInfo m_settings;
    std::array<std::uint8_t, CPP::kReceiveBufferSize> m_buffer{};
    int m_nFill = 0;
    int m_carryStart = 0;
    int m_carryCount = 0;
    std::mutex m_openMutex;

private:
    int OpenDevice();
    int ReadExactly(std::uint8_t* to, int count);

    int m_fd = -1;
};

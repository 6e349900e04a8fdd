#pragma once
// The master's serial port: one reply at a time into a 2048-byte buffer, every operation under one lock so
// that a close from the user-interface thread never overlaps an exchange.

#include "baslet/core/sharedtypes.h"

#include <QByteArray>

#include <cstdint>
#include <mutex>

namespace qelm {

class CSerialPort {
public:
    static constexpr int kBufferSize = 2048;

    virtual ~CSerialPort();
    // With settings: takes them and closes the port first. 1 when the port is open (already or now).
    virtual int Open(const tagSerialInfo* settings = nullptr);
    virtual int Close();
    virtual bool IsOpen() const;
    // Drops whatever waits on the line, so that stale bytes of a late reply never pass for the next one.
    virtual void Purge();
    // One reply into the buffer: 0 complete, 4 the port cannot be opened, 5 time-out, 6 port error (closed).
    // -1 takes the time-out of the settings' choice.
    virtual int Receive(int timeoutMs);
    // 1 when every byte went out; else 0 and the port closed.
    virtual int Send(const QByteArray& bytes);

    tagSerialInfo Settings() const;
    void SetSettings(const tagSerialInfo& settings);
    // The reply bytes of the last Receive.
    QByteArray Reply() const;

    // The reply time-out of a choice 0-11: 250, 500, 1000, 2000 ms, then 3 s to 10 s.
    static int ReplyTimeoutMs(int choice);

private:
    int OpenLocked();
    void CloseLocked();

    mutable std::recursive_mutex m_mutex;
    tagSerialInfo m_settings;
    int m_fd = -1;
    std::uint8_t m_buffer[kBufferSize] = {};
    int m_nReceived = 0;
};

} // namespace qelm

#pragma once
// A faulty Modbus slave on a test pty: each request frame (taken at a line silence) gets the reply the test
// scripts (a bad CRC, another station, a cut or false echo, noise), late or never when asked, or the device
// goes away. The master opens the pty as the COM port given.

#include "testpty.h"

#include <QByteArray>

#include <termios.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

class FakeModule {
public:
    struct Reply {
        Reply(QByteArray reply = {}, int delay = 0, bool gone = false)
            : bytes(std::move(reply)), delayMs(delay), hangUp(gone) {}
        QByteArray bytes; // nothing: silent
        int delayMs;
        bool hangUp; // the device goes away: the pty's master closes
    };
    using Script = std::function<Reply(const QByteArray& request)>;

    FakeModule(int comPort, Script script);
    ~FakeModule();
    bool Ready() const { return m_ready; }
    int Requests() const { return m_requests; }
    QByteArray LastRequest() const;
    // The line settings the master set on its end (baud rate, stop bits; a pty keeps no parity).
    termios LineSettings() const;

private:
    void Serve();

    Script m_script;
    TestPty m_pty;
    bool m_ready;
    std::atomic_bool m_stop = false;
    std::atomic_int m_requests = 0;
    mutable std::mutex m_mutex;
    QByteArray m_last;
    std::thread m_thread;
};

// The CRC low byte first appended to hand-written frame bytes given in hexadecimal.
QByteArray WithCrc(const char* hex);

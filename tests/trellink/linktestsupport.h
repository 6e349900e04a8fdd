#pragma once
// Helpers shared by the link tests: a Qt application for posted messages and a receiver that records them.

#include "coreapplication.h"
#include "platform/postedmessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Polls until done() holds, for at most timeoutMs; whether it held. What a peer does on its own time (a
// line it logs, bytes reaching a port) is waited for this way, never with a fixed pause.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

// A pty made by the test, raw on both ends, whose slave is the device of COM comPort (settings kept in a
// folder of the test): the port under test opens the slave, the test talks on the master.
class TestPty {
public:
    explicit TestPty(int comPort);
    ~TestPty();
    TestPty(const TestPty&) = delete;
    TestPty& operator=(const TestPty&) = delete;
    bool Ready() const { return m_master >= 0; }
    int Master() const { return m_master; }
    // Closes the master: the device goes away under the port.
    void CloseMaster();

private:
    QTemporaryDir m_settings;
    int m_master = -1;
    int m_slave = -1;
};

// A listener on a free loopback port, and the one connection it accepts.
class LoopbackPeer {
public:
    using Bytes = std::vector<std::uint8_t>;

    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;
    int Port() const { return m_port; }
    void Accept();
    int Client() const { return m_client; }
    void Send(const Bytes& b);
    // Up to count bytes, each within a second of the last.
    Bytes Receive(size_t count);
    void CloseClient();

private:
    int m_listener = -1;
    int m_client = -1;
    int m_port = 0;
};

// Records the numbered messages posted to it.
class MessageRecorder : public QObject {
public:
    MessageRecorder();
    bool event(QEvent* e) override;
    // Delivers what is posted so far.
    void Drain();
    std::vector<std::pair<quintptr, qintptr>> Of(quint32 message) const;

private:
    std::vector<std::tuple<quint32, quintptr, qintptr>> m_messages;
};

#pragma once
// Helpers shared by the link tests: a Qt application for posted messages and a receiver that records them.

#include "coreapplication.h"
#include "platform/postedmessage.h"
#include "testpty.h"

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

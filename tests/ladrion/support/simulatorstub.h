#pragma once
// A stand-in for the simulator's launcher: listens under its channel name (of the runtime folder in use)
// and records what peers send.

#include <QByteArray>
#include <QLocalServer>

class SimulatorStub {
public:
    SimulatorStub();
    bool IsListening() const { return m_server.isListening(); }
    // Accepts waiting peers and reads what they sent, spinning the event loop for waitMs.
    QByteArray Received(int waitMs);

private:
    QLocalServer m_server;
    QByteArray m_received;
};

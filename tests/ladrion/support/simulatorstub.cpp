/*
 * Listens on the simulator's channel and gathers what peers send into one buffer that is never
 * cleared, so each call to Received returns everything since construction.
 */
#include "simulatorstub.h"

#include "ladrion/shell/simulatorchannel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>

SimulatorStub::SimulatorStub() {
    // On Unix a socket file left by a crashed run would make listen fail.
    QLocalServer::removeServer(SimulatorChannelName());
    m_server.listen(SimulatorChannelName());
}

QByteArray SimulatorStub::Received(int waitMs) {
    const QDeadlineTimer deadline(waitMs);
    do {
        m_server.waitForNewConnection(20);
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            peer->waitForReadyRead(1000);
            m_received += peer->readAll();
            peer->deleteLater();
        }
        QCoreApplication::processEvents();
    } while (!deadline.hasExpired());
    return m_received;
}

/*
 * Names the local socket, identifies its peer through the kernel's credentials and sends the close
 * request, for which no reply is read.
 */
#include "ladrion/shell/simulatorchannel.h"

#include <QDir>
#include <QLocalSocket>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

QString SimulatorChannelName() {
    // Drawn once per process: later calls give the same name, while 64 random bits keep two IDE
    // processes of one user apart.
    static const QString random = QString::number(QRandomGenerator::system()->generate64(), 36);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("ladrion-simulator-%1-%2").arg(getuid()).arg(random));
}

namespace {

// Callers must test the result, since credentials left zeroed on failure would read as user id 0,
// root.
bool PeerCredentials(const QLocalSocket& socket, ucred& credentials) {
    socklen_t length = sizeof(credentials);
    const int descriptor = int(socket.socketDescriptor());
    return descriptor >= 0 && getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0;
}

} // namespace

bool IsPeerOfSameUser(const QLocalSocket& socket) {
    ucred credentials{};
    return PeerCredentials(socket, credentials) && credentials.uid == getuid();
}

qint64 PeerProcessId(const QLocalSocket& socket) {
    ucred credentials{};
    return PeerCredentials(socket, credentials) ? credentials.pid : -1;
}

// The timeout covers connecting and writing separately, so 1000 can block for about two seconds.
bool SendSimulatorCloseRequest(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SimulatorChannelName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // Checked before the write, so a peer of another user receives nothing.
    if (!IsPeerOfSameUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(kSimulatorCloseRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

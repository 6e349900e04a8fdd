#pragma once
// The local channel between the IDE and the controller simulator it starts: one socket per IDE process, in
// the user's runtime folder, its name made of the user id and a random part. The IDE only talks to a peer
// of its own user.

#include <QByteArray>
#include <QString>

class QLocalSocket;

// The full name of this process's channel (the same for the life of the process).
QString SimulatorChannelName();
// Asks the simulator to close (CLOSE and a line break).
inline const QByteArray kSimulatorCloseRequest = QByteArrayLiteral("CLOSE\n");

// Whether the peer of a connected socket runs as the same user as this process.
bool IsPeerOfSameUser(const QLocalSocket& socket);
// The process id of the peer of a connected socket; -1 when it cannot be read.
qint64 PeerProcessId(const QLocalSocket& socket);
// Sends the close request when the launcher listens and is of this user; false otherwise.
bool SendSimulatorCloseRequest(int timeoutMs = 1000);

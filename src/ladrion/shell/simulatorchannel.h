#pragma once
// The local channel between the IDE and the controller simulator's launcher: one socket per user, in the
// user's runtime folder, with the user id in its name. The IDE only talks to a peer of its own user.

#include <QByteArray>
#include <QString>

class QLocalSocket;

// The full name of the launcher's socket.
QString SimulatorChannelName();
// Asks the simulator to close.
inline const QByteArray kSimulatorCloseRequest = QByteArrayLiteral("CLOSE\n");

// Whether the peer of a connected socket runs as the same user as this process.
bool IsPeerOfSameUser(const QLocalSocket& socket);
// Sends the close request when the launcher listens and is of this user; false otherwise.
bool SendSimulatorCloseRequest(int timeoutMs = 1000);

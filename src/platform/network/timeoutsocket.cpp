/*
 * Gives a QUdpSocket blocking calls that share one time-out. Connect and the sends use Qt's own
 * waits, while the receives go through WaitForDatagram, which lets events run meanwhile. A failure
 * and an expired time-out look the same to the caller: kSocketError, or false from Connect.
 */
#include "platform/network/timeoutsocket.h"

#include "platform/wait.h"

#include <algorithm>

bool CTimeOutSocket::Create(quint16 port, const QString& address) {
    const QHostAddress host = address.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(address);
    if (host.isNull())
        return false;
    return m_socket.bind(host, port);
}

void CTimeOutSocket::Close() {
    m_socket.close();
}

void CTimeOutSocket::SetTimeout(int milliseconds) {
    // A negative value becomes 0, and the waits pass 0 on as -1, no limit: SetTimeout(-5) waits
    // forever rather than not at all.
    m_nTimeout = std::max(milliseconds, 0);
}

bool CTimeOutSocket::Connect(const QString& host, quint16 port) {
    // Only a numeric address parses; a host name gives a null address, and no lookup is tried.
    const QHostAddress peer(host);
    if (peer.isNull())
        return false;
    m_socket.connectToHost(peer, port);
    return m_socket.state() == QAbstractSocket::ConnectedState ||
           m_socket.waitForConnected(m_nTimeout > 0 ? m_nTimeout : -1);
}

bool CTimeOutSocket::WaitForDatagram() {
    // The address probe runs on the window's thread and waits out its whole time-out for late answers: the
    // window keeps painting and its timers keep running meanwhile.
    const auto arrived = [this] { return m_socket.hasPendingDatagrams(); };
    return platform::WaitUntil(arrived, m_nTimeout > 0 ? m_nTimeout : -1, this) == platform::WaitResult::Done;
}

bool CTimeOutSocket::WaitWritten() {
    // waitForBytesWritten returns false when nothing is queued, so a datagram already gone must be
    // tested for first or it would count as failed.
    return m_socket.bytesToWrite() == 0 || m_socket.waitForBytesWritten(m_nTimeout > 0 ? m_nTimeout : -1);
}

qint64 CTimeOutSocket::Send(const char* data, qint64 size) {
    if (m_socket.state() != QAbstractSocket::ConnectedState)
        return kSocketError;
    const qint64 sent = m_socket.write(data, size);
    return sent < 0 || !WaitWritten() ? kSocketError : sent;
}

qint64 CTimeOutSocket::SendTo(const char* data, qint64 size, const QString& host, quint16 port) {
    const QHostAddress peer(host);
    if (peer.isNull())
        return kSocketError;
    const qint64 sent = m_socket.writeDatagram(data, size, peer, port);
    return sent < 0 || !WaitWritten() ? kSocketError : sent;
}

qint64 CTimeOutSocket::Receive(char* data, qint64 size) {
    QHostAddress sender;
    quint16 port = 0;
    return ReceiveFrom(data, size, sender, port);
}

qint64 CTimeOutSocket::ReceiveFrom(char* data, qint64 size, QHostAddress& sender, quint16& senderPort) {
    // A socket neither bound nor connected gets no datagrams; without this test the wait would run
    // its full time, or forever at time-out 0.
    if (m_socket.state() == QAbstractSocket::UnconnectedState || !WaitForDatagram())
        return kSocketError;
    const qint64 read = m_socket.readDatagram(data, size, &sender, &senderPort);
    // An empty datagram gives 0, which is a success.
    return read < 0 ? kSocketError : read;
}

qint64 CTimeOutSocket::ReceiveFrom(char* data, qint64 size, QString& sender, quint16& senderPort) {
    QHostAddress address;
    const qint64 read = ReceiveFrom(data, size, address, senderPort);
    if (read != kSocketError)
        sender = address.toString();
    return read;
}

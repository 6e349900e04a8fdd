#pragma once
// A datagram socket whose waiting calls give up after a time-out (a wait for a datagram keeps the thread's
// events flowing): the controller address probe and the controller search wait at most that long for an
// answer and then treat the silence as no answer.

#include <QHostAddress>
#include <QString>
#include <QUdpSocket>

class CTimeOutSocket {
public:
    // The value every call returns when it fails or its time-out ran out.
    static constexpr qint64 kSocketError = -1;

    // Binds to the address (any address when empty) and port (0: any free port). False when it cannot.
    bool Create(quint16 port = 0, const QString& address = {});
    void Close();
    // Milliseconds each blocking call waits at most; 0 waits without limit.
    void SetTimeout(int milliseconds);

    // Sends to the peer fixed by Connect.
    bool Connect(const QString& host, quint16 port);
    qint64 Send(const char* data, qint64 size);
    qint64 SendTo(const char* data, qint64 size, const QString& host, quint16 port);
    // Waits for the next datagram and copies at most size bytes of it; a longer datagram is cut.
    qint64 Receive(char* data, qint64 size);
    qint64 ReceiveFrom(char* data, qint64 size, QHostAddress& sender, quint16& senderPort);
    qint64 ReceiveFrom(char* data, qint64 size, QString& sender, quint16& senderPort);

    quint16 LocalPort() const { return m_socket.localPort(); }

private:
    bool WaitForDatagram();
    bool WaitWritten();

    QUdpSocket m_socket;
    int m_nTimeout = 0;
};

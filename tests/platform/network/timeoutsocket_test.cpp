/*
 * Checks a UDP socket with blocking calls and a time limit against a real peer on the loopback
 * address. A test creates the socket, sends to the peer's port and then receives, either with the
 * sender reported or over a connected pair. Failures come back as kSocketError, not as exceptions.
 */
#include "platform/network/timeoutsocket.h"

#include "testapp.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// A loopback peer on a free port.
struct Peer {
    QUdpSocket socket;
    Peer() { socket.bind(QHostAddress::LocalHost, 0); }
    quint16 Port() const { return socket.localPort(); }
};

// The waits run a local event loop.
class TimeOutSocket : public ::testing::Test {
protected:
    void SetUp() override { TestCoreApp(); }
};

} // namespace

TEST_F(TimeOutSocket, SilentPeerEndsTheWaitWithAnErrorAfterTheTimeOut) {
    Peer silent;
    CTimeOutSocket socket;
    ASSERT_TRUE(socket.Create());
    socket.SetTimeout(200);
    // The peer is bound but never replies. A closed port could be reported as refused and end the
    // wait early, for another reason than the time limit.
    ASSERT_EQ(socket.SendTo("probe", 5, u"127.0.0.1"_qs, silent.Port()), 5);

    char buffer[64];
    QString sender;
    quint16 port = 0;
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, sender, port), CTimeOutSocket::kSocketError);
    EXPECT_GE(clock.elapsed(), 200);
}

TEST_F(TimeOutSocket, AnswerArrivesWithItsSenderAndIsCutToTheBuffer) {
    Peer peer;
    CTimeOutSocket socket;
    ASSERT_TRUE(socket.Create(0, u"127.0.0.1"_qs));
    socket.SetTimeout(2000);
    // The zero byte in the middle shows that the given length counts, not a string terminator.
    ASSERT_EQ(socket.SendTo("\xFA\x00\x6F", 3, u"127.0.0.1"_qs, peer.Port()), 3);
    ASSERT_TRUE(peer.socket.waitForReadyRead(2000));
    const auto probe = peer.socket.receiveDatagram();
    EXPECT_EQ(probe.data(), QByteArray("\xFA\x00\x6F", 3));
    peer.socket.writeDatagram("controller-reply", probe.senderAddress(), quint16(probe.senderPort()));

    char buffer[10];
    QString sender;
    quint16 port = 0;
    // The reply has 16 characters and the buffer 10, so the result is the 10 bytes copied, not the
    // size of the datagram.
    ASSERT_EQ(socket.ReceiveFrom(buffer, sizeof buffer, sender, port), 10);
    EXPECT_EQ(QByteArray(buffer, 10), QByteArray("controller"));
    EXPECT_EQ(sender, u"127.0.0.1"_qs);
    EXPECT_EQ(port, peer.Port());

    // Connected: Send and Receive talk to that peer only.
    ASSERT_TRUE(socket.Connect(u"127.0.0.1"_qs, peer.Port()));
    ASSERT_EQ(socket.Send("again", 5), 5);
    ASSERT_TRUE(peer.socket.waitForReadyRead(2000));
    const auto second = peer.socket.receiveDatagram();
    peer.socket.writeDatagram("ok", second.senderAddress(), quint16(second.senderPort()));
    // Getting the 2 bytes of "ok" also shows that the cut tail "-reply" was dropped and not kept
    // for the next read.
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), 2);
}

TEST_F(TimeOutSocket, UnusableAddressesFail) {
    CTimeOutSocket socket;
    EXPECT_FALSE(socket.Create(0, u"not an address"_qs));
    char buffer[4];
    EXPECT_EQ(socket.Receive(buffer, sizeof buffer), CTimeOutSocket::kSocketError); // never bound
    // The failed Create above does not spoil the object: a later one on it succeeds.
    ASSERT_TRUE(socket.Create());
    EXPECT_EQ(socket.SendTo("x", 1, u"nowhere"_qs, 9), CTimeOutSocket::kSocketError);
}

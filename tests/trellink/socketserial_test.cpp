// The TCP port of the own protocol against a plain loopback peer written in the test.
#include "linktestsupport.h"
#include "trellink/socketserial.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The port number is given in host order, the address in network order. With raw left at 0 the
// port puts its six-byte header before each frame it writes.
tagSerialInfo LoopbackSettings(int port, int raw = 0) {
    tagSerialInfo info;
    info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    info.nTcpPort = port;
    info.nRawTcp = raw;
    return info;
}

TEST(SocketSerial, HeaderInFrontOfEveryFrameUnlessRaw) {
    LoopbackPeer peer;
    CSocketSerial port;
    tagSerialInfo info = LoopbackSettings(peer.Port());
    ASSERT_EQ(port.OpenWith(&info), 1);
    // The kernel completes a connect from the listener's backlog, so OpenWith can return before
    // anyone accepts and the test needs no second thread.
    peer.Accept();
    const Bytes frame(12, 0xAB);
    // The result counts the frame alone: 18 bytes go out, 12 are reported.
    EXPECT_EQ(port.Write(frame.data(), 12), 12);
    const Bytes sent = peer.Receive(18);
    ASSERT_EQ(sent.size(), 18u);
    // The header ends in the length of the frame without the header, 0x0C = 12.
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), (Bytes{0, 0, 0, 0, 0, 0x0C}));

    info.nRawTcp = 1;
    // The new settings apply to the open connection at once. Were the header still sent, the next
    // 12 bytes would start with its zeros.
    port.SetSettings(&info);
    EXPECT_EQ(port.Write(frame.data(), 12), 12);
    EXPECT_EQ(peer.Receive(12), frame);
}

TEST(SocketSerial, AckAndReplyInOneSegmentComeBackSeparately) {
    LoopbackPeer peer;
    CSocketSerial port;
    const tagSerialInfo info = LoopbackSettings(peer.Port());
    ASSERT_EQ(port.OpenWith(&info), 1);
    peer.Accept();
    Bytes segment{0xFA, 0x00, 0x06, 0xFF, 0x00, 0x00, 0xF5};
    const Bytes reply{0xFA, 0x01, 0x78, 0xFF, 0x01, 0x00, 0x00, 0xF5};
    segment.insert(segment.end(), reply.begin(), reply.end());
    peer.Send(segment);
    // Up to 15 bytes are waiting and only 7 are asked for; the port has to keep the other 8 for
    // the next call.
    ASSERT_EQ(port.ReceiveFrame(500, 7), 7);
    EXPECT_EQ(Bytes(port.ReceiveBuffer(), port.ReceiveBuffer() + 7),
              Bytes(segment.begin(), segment.begin() + 7));
    peer.CloseClient(); // the second call must not need the socket
    // The limit of 3000 does not make the call wait for more: the length byte 0x01 ends the frame
    // at 7 + 1 = 8 bytes.
    ASSERT_EQ(port.ReceiveFrame(500, 3000), 8);
    EXPECT_EQ(Bytes(port.ReceiveBuffer(), port.ReceiveBuffer() + 8), reply);
}

TEST(SocketSerial, RemoteCloseClosesThePort) {
    LoopbackPeer peer;
    CSocketSerial port;
    const tagSerialInfo info = LoopbackSettings(peer.Port());
    ASSERT_EQ(port.OpenWith(&info), 1);
    peer.Accept();
    peer.CloseClient();
    // An orderly close has to come back as negative, so that a caller can tell it from 0.
    EXPECT_LT(port.ReceiveFrame(500, 3000), 0);
    EXPECT_EQ(port.IsOpen(), 0);
}

// A listener whose accept queue is full drops further connection requests: the connect never completes.
TEST(SocketSerial, ConnectIsBoundedBy500Ms) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t len = sizeof addr;
    // The address was bound with port 0, so the kernel chose one; it is read back for the fillers
    // and for the port under test.
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because a connect that finds the queue full would otherwise hold up the
        // test itself.
        fillers.push_back(socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
        connect(fillers.back(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    }
    // The first filler takes the listener's one backlog place; the others stay half open.
    pollfd first{fillers.front(), POLLOUT, 0};
    // Once the first filler is connected the queue is known to be full, and only then may the
    // timing start.
    ASSERT_EQ(poll(&first, 1, 3000), 1);
    CSocketSerial port;
    tagSerialInfo info = LoopbackSettings(ntohs(addr.sin_port));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.OpenWith(&info), 0);
    // The lower bound shows that the connect really waited and was not refused at once; the upper
    // one leaves room for a busy machine.
    EXPECT_GE(timer.elapsed(), 450);
    EXPECT_LT(timer.elapsed(), 800);
    for (int fd : fillers)
        close(fd);
    close(listener);
}

TEST(SocketSerial, LocalAddressThatCannotBeBoundFallsBackToUnbound) {
    LoopbackPeer peer;
    CSocketSerial port;
    tagSerialInfo info = LoopbackSettings(peer.Port());
    info.dwLocalIP = 0xC6336401; // 198.51.100.1, not an address of this host
    // A local address that fails to bind does not fail the open; the port's settings then show 0
    // in its place.
    ASSERT_EQ(port.OpenWith(&info), 1);
    EXPECT_EQ(port.GetSettings()->dwLocalIP, 0u);
}

} // namespace

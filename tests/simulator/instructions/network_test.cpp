// The network blocks on real sockets of loopback, scanned in process: the test is the peer, a connection
// it makes or one it accepts, and datagrams to and from it.
#include "instructionrun.h"
#include "support/mbslaveprocess.h"
#include "support/pymodbusslaveprocess.h"

#include <QElapsedTimer>

#include <memory>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

// A socket of the test on 127.0.0.1, closed with it.
class Peer {
public:
    // A stream socket listens when told to.
    explicit Peer(int type, bool listens = false) : fd(::socket(AF_INET, type | SOCK_CLOEXEC, 0)) {
        const sockaddr_in addr = Address(0);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
        if (listens)
            ::listen(fd, 1);
    }
    ~Peer() { ::close(fd); }
    static sockaddr_in Address(std::uint16_t port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(kLoopback);
        return addr;
    }
    int Port() const {
        sockaddr_in addr{};
        socklen_t size = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
        return ntohs(addr.sin_port);
    }
    // What comes within a second.
    static std::string Receive(int from) {
        pollfd p{from, POLLIN, 0};
        char buffer[64];
        const ssize_t n = ::poll(&p, 1, 1000) == 1 ? ::recv(from, buffer, sizeof buffer, 0) : 0;
        return std::string(buffer, std::size_t(std::max<ssize_t>(n, 0)));
    }
    int fd;
};

// A port nobody listens on now: one the system gave and took back.
int FreePort() {
    return Peer(SOCK_DGRAM).Port();
}

// Scans until the bit is on, a few seconds at most.
bool ScanUntil(InstructionRun& run, const char* bit) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 3000) {
        if (run.Scan().code != Sim::OPERROR_NONE)
            return false;
        if (run.Get({bit, 'b', 0}) != 0)
            return true;
        ::usleep(1000);
    }
    return false;
}

void SetBytes(InstructionRun& run, const char* first, const std::string& text) {
    const int number = std::atoi(first + 1);
    for (std::size_t i = 0; i < text.size(); ++i)
        run.Set({("D" + std::to_string(number + int(i))).c_str(), 'w', double(text[i])});
}
std::string Bytes(InstructionRun& run, int first, int count) {
    std::string out;
    for (int i = 0; i < count; ++i)
        out += char(run.Get({("D" + std::to_string(first + i)).c_str(), 'w', 0}));
    return out;
}

// The program connects to the test's listener, sends five bytes and takes the echo of the test.
TEST(NetworkBlocks, ATcpConnectionSendsAndReceivesTheEcho) {
    Peer listener(SOCK_STREAM, true);
    InstructionRun run;
    ASSERT_TRUE(run.Load("LD SM0\nTCP_CONNECT K2130706433 D0 K0 D10 M0 M1 M2 D11\n"
                         "LD M0\nTCP_SEND D10 D100 K5 M10 M11 M12 D12\n"
                         "LD M10\nTCP_RECEIVE D10 K20 D200 D13 M20 M21 M22 D14\nEND")
                    .isEmpty());
    run.Set({"D0", 'w', double(listener.Port())});
    SetBytes(run, "D100", "HELLO");
    ASSERT_TRUE(ScanUntil(run, "M0"));
    EXPECT_EQ(run.Get({"D10", 'w', 0}), 1); // the connection's ID
    const int server = ::accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(server, 0);
    EXPECT_EQ(Peer::Receive(server), "HELLO");
    EXPECT_EQ(run.Get({"M21", 'b', 0}), 1); // receiving waits for the echo
    ASSERT_EQ(::send(server, "HELLO", 5, 0), 5);
    ASSERT_TRUE(ScanUntil(run, "M20"));
    EXPECT_EQ(run.Get({"D13", 'w', 0}), 5);
    EXPECT_EQ(Bytes(run, 200, 5), "HELLO");
    ::close(server);
}

// The program listens and echoes what a connection of the test sends; the peer closing ends its next
// receive with ErrorID 4.
TEST(NetworkBlocks, AListenerAcceptsAndEchoes) {
    const int port = FreePort();
    InstructionRun run;
    ASSERT_TRUE(run.Load("LD SM0\nTCP_LISTEN D0 D10 M0 M1 M2 D11\n"
                         "LD M0\nTCP_ACCEPT D10 D20 D21 D23 M3 M4 M5 D24\n"
                         "LD M3\nTCP_RECEIVE D20 K10 D100 D30 M6 M7 M8 D31\n"
                         "LD M6\nTCP_SEND D20 D100 D30 M9 M10 M11 D32\n"
                         "LD M9\nTCP_RECEIVE D20 K10 D100 D33 M12 M13 M14 D34\nEND")
                    .isEmpty());
    run.Set({"D0", 'w', double(port)});
    ASSERT_TRUE(ScanUntil(run, "M0"));
    Peer client(SOCK_STREAM);
    const sockaddr_in to = Peer::Address(std::uint16_t(port));
    ASSERT_EQ(::connect(client.fd, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    ASSERT_TRUE(ScanUntil(run, "M3"));
    EXPECT_EQ(std::uint32_t(run.Get({"D21", 'd', 0})), kLoopback);
    EXPECT_EQ(run.Get({"D23", 'u', 0}), client.Port());
    ASSERT_EQ(::send(client.fd, "PING", 4, 0), 4);
    ASSERT_TRUE(ScanUntil(run, "M9"));
    EXPECT_EQ(Peer::Receive(client.fd), "PING");
    ::shutdown(client.fd, SHUT_RDWR);
    ASSERT_TRUE(ScanUntil(run, "M14"));
    EXPECT_EQ(run.Get({"D34", 'w', 0}), 4);
}

// A datagram of the test comes in with its sender, and one goes back there; a peer outside the loopback
// range is refused without a packet.
TEST(NetworkBlocks, DatagramsComeAndGoAndTheNetworkStaysClosed) {
    const int port = FreePort();
    Peer peer(SOCK_DGRAM);
    InstructionRun run;
    ASSERT_TRUE(run.Load("LD SM0\nUDP_BIND D0 D10 M0 M1 M2 D11\n"
                         "LD M0\nUDP_RECEIVE D10 K10 D100 D20 D21 D23 M3 M4 M5 D24\n"
                         "LD M3\nUDP_SEND D10 D21 D23 D100 D20 M6 M7 M8 D25\n"
                         "LD M0\nUDP_SEND D10 K0 K9 D100 K1 M9 M10 M11 D26\nEND")
                    .isEmpty());
    run.Set({"D0", 'w', double(port)});
    ASSERT_TRUE(ScanUntil(run, "M0"));
    const sockaddr_in to = Peer::Address(std::uint16_t(port));
    ASSERT_EQ(::sendto(peer.fd, "DATA", 4, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to), 4);
    ASSERT_TRUE(ScanUntil(run, "M6"));
    EXPECT_EQ(Bytes(run, 100, 4), "DATA");
    EXPECT_EQ(run.Get({"D23", 'u', 0}), peer.Port());
    EXPECT_EQ(Peer::Receive(peer.fd), "DATA");
    EXPECT_EQ(run.Get({"M11", 'b', 0}), 1); // 0.0.0.0: outside 127.0.0.0/8, yet this host
    EXPECT_EQ(run.Get({"D26", 'w', 0}), 2);
}

} // namespace

namespace {

// MB_Client over a connection TCP_Connect made to each slave stack on loopback: a read of 10 holding
// registers, a write of 5 read back, and an illegal address in ErrorID.
TEST(NetworkBlocks, ModbusTcpRequestsOverAConnectionToBothStacks) {
    for (const bool pymodbus : {true, false}) {
        SCOPED_TRACE(pymodbus ? "pymodbus" : "libmodbus");
        std::unique_ptr<PymodbusSlave> py;
        std::unique_ptr<LibmodbusSlave> lib;
        if (pymodbus)
            py = std::make_unique<PymodbusSlave>(QStringList{QStringLiteral("tcp")});
        else
            lib = std::make_unique<LibmodbusSlave>(QStringList{QStringLiteral("tcp")});
        ASSERT_TRUE(py ? py->Ready() : lib->Ready());
        InstructionRun run;
        ASSERT_TRUE(run.Load("LD SM0\nTCP_CONNECT K2130706433 D0 K0 D10 M0 M1 M2 D11\n"
                             "LD M0\nMB_CLIENT D10 K1 K3 K100 K10 D100 M10 M11 M12 D12\n"
                             "LD M10\nMB_CLIENT D10 K1 K16 K200 K5 D200 M20 M21 M22 D22\n"
                             "LD M20\nMB_CLIENT D10 K1 K3 K200 K5 D300 M30 M31 M32 D32\n"
                             "LD M30\nMB_CLIENT D10 K1 K3 K7000 K1 D400 M40 M41 M42 D42\nEND")
                        .isEmpty());
        run.Set({"D0", 'w', double(py ? py->Port() : lib->Port())});
        for (int i = 0; i < 5; ++i)
            run.Set({("D" + std::to_string(200 + i)).c_str(), 'w', double(11 + i)});
        ASSERT_TRUE(ScanUntil(run, "M10"));
        EXPECT_EQ(run.Get({"D100", 'w', 0}), 100);
        EXPECT_EQ(run.Get({"D109", 'w', 0}), 109);
        ASSERT_TRUE(ScanUntil(run, "M30"));
        EXPECT_EQ(run.Get({"D300", 'w', 0}), 11);
        EXPECT_EQ(run.Get({"D304", 'w', 0}), 15);
        ASSERT_TRUE(ScanUntil(run, "M42"));
        EXPECT_EQ(run.Get({"D42", 'w', 0}), 130);
    }
}

} // namespace

// The controller address check before a download over Ethernet, against a responder that answers the
// name request with chosen station addresses, and against the simulator's own name probe. Each test uses
// its own 127.0.0.x address, so tests side by side never answer each other.

#include "idefixture.h"
#include "projectdriver.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "simulatorprocess.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr quint16 kNamePort = 21948;
using Station = std::array<std::uint8_t, 6>;

// Returns a UDP socket bound to this one address, or -1 if creating or binding it fails; the
// caller closes it. Port 0 lets the system pick a free port, which is how a reply comes from a
// port other than 21948.
int BoundSocket(const char* address, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    inet_pton(AF_INET, address, &addr.sin_addr);
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Listens on port 21948 of its address; answers the first request with one name reply per station, sent
// from that port, or (fromOtherPort) from another port of the same address.
class NameResponder {
public:
    // m_replyFd is initialized from m_fd, so m_fd must stay declared before it. Without
    // fromOtherPort both hold the same descriptor.
    NameResponder(const char* address, std::vector<Station> stations, bool fromOtherPort = false)
        : m_fd(BoundSocket(address, kNamePort)), m_replyFd(fromOtherPort ? BoundSocket(address, 0) : m_fd),
          m_stations(std::move(stations)) {
        // Started in the constructor body, when all members Serve reads are already initialized.
        m_thread = std::thread([this] { Serve(); });
    }
    ~NameResponder() {
        // The order matters: raise the flag, wait for the thread, then close the sockets it was
        // using. The thread sees the flag within about one poll timeout of 20 ms.
        m_stop = true;
        m_thread.join();
        // With a shared descriptor, closing both would close the same number twice.
        if (m_replyFd != m_fd)
            ::close(m_replyFd);
        ::close(m_fd);
    }
    // False when a bind failed. Serve then returns at once and no request is counted, so tests
    // assert this before they trust the counter.
    bool Ready() const { return m_fd >= 0 && m_replyFd >= 0; }
    int Requests() const { return m_requests; }

private:
    void Serve() {
        while (!m_stop && m_fd >= 0) {
            pollfd wait{m_fd, POLLIN, 0};
            // The short timeout brings the loop back to m_stop even when nothing arrives.
            if (::poll(&wait, 1, 20) <= 0)
                continue;
            std::uint8_t request[64];
            sockaddr_in peer{};
            socklen_t length = sizeof peer;
            // Only a 7-byte datagram with 111 in its third byte counts as a name request. The
            // buffer holds 64 bytes, so a longer datagram reports its larger length and is not
            // mistaken for one of 7.
            if (::recvfrom(m_fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&peer), &length) !=
                    7 ||
                request[2] != 111)
                continue;
            // Counted before the replies go out, so whoever has received a reply also finds its
            // request in the count. With no stations the request is counted and left unanswered.
            ++m_requests;
            for (const Station& station : m_stations) {
                // Frame head, the 88 bytes of a name record up to its station address, CRC and end.
                std::vector<std::uint8_t> reply(4 + 88 + 3, 0);
                reply[0] = 0xFA;
                reply[2] = 111;
                // The station takes the last six bytes of the 88-byte record: 88 - 6 = 82, so with
                // the 4-byte head it fills bytes 86 to 91 of the 95.
                std::copy(station.begin(), station.end(), reply.begin() + 4 + 82);
                ::sendto(m_replyFd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer),
                         length);
            }
        }
    }

    int m_fd;
    int m_replyFd;
    std::vector<Station> m_stations;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

constexpr Station kFirst{0x02, 0, 0, 0, 0, 0x01};
constexpr Station kSecond{0x02, 0, 0, 0, 0, 0x02};

// Opens a project and sets the link to TCP, so the address check really sends its request. Tests
// then choose the project's address with Target and pass the connected address to CheckPLCAddress,
// where 0 means no conflict and 1 a conflict.
class AddressProbeTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        NewProjectByMenu(Dialogs(), u"Probe"_qs, u"MR620"_qs, Folder().SubFolder(u"projects"_qs));
        ASSERT_TRUE(theApp.IsProjectOpen());
        Link().linkInterface = INTERFACE_TCP;
    }
    // The project's controller address.
    void Target(std::array<quint8, 4> ip) {
        theApp.GetDataCenter()->GetSysBlock()->GetSysBlockInfo()->EthSetting.byIp = ip;
    }

    CMainFrame* frame = nullptr;
};

TEST_F(AddressProbeTest, NothingIsSentOverSerialOrUsb) {
    Target({127, 0, 41, 1});
    NameResponder responder("127.0.41.1", {kFirst});
    ASSERT_TRUE(responder.Ready());
    for (const EnumInterfaceType kind : {INTERFACE_COM, INTERFACE_USB}) {
        Link().linkInterface = kind;
        EXPECT_EQ(frame->CheckPLCAddress(u"127.0.41.1"_qs), 0);
    }
    // A datagram sent by mistake needs time to reach the responder's thread. Reading the counter
    // at once could miss it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(responder.Requests(), 0);
}

TEST_F(AddressProbeTest, AnswersDecideTheConflict) {
    struct Case {
        const char* name;
        const char* connected;
        std::vector<Station> stations;
        bool fromOtherPort;
        int expected;
    };
    // One answer is a conflict if the connected address differs from the project's; if they are
    // equal, it takes answers from two different stations. The last row has differing addresses
    // yet expects 0, which shows that a reply from another port is ignored.
    const Case cases[] = {
        {"silence", "127.0.42.1", {}, false, 0},
        {"the connected controller alone", "127.0.42.1", {kFirst}, false, 0},
        {"the same station twice", "127.0.42.1", {kFirst, kFirst}, false, 0},
        {"two stations share the address", "127.0.42.1", {kFirst, kSecond}, false, 1},
        {"another device at the project's address", "127.0.42.9", {kFirst}, false, 1},
        {"an answer from another port", "127.0.42.9", {kFirst}, true, 0},
    };
    Target({127, 0, 42, 1});
    for (const Case& c : cases) {
        // Made anew for each case. Its destructor closes the socket at the end of the round, so
        // the next case can bind the same address and port.
        NameResponder responder("127.0.42.1", c.stations, c.fromOtherPort);
        ASSERT_TRUE(responder.Ready()) << c.name;
        EXPECT_EQ(frame->CheckPLCAddress(QString::fromLatin1(c.connected)), c.expected) << c.name;
        // One request per check, also in the silent case, so the check does not send again when
        // nobody answers.
        EXPECT_EQ(responder.Requests(), 1) << c.name;
    }
}

TEST_F(AddressProbeTest, TheSimulatorAnswersTheNameRequestAtItsAddress) {
    SimulatorProcess simulator({u"--tcp"_qs, u"0"_qs, u"--ip"_qs, u"127.0.43.1"_qs, u"--name-probe"_qs});
    ASSERT_TRUE(simulator.Ready());
    Target({127, 0, 43, 1});
    EXPECT_EQ(frame->CheckPLCAddress(u"127.0.43.1"_qs), 0);
    // The project's address is unchanged and the simulator still answers there, but the connected
    // address is now a different one, so the same answer becomes a conflict.
    EXPECT_EQ(frame->CheckPLCAddress(u"192.168.1.10"_qs), 1);
}

} // namespace

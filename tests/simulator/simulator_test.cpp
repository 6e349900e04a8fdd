// The controller simulator answers hand-written frames the way the controller does.
#include "simulatorprocess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kAckFF{0xFA, 0x00, 0x06, 0xFF, 0xB4, 0x56, 0xF5};
const Bytes kEndFF{0xFA, 0x00, 0x05, 0xFF, 0xE1, 0x05, 0xF5};

class RawLink : public ::testing::Test {
protected:
    void Start(const QStringList& extra = {}) {
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + extra);
        ASSERT_TRUE(m_sim->Ready());
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(std::uint16_t(m_sim->Port()));
        ASSERT_EQ(connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    }
    void TearDown() override {
        if (m_fd >= 0)
            close(m_fd);
    }
    void Send(const Bytes& b) { ASSERT_EQ(send(m_fd, b.data(), b.size(), 0), ssize_t(b.size())); }
    // Exactly count bytes, or what arrived within a second.
    Bytes Receive(size_t count) {
        Bytes out(count);
        size_t done = 0;
        pollfd p{m_fd, POLLIN, 0};
        while (done < count && poll(&p, 1, 1000) > 0) {
            const ssize_t got = recv(m_fd, out.data() + done, count - done, 0);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        out.resize(done);
        return out;
    }

    std::unique_ptr<SimulatorProcess> m_sim;
    int m_fd = -1;
};

TEST_F(RawLink, RunStateBehindTheTcpHeader) {
    Start();
    Send({0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0xFA, 0x00, 0x78, 0xFF, 0x9F, 0x00, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(8), (Bytes{0xFA, 0x01, 0x78, 0xFF, 0x00, 0x04, 0xE2, 0xF5}));
    Send(kAckFF);
}

TEST_F(RawLink, ControlCommandEndsWithAnEndFrame) {
    Start();
    Send({0xFA, 0x00, 0x54, 0xFF, 0xDC, 0x8B, 0xF5}); // 84, raw
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(7), kEndFF);
    Send(kAckFF);
}

TEST_F(RawLink, BadCrcIsAnsweredWithNak) {
    Start();
    Send({0xFA, 0x00, 0x78, 0xFF, 0x9F, 0x01, 0xF5});
    EXPECT_EQ(Receive(7), (Bytes{0xFA, 0x00, 0x15, 0xFF, 0xE2, 0x76, 0xF5}));
}

TEST_F(RawLink, WrongPasswordIsRefusedInPlaceOfTheAck) {
    Start();
    Send({0xFA, 0x03, 0x58, 0xFF, 0x01, 0x02, 0x03, 0xF3, 0x6D, 0xF5});
    EXPECT_EQ(Receive(7), (Bytes{0xFA, 0x00, 0x34, 0xFF, 0xD7, 0xA1, 0xF5}));
}

TEST_F(RawLink, HandshakeAnswer) {
    Start();
    Send({0xFA, 0x04, 0x98, 0xFF, 0x01, 0x00, 0x00, 0x00, 0x2E, 0x3B, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    // (1 XOR 0xA5C3F00F) rotated left by 7 = 0xE1F80752, least significant byte first.
    EXPECT_EQ(Receive(11), (Bytes{0xFA, 0x04, 0x98, 0xFF, 0x52, 0x07, 0xF8, 0xE1, 0x32, 0x2B, 0xF5}));
}

TEST_F(RawLink, UnansweredReplyIsSentAgain) {
    Start();
    Send({0xFA, 0x00, 0x54, 0xFF, 0xDC, 0x8B, 0xF5});
    EXPECT_EQ(Receive(7), kAckFF);
    EXPECT_EQ(Receive(7), kEndFF);
    Send({0xFA, 0x00, 0x15, 0xFF, 0xE2, 0x76, 0xF5}); // NAK: the end frame comes again
    EXPECT_EQ(Receive(7), kEndFF);
}

} // namespace

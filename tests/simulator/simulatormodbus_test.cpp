// The simulator as a Modbus TCP slave, asked by libmodbus and by hand-written requests.
#include "rawlink.h"
#include "simulatorprocess.h"

#include <modbus/modbus.h>

#include <gtest/gtest.h>

#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>

namespace {

struct ModbusDeleter {
    void operator()(modbus_t* ctx) const {
        modbus_close(ctx);
        modbus_free(ctx);
    }
};
using ModbusClient = std::unique_ptr<modbus_t, ModbusDeleter>;

// A request PDU behind an MBAP header of the given transaction id and unit; the reply with its header.
Bytes Exchange(RawLink& link, const Bytes& pdu, std::uint16_t transaction = 1, std::uint8_t unit = 1) {
    Bytes adu{std::uint8_t(transaction >> 8),
              std::uint8_t(transaction),
              0,
              0,
              0,
              std::uint8_t(pdu.size() + 1),
              unit};
    adu.insert(adu.end(), pdu.begin(), pdu.end());
    link.Send(adu);
    Bytes reply = link.Receive(6);
    if (reply.size() == 6) {
        const Bytes rest = link.Receive(std::size_t(reply[4] << 8 | reply[5]));
        reply.insert(reply.end(), rest.begin(), rest.end());
    }
    return reply;
}

// The PDU of a reply: behind the header and the unit byte.
Bytes PduOf(const Bytes& reply) {
    return reply.size() > 7 ? Bytes(reply.begin() + 7, reply.end()) : Bytes{};
}

class ModbusLink : public ::testing::Test {
protected:
    void SetUp() override {
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--modbus")});
        ASSERT_TRUE(m_sim->Ready());
        ASSERT_TRUE(m_link.Connect(m_sim->Port()));
    }
    ModbusClient Client() const {
        ModbusClient client(modbus_new_tcp("127.0.0.1", m_sim->Port()));
        if (client && modbus_connect(client.get()) != 0)
            client.reset();
        return client;
    }

    std::unique_ptr<SimulatorProcess> m_sim;
    RawLink m_link;
};

TEST_F(ModbusLink, ReplyRepeatsTheRequestHeader) {
    const std::pair<std::uint16_t, std::uint8_t> headers[] = {{0xBEEF, 0x01}, {0x0001, 0xFF}, {0x8000, 0x11}};
    for (const auto& [transaction, unit] : headers) {
        const Bytes reply = Exchange(m_link, {0x03, 0x00, 0x00, 0x00, 0x01}, transaction, unit);
        EXPECT_EQ(reply, (Bytes{std::uint8_t(transaction >> 8), std::uint8_t(transaction), 0, 0, 0, 5, unit,
                                0x03, 0x02, 0, 0}));
    }
}

TEST_F(ModbusLink, LibmodbusWritesAndReadsRegisters) {
    const ModbusClient client = Client();
    ASSERT_TRUE(client);
    const std::uint16_t written[] = {11, 22, 33};
    ASSERT_EQ(modbus_write_registers(client.get(), 100, 3, written), 3);
    std::uint16_t read[3] = {};
    ASSERT_EQ(modbus_read_registers(client.get(), 100, 3, read), 3);
    EXPECT_EQ(std::vector<std::uint16_t>(read, read + 3), std::vector<std::uint16_t>(written, written + 3));
}

// A master that sends 50 requests and goes away without reading ends its own connection only.
TEST_F(ModbusLink, VanishedMasterEndsOnlyItsConnection) {
    ASSERT_EQ(PduOf(Exchange(m_link, {0x10, 0x00, 0x07, 0x00, 0x01, 0x02, 0x10, 0xE1})),
              (Bytes{0x10, 0x00, 0x07, 0x00, 0x01}));
    Bytes burst;
    for (std::uint8_t i = 0; i < 50; ++i)
        burst.insert(burst.end(), {0x00, i, 0, 0, 0, 6, 1, 0x03, 0x00, 0x00, 0x00, 0x7D});
    const int cork = 1; // the requests and the end of the connection arrive together
    setsockopt(m_link.Fd(), IPPROTO_TCP, TCP_CORK, &cork, sizeof cork);
    ASSERT_TRUE(m_link.Send(burst));
    m_link.Close();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(m_sim->Running());

    RawLink next;
    ASSERT_TRUE(next.Connect(m_sim->Port()));
    EXPECT_EQ(PduOf(Exchange(next, {0x03, 0x00, 0x07, 0x00, 0x01})), (Bytes{0x03, 0x02, 0x10, 0xE1}));
}

// Upload forbidding (control 48 and 49) and the refusal of an empty download hold over Modbus as well.
TEST_F(ModbusLink, FileTransfersFollowTheController) {
    EXPECT_EQ(PduOf(Exchange(m_link, {0x68, 94, 254, 1, 2, 3})), (Bytes{0x68, 94, 254}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x68, 94, 254})), (Bytes{0xE8, 3}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x69, 100, 1})), (Bytes{0x69, 100, 254, 1, 2, 3}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x6A, 48})), (Bytes{0x6A, 48}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x69, 100, 1})), (Bytes{0xE9, 3}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x6A, 49})), (Bytes{0x6A, 49}));
    EXPECT_EQ(PduOf(Exchange(m_link, {0x69, 100, 1})), (Bytes{0x69, 100, 254, 1, 2, 3}));
}

// Two masters read one file in packets at once: each connection keeps its own place in the upload.
TEST_F(ModbusLink, ConnectionsAreServedAtOnce) {
    Bytes first{0x68, 95, 1}, last{0x68, 95, 254};
    first.resize(3 + 200, 0x11);
    last.resize(3 + 100, 0x22);
    ASSERT_EQ(PduOf(Exchange(m_link, first)), (Bytes{0x68, 95, 1}));
    ASSERT_EQ(PduOf(Exchange(m_link, last)), (Bytes{0x68, 95, 254}));

    RawLink other;
    ASSERT_TRUE(other.Connect(m_sim->Port()));
    const Bytes start = PduOf(Exchange(m_link, {0x69, 101, 1}));
    ASSERT_EQ(start.size(), 3u + 240);
    EXPECT_EQ(start[2], 1);
    const Bytes otherStart = PduOf(Exchange(other, {0x69, 101, 1}));
    ASSERT_EQ(otherStart.size(), 3u + 240);
    const Bytes rest = PduOf(Exchange(m_link, {0x69, 101, 2}));
    ASSERT_EQ(rest.size(), 3u + 60);
    EXPECT_EQ(rest[2], 254);
    EXPECT_EQ(Bytes(rest.begin() + 3, rest.end()), Bytes(60, 0x22));
}

} // namespace

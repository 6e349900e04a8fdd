// The Modbus master against a peer played by the test on a pty or a loopback socket: replies no slave would
// give, replies in segments or with bytes after them, and the modem routines on the RTU port.
#include "linktestsupport.h"
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <QBuffer>
#include <QThread>

#include <chrono>
#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kReplyPort = 14;

// Answers every request that arrives on a descriptor (a pty's master or an accepted socket) with the segments
// the script returns, a pause between two segments, and keeps what came.
class ScriptedPeer {
public:
    static constexpr int kSegmentPauseMs = 150; // longer than two polls of the master at 19200 baud

    ScriptedPeer(int fd, std::function<std::vector<Bytes>(const Bytes&)> script)
        : m_fd(fd), m_script(std::move(script)) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                std::uint8_t chunk[1024];
                const ssize_t got = ::read(m_fd, chunk, sizeof chunk);
                if (got <= 0)
                    continue;
                const Bytes request(chunk, chunk + got);
                {
                    std::lock_guard lock(m_mutex);
                    m_received.insert(m_received.end(), request.begin(), request.end());
                }
                const std::vector<Bytes> segments = m_script(request);
                for (size_t i = 0; i < segments.size(); ++i) {
                    if (i > 0)
                        std::this_thread::sleep_for(std::chrono::milliseconds(kSegmentPauseMs));
                    if (!segments[i].empty())
                        (void)!::write(m_fd, segments[i].data(), segments[i].size());
                }
            }
        });
    }
    ~ScriptedPeer() {
        m_stop = true;
        m_thread.join();
    }
    QByteArray Received() {
        std::lock_guard lock(m_mutex);
        return QByteArray(reinterpret_cast<const char*>(m_received.data()), qsizetype(m_received.size()));
    }

private:
    int m_fd;
    std::function<std::vector<Bytes>(const Bytes&)> m_script;
    std::mutex m_mutex;
    Bytes m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ModbusPeer : public ::testing::Test {
protected:
    void Open(int timeoutMs = 100) {
        ASSERT_TRUE(m_pty.Ready());
        tagModbusSerialInfo info;
        info.nPort = kReplyPort;
        info.nTimeoutMs = timeoutMs;
        ASSERT_EQ(m_protocol.OpenSerial(info), 1);
    }
    void TearDown() override {
        m_protocol.CloseSerial();
        CCPPProtocol::SetTimeoutScale(100);
    }

    TestPty m_pty{kReplyPort};
    CModbusBuffer m_buffer;
    CModbusProtocol m_protocol{&m_buffer};
};

// Each reply to a read of one register from 0 at station 1; CRCs written out by hand.
TEST_F(ModbusPeer, RepliesThatAreRefused) {
    Open();
    Bytes reply;
    std::atomic<int> requests{0};
    ScriptedPeer peer(m_pty.Master(), [&](const Bytes&) {
        ++requests;
        return std::vector<Bytes>{reply};
    });
    const struct {
        const char* what;
        Bytes bytes;
        int result;
    } cases[] = {
        {"good", {0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x86}, MODBUS_OK},
        {"crc", {0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x87}, MODBUS_ERR_CRC},
        {"slave", {0x02, 0x03, 0x02, 0x00, 0x07, 0xBD, 0x86}, MODBUS_ERR_SLAVE},
        {"function", {0x01, 0x06, 0x80, 0x22}, MODBUS_ERR_FUNCTION},
        {"exception", {0x01, 0x83, 0x02, 0xC0, 0xF1}, MODBUS_ERR_EXCEPTION + 2},
        {"three bytes", {0x01, 0x03, 0x00}, MODBUS_ERR_REPLY},
        {"300 bytes", Bytes(300, 0x01), MODBUS_ERR_REPLY},
        {"silence", {}, MODBUS_ERR_TIMEOUT},
    };
    for (const auto& c : cases) {
        reply = c.bytes;
        requests = 0;
        auto frame = std::make_unique<CMbusFrame>();
        frame->nSlave = 1;
        frame->nFunc = MB_FUNC_READ_REGS;
        frame->wQuantity = 1;
        m_protocol.AddFrame(std::move(frame));
        EXPECT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), c.result) << c.what;
        // A good reply ends the attempts; any failure is tried four times and leaves nothing behind.
        EXPECT_EQ(requests, c.result == MODBUS_OK ? 1 : 4) << c.what;
        EXPECT_EQ(m_buffer.GetReceivePackSize(), c.result == MODBUS_OK ? 1 : 0) << c.what;
        m_buffer.ClearReceivePack();
    }
}

// The peer's own CRC-16/MODBUS, bit by bit, appended low byte first.
Bytes WithCrc(Bytes frame) {
    std::uint16_t crc = 0xFFFF;
    for (std::uint8_t b : frame) {
        crc ^= b;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    frame.push_back(std::uint8_t(crc));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

std::unique_ptr<CMbusFrame> ReadRequest(int count) {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = MB_FUNC_READ_REGS;
    frame->wQuantity = std::uint16_t(count);
    frame->nDataLen = std::uint8_t(count);
    frame->wFrameLen = 6;
    return frame;
}

// The PDU of a reply to a read of count registers from 0 at unit 1 (each register holds its address).
Bytes RegistersPdu(int count) {
    Bytes pdu{0x01, 0x03, std::uint8_t(2 * count)};
    for (int i = 0; i < count; ++i)
        pdu.insert(pdu.end(), {0, std::uint8_t(i)});
    return pdu;
}

Bytes Joined(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A reply is taken when it is whole by its own length: split inside the frame by a pause longer than two
// polls it is still read whole, and bytes that follow it are not taken for it.
TEST_F(ModbusPeer, ReplyEndsByItsOwnLength) {
    Open(1000);
    const Bytes whole = WithCrc(RegistersPdu(20));
    std::vector<Bytes> answer;
    ScriptedPeer peer(m_pty.Master(), [&](const Bytes&) { return answer; });
    const struct {
        const char* what;
        std::vector<Bytes> segments;
    } cases[] = {
        {"split", {Bytes(whole.begin(), whole.begin() + 10), Bytes(whole.begin() + 10, whole.end())}},
        {"stray bytes", {Joined(whole, {0x01, 0x03, 0x02})}},
    };
    for (const auto& c : cases) {
        answer = c.segments;
        m_protocol.AddFrame(ReadRequest(20));
        ASSERT_EQ(m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY), MODBUS_OK) << c.what;
        ASSERT_EQ(m_buffer.GetReceivePackSize(), 1) << c.what;
        EXPECT_EQ((*m_buffer.FirstReceivePack())->data, Bytes(whole.begin() + 3, whole.end() - 2)) << c.what;
        m_buffer.ClearReceivePack();
    }
}

// An upload whose second packet arrives damaged once: the retry brings it, and the first packet stays.
TEST_F(ModbusPeer, RetriedPacketKeepsTheTransfer) {
    Open();
    int damaged = 1;
    ScriptedPeer peer(m_pty.Master(), [&](const Bytes& request) -> std::vector<Bytes> {
        if (request.size() != 6 || request[1] != MB_FUNC_UPLOAD)
            return {};
        if (request[3] == 1)
            return {WithCrc({0x01, 0x69, 99, 1, 'a', 'b'})};
        Bytes last = WithCrc({0x01, 0x69, 99, 254, 'c'});
        if (damaged-- > 0)
            last.back() ^= 0x01;
        return {last};
    });
    ASSERT_EQ(m_protocol.UpLoadProcess(MODBUS_MULTI_PACKET, MB_FUNC_UPLOAD, 99), MODBUS_OK);
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_EQ(m_buffer.WriteDataFile(file), 1);
    EXPECT_EQ(file.data(), QByteArray("abc"));
}

TEST_F(ModbusPeer, ModemRoutines) {
    EXPECT_EQ(m_protocol.McDial(QStringLiteral("5551234"), 1), -1);
    EXPECT_EQ(m_protocol.McIsConnected(), -1);
    Open();
    CCPPProtocol::SetTimeoutScale(1);
    std::atomic<bool> answerDial{true};
    ScriptedPeer modem(m_pty.Master(), [&](const Bytes& line) -> std::vector<Bytes> {
        const std::string text(line.begin(), line.end());
        if (text.rfind("ATDT", 0) == 0 && answerDial)
            return {{'C', 'O', 'N', 'N', 'E', 'C', 'T', '\r', '\n'}};
        if (text.rfind("AT", 0) == 0 && text.rfind("ATDT", 0) != 0)
            return {{'O', 'K', '\r', '\n'}};
        return {};
    });
    EXPECT_EQ(m_protocol.McDial(QStringLiteral("5551234"), 1), 0);
    EXPECT_EQ(m_protocol.McAtCmdSend(QStringLiteral("ATZ"), 1), 0);
    // A number that would carry a command of its own is not dialled.
    EXPECT_EQ(m_protocol.McDial(QStringLiteral("1;ATH"), 1), -2);
    EXPECT_TRUE(WaitUntil([&] { return modem.Received() == QByteArray("ATDT5551234\r\nATZ\r\n"); }))
        << modem.Received().constData();

    // Two attempts without an answer: each call is left with "+++ATH" before the next, and after the last.
    answerDial = false;
    EXPECT_EQ(m_protocol.McDial(QStringLiteral("5551234"), 2), -2);
    EXPECT_TRUE(WaitUntil([&] {
        return modem.Received().endsWith("ATDT5551234\r\n+++ATH\r\nATDT5551234\r\n+++ATH\r\n");
    })) << modem.Received().constData();
}

// The master over Modbus TCP against a peer played by the test on loopback.
class ModbusTcpPeer : public ::testing::Test {
protected:
    void SetUp() override {
        tagModbusSerialInfo info;
        info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
        info.nTcpPort = m_peer.Port();
        info.nTimeoutMs = 200; // longer than the peer's pause between segments
        m_protocol.SetInterface(INTERFACE_TCP);
        ASSERT_EQ(m_protocol.OpenSerial(info), 1);
        m_peer.Accept();
        ASSERT_GE(m_peer.Client(), 0);
    }
    void TearDown() override { m_protocol.CloseSerial(); }
    int Read(int count) {
        m_buffer.ClearReceivePack();
        m_protocol.AddFrame(ReadRequest(count));
        return m_protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY);
    }

    LoopbackPeer m_peer;
    CModbusBuffer m_buffer;
    CModbusProtocol m_protocol{&m_buffer};
};

// The reply to a request: its header echoes the request's transaction id (moved by delta) with the protocol
// id.
Bytes TcpReply(const Bytes& request, const Bytes& pdu, int delta = 0, std::uint16_t protocol = 0) {
    const int transaction = (request[0] << 8 | request[1]) + delta;
    Bytes reply{std::uint8_t(transaction >> 8), std::uint8_t(transaction),     std::uint8_t(protocol >> 8),
                std::uint8_t(protocol),         std::uint8_t(pdu.size() >> 8), std::uint8_t(pdu.size())};
    return Joined(reply, pdu);
}

TEST_F(ModbusTcpPeer, TransactionIdsCountUp) {
    std::vector<Bytes> requests;
    ScriptedPeer peer(m_peer.Client(), [&](const Bytes& request) {
        requests.push_back(request);
        return std::vector<Bytes>{TcpReply(request, RegistersPdu(1))};
    });
    ASSERT_EQ(Read(1), MODBUS_OK);
    ASSERT_EQ(Read(1), MODBUS_OK);
    ASSERT_EQ(requests.size(), 2u);
    const int first = requests[0][0] << 8 | requests[0][1];
    EXPECT_EQ(requests[1][0] << 8 | requests[1][1], (first + 1) & 0xFFFF);
    EXPECT_EQ(Bytes(requests[1].begin() + 2, requests[1].begin() + 7), (Bytes{0, 0, 0, 6, 1}));
}

// Only the reply to this request, whole by its header's length, is the answer; a stale reply or one of
// another protocol is dropped and the wait goes on.
TEST_F(ModbusTcpPeer, RepliesByTheirHeader) {
    const Bytes pdu = RegistersPdu(20);
    std::function<std::vector<Bytes>(const Bytes&)> script;
    ScriptedPeer peer(m_peer.Client(), [&](const Bytes& request) { return script(request); });
    Bytes otherUnit = pdu;
    otherUnit[0] = 2;
    const struct {
        const char* what;
        std::function<std::vector<Bytes>(const Bytes&)> answer;
        int result;
    } cases[] = {
        {"whole", [&](const Bytes& r) { return std::vector<Bytes>{TcpReply(r, pdu)}; }, MODBUS_OK},
        {"split in the header",
         [&](const Bytes& r) {
             const Bytes all = TcpReply(r, pdu);
             return std::vector<Bytes>{Bytes(all.begin(), all.begin() + 4),
                                       Bytes(all.begin() + 4, all.end())};
         },
         MODBUS_OK},
        {"split in the data",
         [&](const Bytes& r) {
             const Bytes all = TcpReply(r, pdu);
             return std::vector<Bytes>{Bytes(all.begin(), all.begin() + 20),
                                       Bytes(all.begin() + 20, all.end())};
         },
         MODBUS_OK},
        {"stray bytes",
         [&](const Bytes& r) {
             return std::vector<Bytes>{Joined(TcpReply(r, pdu), {0, 0, 0})};
         },
         MODBUS_OK},
        {"stale, then the answer",
         [&](const Bytes& r) {
             return std::vector<Bytes>{TcpReply(r, RegistersPdu(1), -1), TcpReply(r, pdu)};
         },
         MODBUS_OK},
        {"another protocol, then the answer",
         [&](const Bytes& r) { return std::vector<Bytes>{Joined(TcpReply(r, pdu, 0, 1), TcpReply(r, pdu))}; },
         MODBUS_OK},
        {"stale only", [&](const Bytes& r) { return std::vector<Bytes>{TcpReply(r, pdu, -1)}; },
         MODBUS_ERR_TIMEOUT},
        {"length beyond a frame",
         [&](const Bytes& r) {
             Bytes all = TcpReply(r, pdu);
             all[4] = 1; // 256 + 43 bytes announced
             return std::vector<Bytes>{all};
         },
         MODBUS_ERR_TIMEOUT},
        {"length short of the data",
         [&](const Bytes& r) {
             Bytes all = TcpReply(r, pdu);
             all[5] = 5;
             return std::vector<Bytes>{all};
         },
         MODBUS_ERR_REPLY},
        {"another unit", [&](const Bytes& r) { return std::vector<Bytes>{TcpReply(r, otherUnit)}; },
         MODBUS_ERR_SLAVE},
    };
    for (const auto& c : cases) {
        script = c.answer;
        EXPECT_EQ(Read(20), c.result) << c.what;
        if (c.result == MODBUS_OK && m_buffer.IsHasReceivePack()) {
            EXPECT_EQ((*m_buffer.FirstReceivePack())->data, Bytes(pdu.begin() + 3, pdu.end())) << c.what;
        }
    }
}

} // namespace

// The Modbus master against a peer played by the test on a pty: replies no slave would give, and the modem
// routines on the RTU port.
#include "linktestsupport.h"
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <QBuffer>
#include <QThread>

#include <functional>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kPort = 14;

// Answers every request that arrives on the pty's master with what the script returns, and keeps what came.
class PtyPeer {
public:
    PtyPeer(TestPty& pty, std::function<Bytes(const Bytes&)> script) : m_fd(pty.Master()), m_script(std::move(script)) {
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
                const Bytes answer = m_script(request);
                if (!answer.empty())
                    (void)!::write(m_fd, answer.data(), answer.size());
            }
        });
    }
    ~PtyPeer() {
        m_stop = true;
        m_thread.join();
    }
    QByteArray Received() {
        std::lock_guard lock(m_mutex);
        return QByteArray(reinterpret_cast<const char*>(m_received.data()), qsizetype(m_received.size()));
    }

private:
    int m_fd;
    std::function<Bytes(const Bytes&)> m_script;
    std::mutex m_mutex;
    Bytes m_received;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class ModbusPeer : public ::testing::Test {
protected:
    void Open() {
        ASSERT_TRUE(m_pty.Ready());
        tagModbusSerialInfo info;
        info.nPort = kPort;
        info.nTimeoutMs = 100;
        ASSERT_EQ(m_protocol.OpenSerial(info), 1);
    }
    void TearDown() override {
        m_protocol.CloseSerial();
        CCPPProtocol::SetTimeoutScale(100);
    }

    TestPty m_pty{kPort};
    CModbusBuffer m_buffer;
    CModbusProtocol m_protocol{&m_buffer};
};

// Each reply to a read of one register from 0 at station 1; CRCs written out by hand.
TEST_F(ModbusPeer, RepliesThatAreRefused) {
    Open();
    Bytes reply;
    std::atomic<int> requests{0};
    PtyPeer peer(m_pty, [&](const Bytes&) {
        ++requests;
        return reply;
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

// An upload whose second packet arrives damaged once: the retry brings it, and the first packet stays.
TEST_F(ModbusPeer, RetriedPacketKeepsTheTransfer) {
    Open();
    int damaged = 1;
    PtyPeer peer(m_pty, [&](const Bytes& request) -> Bytes {
        if (request.size() != 6 || request[1] != MB_FUNC_UPLOAD)
            return {};
        if (request[3] == 1)
            return WithCrc({0x01, 0x69, 99, 1, 'a', 'b'});
        Bytes last = WithCrc({0x01, 0x69, 99, 254, 'c'});
        if (damaged-- > 0)
            last.back() ^= 0x01;
        return last;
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
    PtyPeer modem(m_pty, [&](const Bytes& line) -> Bytes {
        const std::string text(line.begin(), line.end());
        if (text.rfind("ATDT", 0) == 0)
            return answerDial ? Bytes{'C', 'O', 'N', 'N', 'E', 'C', 'T', '\r', '\n'} : Bytes{};
        if (text.rfind("AT", 0) == 0)
            return {'O', 'K', '\r', '\n'};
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
    EXPECT_TRUE(WaitUntil([&] { return modem.Received().endsWith("ATDT5551234\r\n+++ATH\r\nATDT5551234\r\n+++ATH\r\n"); }))
        << modem.Received().constData();
}

} // namespace

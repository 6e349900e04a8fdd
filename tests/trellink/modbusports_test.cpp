// The Modbus master's ports: RTU timing by baud rate on a pty, and the Modbus TCP header on loopback.
#include "linktestsupport.h"
#include "trellink/modemlines.h"
#include "trellink/serial.h"
#include "trellink/socketmodbusserial.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// TestPty and m_info.nPort must use the same number, or the port would not open this pty.
constexpr int kModbusPort = 11;

class ModbusRtuOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Ready());
        m_info.nPort = kModbusPort;
    }
    void TearDown() override {
        // The modem lines are static in CSerial, so a carrier left set here would carry over into
        // later tests.
        CSerial::SetModemLines(nullptr);
        m_port.Close();
    }

    TestPty m_pty{kModbusPort};
    tagModbusSerialInfo m_info;
    CModbusSerial m_port;
};

TEST_F(ModbusRtuOnPty, TimesFollowTheBaudRate) {
    const struct {
        int baud, t1, t2, chars;
    } cases[] = {{19200, 1, 3, 50}, {9600, 2, 5, 60}, {1200, 14, 33, 160}, {115200, 1, 1, 50}};
    for (const auto& c : cases) {
        m_info.nBaudRate = c.baud;
        // The port is still open from the previous case, so OpenWith must also take over a new
        // baud rate without a Close.
        ASSERT_EQ(m_port.OpenWith(&m_info), 1) << c.baud;
        EXPECT_EQ(m_port.ByteTimeMs(), c.t1) << c.baud;
        EXPECT_EQ(m_port.SilenceMs(), c.t2) << c.baud;
        EXPECT_EQ(m_port.CharTimeout(), c.chars) << c.baud;
    }
}

class CarrierLines : public CModemLines {
public:
    // The test below shows that 0 counts as a carrier being present.
    int CarrierState(int) override { return 0; }
};

TEST_F(ModbusRtuOnPty, CharTimeoutDoublesWithACarrier) {
    m_info.nBaudRate = 115200;
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    // Set after the open, so CharTimeout has to ask for the carrier when called; the plain value
    // at this rate is 50.
    CSerial::SetModemLines(std::make_shared<CarrierLines>());
    EXPECT_EQ(m_port.CharTimeout(), 100);
}

TEST_F(ModbusRtuOnPty, WriteAndReadWhatIsWaiting) {
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    // The CRC is already in the last two bytes; Write passes the bytes on unchanged and adds
    // nothing.
    const Bytes request{0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A};
    EXPECT_EQ(m_port.Write(request.data(), 8), 8);
    Bytes sent(8);
    ASSERT_EQ(read(m_pty.Master(), sent.data(), 8), 8);
    EXPECT_EQ(sent, request);
    const Bytes reply{0x01, 0x03, 0x02, 0x00, 0x2A};
    ASSERT_EQ(write(m_pty.Master(), reply.data(), reply.size()), 5);
    // The bytes cross the pty asynchronously, and Read takes only what is waiting, so all five
    // must be there first.
    EXPECT_TRUE(WaitUntil([&] { return m_port.BytesAvailable() == 5; })) << m_port.BytesAvailable();
    Bytes got(3);
    EXPECT_EQ(m_port.Read(got.data(), 3), 3); // never more than asked
    EXPECT_EQ(got, Bytes(reply.begin(), reply.begin() + 3));
    // Two bytes are left of the three asked for; silence ends the read with a short count.
    EXPECT_EQ(m_port.ReadUntilSilence(got.data(), 3), 2);
    EXPECT_EQ(m_port.Read(got.data(), 3), 0);
}

TEST(ModbusTcp, HeaderAndBufferedReads) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The address was zero-initialised, so the port is 0 and the system picks one, which
    // getsockname then reports.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    listen(listener, 1);
    socklen_t len = sizeof addr;
    getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
    tagModbusSerialInfo info;
    info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    info.nTcpPort = ntohs(addr.sin_port);
    CSocketModbusSerial port;
    // The connection completes in the listen backlog, so opening succeeds before accept is called.
    ASSERT_EQ(port.OpenWith(&info), 1);
    const int peer = accept(listener, nullptr, nullptr);
    const Bytes pdu{0x01, 0x03, 0x00, 0x00, 0x00, 0x02};
    // Write reports the six bytes it was given, although twelve go out with the header.
    EXPECT_EQ(port.Write(pdu.data(), 6), 6);
    Bytes sent(12);
    ASSERT_EQ(recv(peer, sent.data(), 12, MSG_WAITALL), 12);
    // Transaction 1, protocol 0 and length 6, each as two bytes, high byte first.
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 6), (Bytes{0, 1, 0, 0, 0, 6})); // the first transaction
    EXPECT_EQ(port.LastTransaction(), 1);
    const Bytes reply{0, 0, 0, 0, 0, 5, 0x01, 0x03, 0x02, 0x00, 0x07};
    send(peer, reply.data(), reply.size(), 0);
    EXPECT_TRUE(WaitUntil([&] { return port.BytesAvailable() == 11; })) << port.BytesAvailable();
    Bytes got(20);
    EXPECT_EQ(port.Read(got.data(), 6), 6);
    // Asking for 20 gives the five bytes still buffered behind the header.
    EXPECT_EQ(port.Read(got.data(), 20), 5);
    EXPECT_EQ(Bytes(got.begin(), got.begin() + 5), Bytes(reply.begin() + 6, reply.end()));
    close(peer);
    close(listener);
}

} // namespace

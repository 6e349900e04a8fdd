// Modbus to a GPRS terminal through the tunnel commands: the facade talks to the controller simulator over
// loopback TCP, and the simulator hands the RTU frame to the terminal on a serial line: a libmodbus slave on
// a socat pty pair of the test's own, or the test itself on a pty for the answers a slave never gives.
#include "linktestsupport.h"
#include "mbslaveprocess.h"
#include "simulatorlink.h"
#include "simulatorprocess.h"
#include "socatptypair.h"

#include "platform/settings.h"
#include "trellink/communicater.h"
#include "trellink/modbusgprs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

CMbusFrame ReadFrame(int start, int count) {
    CMbusFrame frame;
    frame.nSlave = 1;
    frame.nFunc = MB_FUNC_READ_REGS;
    frame.wStart = std::uint16_t(start);
    frame.wQuantity = std::uint16_t(count);
    frame.nDataLen = std::uint8_t(count);
    frame.wFrameLen = 6;
    return frame;
}

class Gprs : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureCoreApplication();
        platform::Settings::SetStoreFolder(m_dir.path());
    }
    // The simulator on loopback TCP with its GPRS terminal on the device; the facade bound to it.
    void Start(const QString& terminal) {
        m_transcript = m_dir.filePath(QStringLiteral("t.log"));
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"),
                                                               QStringLiteral("--transcript"), m_transcript,
                                                               QStringLiteral("--gprs-terminal"), terminal});
        ASSERT_TRUE(m_sim->Ready());
        LinkFacadeToSimulator(m_sim->Port());
    }
    void TearDown() override {
        CCommunicater::Destroy();
        platform::Settings::SetStoreFolder(QString());
    }
    QByteArray Transcript() {
        QFile file(m_transcript);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_transcript;
    std::unique_ptr<SimulatorProcess> m_sim;
    CModbusGPRS m_gprs;
};

TEST_F(Gprs, RegistersOfTheTerminalThroughTheTunnel) {
    SocatPtyPair pair;
    ASSERT_TRUE(pair.Ready());
    LibmodbusSlave terminal({QStringLiteral("rtu"), pair.First()});
    ASSERT_TRUE(terminal.Ready());
    Start(pair.Second());

    CMbusFrame answer;
    ASSERT_EQ(m_gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, ReadFrame(5000, 20), answer), MODBUS_OK);
    // Command 139 carries 00 01 and the RTU frame with its CRC; the transcript hides both directions of the
    // tunnel, whose frames carry the terminal's passwords.
    EXPECT_TRUE(WaitUntil([&] { return Transcript().contains(" rx 8B FF [10 bytes hidden]"); }))
        << Transcript().constData();
    EXPECT_TRUE(Transcript().contains(" tx 8C FF [45 bytes hidden]")) << Transcript().constData();
    EXPECT_FALSE(Transcript().contains("13880014C16B"));
    ASSERT_EQ(answer.data.size(), 40u);
    EXPECT_EQ(answer.data[0], 0x13); // register 5000 holds 5000
    EXPECT_EQ(answer.data[1], 0x88);
    EXPECT_EQ(answer.data[39], 0x9B);

    CMbusFrame write;
    write.nSlave = 1;
    write.nFunc = MB_FUNC_WRITE_REGS;
    write.wStart = 10;
    write.wQuantity = 2;
    write.data = {0x12, 0x34, 0xAB, 0xCD};
    write.nDataLen = 4;
    write.wFrameLen = 11;
    ASSERT_EQ(m_gprs.SendGprsPack(MODBUS_ELEM_WRITE, MODBUS_DROP_REPLY, write, answer), MODBUS_OK);
    EXPECT_EQ(answer.wStart, 10);
    EXPECT_EQ(answer.wQuantity, 2);
    ASSERT_EQ(m_gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, ReadFrame(10, 2), answer), MODBUS_OK);
    EXPECT_EQ(answer.data, (Bytes{0x12, 0x34, 0xAB, 0xCD}));

    // Beyond the terminal's registers: its exception, not success.
    EXPECT_EQ(m_gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, ReadFrame(6990, 20), answer),
              MODBUS_ERR_EXCEPTION + 2);
}

// A terminal played by the test: every request gets the same answer bytes.
class ScriptedTerminal {
public:
    ScriptedTerminal() {
        char name[256] = {};
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios tio{};
        tcgetattr(m_master, &tio);
        cfmakeraw(&tio);
        tcsetattr(m_master, TCSANOW, &tio);
        m_path = QString::fromLocal8Bit(name);
        m_thread = std::thread([this] {
            while (!m_stop) {
                pollfd p{m_master, POLLIN, 0};
                if (::poll(&p, 1, 50) <= 0)
                    continue;
                std::uint8_t sink[512];
                if (::read(m_master, sink, sizeof sink) > 0 && !m_answer.empty())
                    (void)!::write(m_master, m_answer.data(), m_answer.size());
            }
        });
    }
    ~ScriptedTerminal() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_master);
        ::close(m_slave);
    }
    QString Path() const { return m_path; }
    void Answer(Bytes bytes) { m_answer = std::move(bytes); }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    Bytes m_answer;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST_F(Gprs, AnswersThatAreNotTaken) {
    ScriptedTerminal terminal;
    ASSERT_FALSE(terminal.Path().isEmpty());
    Start(terminal.Path());
    const struct {
        Bytes answer;
        int result;
    } cases[] = {
        {{0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x86}, MODBUS_OK},
        {{0x01, 0x03, 0x02, 0x00, 0x07, 0xF9, 0x87}, MODBUS_ERR_CRC}, // one bit off in the CRC
        {{0x01, 0x83, 0x02, 0xC0, 0xF1}, MODBUS_ERR_EXCEPTION + 2},
        {{0x02, 0x03, 0x02, 0x00, 0x07, 0xBD, 0x86}, MODBUS_ERR_SLAVE},
        {{0x01, 0x06, 0x80, 0x22}, MODBUS_ERR_FUNCTION}, // four bytes parse, as another function's answer
        {{0x01, 0x03, 0x02}, MODBUS_ERR_REPLY},
        {{}, MODBUS_ERR_REPLY}, // the terminal stays silent
    };
    for (const auto& c : cases) {
        terminal.Answer(c.answer);
        CMbusFrame answer;
        EXPECT_EQ(m_gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, ReadFrame(0, 1), answer), c.result)
            << c.answer.size() << " bytes";
    }
}

TEST(GprsFrames, LayoutAndRefusals) {
    CMbusFrame read = ReadFrame(5000, 20);
    Bytes bytes(512);
    ASSERT_EQ(CModbusGPRS::FrameToChar(read, bytes.data()), 8);
    bytes.resize(8);
    EXPECT_EQ(bytes, (Bytes{0x01, 0x03, 0x13, 0x88, 0x00, 0x14, 0xC1, 0x6B}));
    CModbusGPRS::SetCrcForModbusFrame(read);
    EXPECT_EQ(read.wCrc, 0x6BC1);

    // A read of one register is a request like any other.
    Bytes one(512);
    EXPECT_EQ(CModbusGPRS::FrameToChar(ReadFrame(0, 1), one.data()), 8);
    CMbusFrame badWrite;
    badWrite.nSlave = 1;
    badWrite.nFunc = MB_FUNC_WRITE_REGS;
    badWrite.wQuantity = 2;
    badWrite.data = {1, 2};
    badWrite.nDataLen = 2;
    EXPECT_EQ(CModbusGPRS::FrameToChar(badWrite, one.data()), 0);
    CModbusGPRS gprs;
    CMbusFrame answer;
    EXPECT_EQ(gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, badWrite, answer), MODBUS_ERR_PACK);
}

} // namespace

// The COM port of the own protocol on pty ends: frame-aware reads, short writes, and the protocol against the
// simulator on the other end of the CTest fixture's socat pair.
#include "linktestsupport.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"
#include "trellink/serial.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kSerialPort = 7;

class SerialPortOnPty : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_pty.Ready());
        m_info.nPort = kSerialPort;
        ASSERT_EQ(m_serial.OpenWith(&m_info), 1);
    }
    void TearDown() override { m_serial.Close(); }
    // A failed ASSERT leaves only this helper, not the test that called it, which then goes on
    // with fewer bytes queued than it expects.
    void Send(const Bytes& bytes) {
        ASSERT_EQ(write(m_pty.Master(), bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }

    TestPty m_pty{kSerialPort};
    tagSerialInfo m_info;
    CSerial m_serial;
};

// Four head bytes, the data and three tail bytes make 7 + dataLength in all, so ShortFrame(120, 3)
// is 10 bytes long. The length travels in one byte, which limits dataLength to 255.
Bytes ShortFrame(std::uint8_t command, int dataLength) {
    Bytes frame{0xFA, std::uint8_t(dataLength), command, 0xFF};
    frame.resize(size_t(4 + dataLength), 0x11);
    frame.insert(frame.end(), {0x00, 0x00, 0xF5});
    return frame;
}

TEST_F(SerialPortOnPty, ReadsExactlyOneFrame) {
    Bytes both = ShortFrame(120, 3);
    const Bytes second = ShortFrame(120, 0);
    both.insert(both.end(), second.begin(), second.end());
    Send(both);
    EXPECT_TRUE(WaitUntil([&] { return m_serial.FrameBytesPending(0) == 17; })); // no wait: the queued count
    // Both frames are queued by now, so a read that took all there is would return 17 here and
    // leave nothing for the next call.
    EXPECT_EQ(m_serial.ReceiveFrame(200, 3000), 10);
    EXPECT_EQ(m_serial.ReceiveFrame(200, 3000), 7);
    // Silence gives 0, not a negative result.
    EXPECT_EQ(m_serial.ReceiveFrame(50, 3000), 0);
}

TEST_F(SerialPortOnPty, LongDataFrameOf1280Bytes) {
    Bytes frame{0xFA, 0xFF, 158, 1, 0x05, 0x00};
    // The head announces 0x05 * 256 + 0x00 = 1280 data bytes; with 6 head and 3 tail bytes the
    // frame ends at 1289, two bytes before the end of what is sent.
    frame.resize(6 + 1280 + 3, 0x22);
    frame.back() = 0xF5;
    frame.insert(frame.end(), {0xFA, 0x00}); // the start of the next frame stays queued
    Send(frame);
    EXPECT_EQ(m_serial.ReceiveFrame(500, 3000), 1289);
}

TEST_F(SerialPortOnPty, FrameLongerThanTheBufferIsCut) {
    Bytes frame{0xFA, 0xFF, 158, 1, 0x0F, 0xA0}; // announces 4000 bytes
    frame.resize(4009, 0x33);
    Send(frame);
    EXPECT_EQ(m_serial.ReceiveFrame(500, 3000), CPP::kReceiveBufferSize);
}

TEST_F(SerialPortOnPty, ShortWriteClosesThePortAndFailsTheFrame) {
    CBuffer buffer;
    CCPPProtocol protocol(&buffer);
    ASSERT_EQ(protocol.OpenPort(&m_info), 1);
    // This has to follow OpenPort, since a pty's slave end cannot be opened once its master is
    // gone. From here on the slave end takes no bytes.
    m_pty.CloseMaster();
    EXPECT_EQ(protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrShortWrite);
    EXPECT_EQ(protocol.IsPortOpen(), 0);
}

TEST_F(SerialPortOnPty, ModemLinesOfAPtyAreNoModemLines) {
    EXPECT_EQ(m_serial.CarrierState(), -1);
}

// The protocol against the simulator on the controller end of the fixture's socat pair.
class ProtocolOverSerial : public ::testing::Test {
protected:
    // A skip or a failed ASSERT in here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        const QString dir = qEnvironmentVariable("LADRION_PTY_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "needs the socat pty pair fixture";
        platform::Settings::SetStoreFolder(m_dir.path());
        m_sim = std::make_unique<SimulatorProcess>(
            QStringList{QStringLiteral("--serial"), dir + QStringLiteral("/ctl")});
        // The simulator has to be up before the first command, or nobody would answer it.
        ASSERT_TRUE(m_sim->Ready());
        platform::SetSerialDevicePath(kSerialPort, dir + QStringLiteral("/pc"));
        m_info.nPort = kSerialPort;
        m_info.nBaudRate = 115200;
        ASSERT_EQ(m_protocol.OpenPort(&m_info), 1);
    }
    // The store folder is a static setting that outlives the fixture, while m_dir is deleted with
    // it, so the setting must not go on pointing there.
    void TearDown() override { platform::Settings::SetStoreFolder(QString()); }

    // Members are destroyed from the last to the first: the protocol goes before the buffer it
    // points to, and the temporary folder goes last.
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    tagSerialInfo m_info;
    CBuffer m_buffer;
    CCPPProtocol m_protocol{&m_buffer};
};

TEST_F(ProtocolOverSerial, ExchangesAndLongTransfers) {
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    ASSERT_EQ(m_buffer.ReceivedCount(), 1);
    // The single byte 1 is the state after the CMD_RUN above, so the order of the two commands
    // matters.
    EXPECT_EQ(m_buffer.ReceivedFrames()[0]->data, Bytes{1});
    Bytes data(3000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = std::uint8_t(i);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_LONG_UCD, data.data(), 3000, CPP::REQUEST_TRANSFER),
              CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_UPLOAD_LONG_UCD, nullptr, 0, CPP::REQUEST_TRANSFER), CPP::kOk);
    Bytes back;
    // The transfer may arrive in several frames, joined here in the order received. A frame left
    // over from the state read would add its byte and break the comparison.
    for (const auto& f : m_buffer.ReceivedFrames())
        back.insert(back.end(), f->Payload(), f->Payload() + f->PayloadLength());
    EXPECT_EQ(back, data);
}

} // namespace

// The framed protocol against the controller simulator over loopback TCP.
#include "linktestsupport.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"
#include "trellink/serial.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Byte i is i * 7 + 3 cut to eight bits. Byte 0 is 3 and byte 240, the first of a second short
// frame, is 147, so frames cannot be swapped or doubled unnoticed.
std::vector<std::uint8_t> Pattern(int size) {
    std::vector<std::uint8_t> data(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        data[size_t(i)] = std::uint8_t(i * 7 + 3);
    return data;
}

class ProtocolOverTcp : public ::testing::Test {
protected:
    // Can be called again within a test: the new simulator replaces the old one and the same
    // protocol object opens its port. TCP port 0 lets the system pick a free one, which Port()
    // reports once the simulator is ready.
    void Start(const QStringList& extra = {}, int rawTcp = 0) {
        m_transcript = m_dir.filePath(QStringLiteral("transcript.log"));
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0"),
                                                               QStringLiteral("--transcript"), m_transcript} +
                                                   extra);
        ASSERT_TRUE(m_sim->Ready());
        m_info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
        m_info.nTcpPort = m_sim->Port();
        m_info.nRawTcp = rawTcp;
        m_protocol.SelectPort(INTERFACE_TCP);
        ASSERT_EQ(m_protocol.OpenPort(&m_info), 1);
    }
    // The scale is static, so a test that changes it would otherwise shorten the time-outs of the
    // tests after it.
    void TearDown() override { CCPPProtocol::SetTimeoutScale(100); }

    // Joins the payloads of the stored frames in their order. The buffer holds the latest exchange
    // only, so a test compares with one reply and not with the sum of several.
    std::vector<std::uint8_t> Joined() const {
        std::vector<std::uint8_t> all;
        for (const auto& f : m_buffer.ReceivedFrames())
            all.insert(all.end(), f->Payload(), f->Payload() + f->PayloadLength());
        return all;
    }
    // The simulator logs a frame as it reads it, on its own time: a test waits for the line it looks for.
    QList<TranscriptLine> Lines() const { return ReadTranscript(m_transcript); }
    // Reads the whole transcript afresh at each call, so it can be polled while the simulator is
    // still writing. Resent frames count again, which is how the tests see retries.
    int CountFromPc(int command) const {
        int n = 0;
        for (const auto& l : Lines())
            n += l.fromPc && l.command == command;
        return n;
    }

    QTemporaryDir m_dir;
    QString m_transcript;
    std::unique_ptr<SimulatorProcess> m_sim;
    tagSerialInfo m_info;
    CBuffer m_buffer;
    // Holds a pointer to m_buffer and therefore has to be declared after it.
    CCPPProtocol m_protocol{&m_buffer};
};

TEST_F(ProtocolOverTcp, ControlAndSingleReplyExchanges) {
    Start();
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    ASSERT_EQ(m_buffer.ReceivedCount(), 1);
    EXPECT_EQ(Joined(), std::vector<std::uint8_t>{0});
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    // The state byte goes from 0 to 1 through the RUN in between. The result is {1} and not {0,
    // 1}, as the first reply is gone from the buffer.
    EXPECT_EQ(Joined(), std::vector<std::uint8_t>{1});
}

TEST_F(ProtocolOverTcp, RawFramesWithoutHeader) {
    // Only the protocol side is switched to raw frames; the simulator gets no option for it and
    // has to understand both forms.
    Start({}, 1);
    EXPECT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
}

TEST_F(ProtocolOverTcp, DownloadAndUploadWithProgress) {
    Start();
    MessageRecorder window;
    m_protocol.SetProgressWindow(&window);
    // One byte more than a 240-byte frame: two data frames and the closing one make the total of 3
    // in the progress pairs.
    const auto data = Pattern(241);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_UCD, data.data(), int(data.size()), CPP::REQUEST_TRANSFER),
              CPP::kOk);
    // After a successful transfer no frames are left waiting in the buffer.
    EXPECT_EQ(m_buffer.SendCount(), 0);
    window.Drain();
    using P = std::vector<std::pair<quintptr, qintptr>>;
    EXPECT_EQ(window.Of(WM_COMM_PROGRESS), (P{{1, 3}, {2, 3}, {3, 3}}));

    // The simulator sends back what the download stored, so this exchange depends on the one
    // before.
    ASSERT_EQ(m_protocol.SendCommand(CMD_UPLOAD_UCD, nullptr, 0, CPP::REQUEST_TRANSFER), CPP::kOk);
    EXPECT_EQ(Joined(), data);
    window.Drain();
    // Receiving: a counter that is 2 at the first stored frame.
    EXPECT_EQ(window.Of(WM_COMM_PROGRESS).back(), (std::pair<quintptr, qintptr>{3, 3}));
}

TEST_F(ProtocolOverTcp, LongFramesBothWays) {
    Start();
    const auto data = Pattern(3000);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_LONG_UCD, data.data(), 3000, CPP::REQUEST_TRANSFER),
              CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_UPLOAD_LONG_UCD, nullptr, 0, CPP::REQUEST_TRANSFER), CPP::kOk);
    // Three frames for 3000 bytes prove that long ones were used: at 240 bytes each there would be
    // 13.
    EXPECT_EQ(m_buffer.ReceivedCount(), 3);
    EXPECT_EQ(Joined(), data);
}

TEST_F(ProtocolOverTcp, RefusalAndCancel) {
    Start({QStringLiteral("--refuse"), QStringLiteral("85"), QStringLiteral("--fault-code"),
           QStringLiteral("84"), QStringLiteral("--can"), QStringLiteral("1")});
    // The port stays usable after each failure: STOP is refused, the first RUN is cancelled, and
    // the second RUN goes through because the simulator cancels only once.
    EXPECT_EQ(m_protocol.SendCommand(CMD_STOP, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrRefused);
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrCancelled);
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kOk);
}

TEST_F(ProtocolOverTcp, ThreeNaksEndWithoutCancel) {
    Start({QStringLiteral("--nak"), QStringLiteral("3")});
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrThreeNaks);
    // The first attempt and two repeats make three frames, each answered with a NAK.
    EXPECT_TRUE(WaitUntil([&] { return CountFromPc(CMD_RUN) == 3; })) << CountFromPc(CMD_RUN);
    // The controller did answer, so the exchange ends without CAN; the silent controller of --mute
    // gets one.
    EXPECT_EQ(CountFromPc(CPP::kCmdCan), 0);
}

TEST_F(ProtocolOverTcp, BadReplyCrcIsRejectedAndResent) {
    Start({QStringLiteral("--corrupt-crc"), QStringLiteral("1")});
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    EXPECT_EQ(Joined(), std::vector<std::uint8_t>{0});
    // The damaged reply costs one NAK, and the copy sent again is the one stored.
    EXPECT_TRUE(WaitUntil([&] { return CountFromPc(CPP::kCmdNak) == 1; })) << CountFromPc(CPP::kCmdNak);
}

TEST_F(ProtocolOverTcp, RepeatedReplyFrameIsIgnoredWithoutNak) {
    Start({QStringLiteral("--repeat-frame"), QStringLiteral("1")});
    // 600 bytes are three frames, 240 + 240 + 120. One of them arrives twice, and equal data shows
    // that it was not appended twice. The missing NAK shows that it was taken as a known frame,
    // not as an error.
    const auto data = Pattern(600);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_UCD, data.data(), 600, CPP::REQUEST_TRANSFER), CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_UPLOAD_UCD, nullptr, 0, CPP::REQUEST_TRANSFER), CPP::kOk);
    EXPECT_EQ(Joined(), data);
    EXPECT_EQ(CountFromPc(CPP::kCmdNak), 0);
}

TEST_F(ProtocolOverTcp, LeftoverAckAndCoalescedSegments) {
    Start({QStringLiteral("--leftover-ack"), QStringLiteral("1"), QStringLiteral("--coalesce")});
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_INFO, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    EXPECT_EQ(Joined().size(), 118u);
    // The second exchange matters here: an ACK left over from the first must not pass for its
    // answer.
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_INFO, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    EXPECT_EQ(Joined().size(), 118u);
}

TEST_F(ProtocolOverTcp, SplitSegmentsStillMakeFrames) {
    Start({QStringLiteral("--split"), QStringLiteral("5")});
    // A reply arriving in pieces has to be collected until the frame is complete, with all 118
    // bytes.
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_INFO, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    EXPECT_EQ(Joined().size(), 118u);
}

TEST_F(ProtocolOverTcp, OversizedFrameIsRejectedNotStored) {
    Start({QStringLiteral("--oversize"), QStringLiteral("1")});
    const auto data = Pattern(300);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_UCD, data.data(), 300, CPP::REQUEST_TRANSFER), CPP::kOk);
    // The part went in as short frames and is fetched with the long command, as the controller
    // stores plain bytes. Equal data shows that nothing of the oversized frame was kept before the
    // good one came.
    ASSERT_EQ(m_protocol.SendCommand(CMD_UPLOAD_LONG_UCD, nullptr, 0, CPP::REQUEST_TRANSFER), CPP::kOk);
    EXPECT_EQ(Joined(), data);
}

TEST_F(ProtocolOverTcp, TranscriptShowsThePacing) {
    Start();
    const auto data = Pattern(500);
    ASSERT_EQ(m_protocol.SendCommand(CMD_READ_STATE, nullptr, 0, CPP::REQUEST_DATA), CPP::kOk);
    ASSERT_EQ(m_protocol.SendCommand(CMD_DOWNLOAD_UCD, data.data(), 500, CPP::REQUEST_TRANSFER), CPP::kOk);
    // The closing frame is the last one sent by the PC, so once it is logged all the gaps to be
    // measured are there.
    ASSERT_TRUE(WaitUntil([&] { return CountFromPc(CPP::kCmdEnd) > 0; }));
    const auto lines = Lines();
    // With too few lines the loop below would check nothing and still pass.
    ASSERT_GT(lines.size(), 8);
    for (int i = 1; i < lines.size(); ++i) {
        // Only a PC frame straight after a simulator frame counts: that gap is the pause the
        // protocol keeps before it sends.
        if (!lines[i].fromPc || lines[i - 1].fromPc)
            continue;
        const long long gap = lines[i].us - lines[i - 1].us;
        // Times are in microseconds: at least 2 ms before any frame, and 20 ms before a request,
        // which has sequence 0, and before the closing frame.
        EXPECT_GE(gap, 2000) << "frame " << i;
        if (lines[i].command == CMD_DOWNLOAD_UCD && lines[i].sequence == 0) {
            EXPECT_GE(gap, 20000) << "request";
        }
        if (lines[i].command == CPP::kCmdEnd) {
            EXPECT_GE(gap, 20000) << "closing frame";
        }
    }
}

TEST_F(ProtocolOverTcp, PasswordsStayOutOfTheTranscript) {
    Start();
    const QByteArray secret = "hunter2x";
    const int result =
        m_protocol.SendCommand(CMD_CHECK_PASSWORD1, reinterpret_cast<const std::uint8_t*>(secret.data()),
                               int(secret.size()), CPP::REQUEST_DATA);
    // No password was set in the simulator, so the check is refused; the text has still gone over
    // the line.
    EXPECT_EQ(result, CPP::kErrRefused);
    QFile file(m_transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // Payloads are logged as upper-case hex, so the search is for that form and not for the plain
    // text.
    EXPECT_FALSE(text.contains(secret.toHex().toUpper()));
    // Without this the check above would also pass if the frame had not been logged at all.
    EXPECT_TRUE(text.contains("hidden"));
}

// The real time-outs: three unanswered requests of 1.5 s, then CAN and -7.
TEST_F(ProtocolOverTcp, NoReplyEndsWithCancelInFourAndAHalfSeconds) {
    Start({QStringLiteral("--mute")});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrTimeout);
    // 3 x 1500 ms is the least the call can take. The upper limit leaves 300 ms for everything
    // else and is far below a fourth wait.
    EXPECT_GE(timer.elapsed(), 4500);
    EXPECT_LT(timer.elapsed(), 4800);
    EXPECT_TRUE(WaitUntil([&] { return CountFromPc(CPP::kCmdCan) > 0; }));
    const auto lines = Lines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.back().command, CPP::kCmdCan);
    // The cancelling frame carries the fixed sequence 0xFF instead of a running number.
    EXPECT_EQ(lines.back().sequence, 0xFF);
    EXPECT_EQ(CountFromPc(CMD_RUN), 3);
}

TEST_F(ProtocolOverTcp, ExtraReplySecondsLengthenEveryTimeout) {
    CCPPProtocol::SetTimeoutScale(10);
    // Has to be set before Start, which hands m_info to OpenPort.
    m_info.nExtraReplySeconds = 2;
    Start({QStringLiteral("--drop-ack"), QStringLiteral("1")});
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kOk);
    // One unanswered request: (1500 + 2000) ms, scaled to a tenth.
    EXPECT_GE(timer.elapsed(), 350);
    // A second time-out would bring the sum to 700 ms, so staying below 600 shows that the first
    // repeat was answered.
    EXPECT_LT(timer.elapsed(), 600);
}

TEST_F(ProtocolOverTcp, RemoteCloseClosesThePortAndItReopens) {
    Start();
    m_sim->Stop();
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrPort);
    // The protocol closes the port itself when the other end is gone; the test does not call for
    // it.
    EXPECT_EQ(m_protocol.IsPortOpen(), 0);
    // Brings up a new simulator and opens the same protocol object again, so nothing of the lost
    // connection may be left in it.
    Start();
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kOk);
}

TEST_F(ProtocolOverTcp, PortNotOpen) {
    // The interface is chosen but not opened, so the send has to fail with the port error. No
    // simulator runs in this test.
    m_protocol.SelectPort(INTERFACE_TCP);
    EXPECT_EQ(m_protocol.SendCommand(CMD_RUN, nullptr, 0, CPP::REQUEST_CONTROL), CPP::kErrPort);
}

} // namespace

/*
 * Starts a simulator process for a facade test and picks the link from the test parameter. SetUp
 * only makes the Qt application; the test body calls Start, which can pass extra simulator
 * arguments and which sets the settings folder, the interface and the connection data. After that
 * the test works through CCommunicater, waits with WaitFor for messages from the worker, and reads
 * from the simulator's transcript which requests arrived.
 */
#pragma once
// The facade bound to one controller simulator, over loopback TCP or the socat pty pair; the library is
// destroyed after each test.

#include "linktestsupport.h"
#include "simulatorprocess.h"
#include "trellink/communicater.h"
#include "trellink/cppprotocol.h"

#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

enum class Link { Tcp, Pty };

// Waits until the recorder holds count messages of the number (posted from the worker).
inline bool WaitFor(MessageRecorder& recorder, quint32 message, size_t count) {
    // Messages are delivered only by Drain, so each poll drains before it counts. Qt allows this
    // only on the thread the recorder belongs to.
    return WaitUntil(
        [&] {
            recorder.Drain();
            return recorder.Of(message).size() >= count;
        },
        30000);
}

class FacadeTest : public ::testing::TestWithParam<Link> {
protected:
    // Stands for the serial device: Start ties this number to the pty path and gives the same
    // number as nPort.
    static constexpr int kPort = 7;

    void SetUp() override { EnsureCoreApplication(); }
    // ASSERT_TRUE and GTEST_SKIP leave only this function, so a test that goes on afterwards has
    // to look at HasFatalFailure or IsSkipped itself.
    void Start(const QStringList& extra = {}) {
        platform::Settings::SetStoreFolder(m_dir.path());
        m_transcript = m_dir.filePath(QStringLiteral("transcript.log"));
        const QStringList common{QStringLiteral("--transcript"), m_transcript};
        tagSerialInfo info;
        if (GetParam() == Link::Tcp) {
            m_sim = std::make_unique<SimulatorProcess>(
                QStringList{QStringLiteral("--tcp"), QStringLiteral("0")} + common + extra);
            ASSERT_TRUE(m_sim->Ready());
            info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
            info.nTcpPort = m_sim->Port();
            CCommunicater::SetInterface(INTERFACE_TCP);
        } else {
            const QString dir = qEnvironmentVariable("LADRION_PTY_DIR");
            if (dir.isEmpty())
                GTEST_SKIP() << "needs the socat pty pair fixture";
            m_sim = std::make_unique<SimulatorProcess>(
                QStringList{QStringLiteral("--serial"), dir + QStringLiteral("/ctl")} + common + extra);
            ASSERT_TRUE(m_sim->Ready());
            platform::SetSerialDevicePath(kPort, dir + QStringLiteral("/pc"));
            info.nPort = kPort;
            info.nBaudRate = 115200;
            CCommunicater::SetInterface(INTERFACE_COM);
        }
        CCommunicater::SetCommunicatCPPCfg(&info, nullptr);
    }
    // The fixture's members outlive this call, so the facade is shut down while the simulator
    // still exists. The timeout scale and the settings folder are shared by the whole process and
    // would otherwise carry over into the next test.
    void TearDown() override {
        CCommunicater::Destroy();
        CCPPProtocol::SetTimeoutScale(100);
        platform::Settings::SetStoreFolder(QString());
    }
    // The commands the PC sent, in order, one per request (data frames and acknowledgements left out).
    QList<int> RequestsSent() const {
        // Neighbouring lines with the same code count once, so 93, 93, 94 gives 93, 94. Two equal
        // requests in a row cannot be told apart from one sent in several frames.
        QList<int> codes;
        for (const TranscriptLine& line : ReadTranscript(m_transcript))
            if (line.fromPc && line.command >= 70 && line.command < 0xF0 &&
                (codes.isEmpty() || codes.back() != line.command))
                codes << line.command;
        return codes;
    }

    // Declared first and so removed last, after the simulator that writes its transcript here.
    QTemporaryDir m_dir;
    QString m_transcript;
    std::unique_ptr<SimulatorProcess> m_sim;
};

inline std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
    return info.param == Link::Tcp ? "Tcp" : "Pty";
}

// The modem routines against the simulator's AT responder on a pty, with the modem lines faked because a pty
// has none.
#include "linktestsupport.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"
#include "trellink/modemlines.h"
#include "trellink/serial.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Only a key: Start maps this number to the simulator's pty, so no real port 8 is opened.
constexpr int kModemPort = 8;

// Carrier present until DTR drops (when dropDrops), or for the first presentCalls queries.
class FakeLines : public CModemLines {
public:
    // Dropping DTR ends the carrier only while dropDrops is set, and raising it again does not
    // bring the carrier back.
    int SetDtr(int, bool on) override {
        if (!on && dropDrops)
            carrier = false;
        return 1;
    }
    // 0 means carrier, -2 none. A presentCalls of 0 or more overrules the carrier flag: with 4,
    // calls one to four give 0 and the fifth gives -2.
    int CarrierState(int) override {
        ++calls;
        if (presentCalls >= 0)
            return calls <= presentCalls ? 0 : -2;
        return carrier ? 0 : -2;
    }
    bool carrier = true;
    bool dropDrops = true;
    // A negative value turns the counting off and leaves the answer to the carrier flag.
    int presentCalls = -1;
    int calls = 0;
};

class Modem : public ::testing::Test {
protected:
    void Start(const QStringList& extra = {}) {
        platform::Settings::SetStoreFolder(m_dir.path());
        // The scale is a percentage, so 10 cuts the waits to a tenth.
        CCPPProtocol::SetTimeoutScale(10);
        m_transcript = m_dir.filePath(QStringLiteral("t.log"));
        m_sim =
            std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--pty"), QStringLiteral("--modem"),
                                                           QStringLiteral("--transcript"), m_transcript} +
                                               extra);
        // The pty path is used only after this. A failed ASSERT leaves just Start, and the test
        // body still runs.
        ASSERT_TRUE(m_sim->Ready());
        platform::SetSerialDevicePath(kModemPort, m_sim->PtyPath());
        m_info.nPort = kModemPort;
        ASSERT_EQ(m_protocol.OpenPort(&m_info), 1);
    }
    // These settings are static and outlive the fixture. Without the reset, later tests in the
    // same process would run with the fake lines and the shortened time-outs.
    void TearDown() override {
        CSerial::SetModemLines(nullptr);
        CCPPProtocol::SetTimeoutScale(100);
        platform::Settings::SetStoreFolder(QString());
    }
    // The simulator logs what it reads on its own time: a test waits for the line it looks for.
    QByteArray TranscriptText() {
        QFile file(m_transcript);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
    QString m_transcript;
    std::unique_ptr<SimulatorProcess> m_sim;
    tagSerialInfo m_info;
    CBuffer m_buffer;
    // Takes the address of m_buffer, so it is declared after it and destroyed before it.
    CCPPProtocol m_protocol{&m_buffer};
};

TEST_F(Modem, DialConnectsOnTheModemsAnswer) {
    Start();
    EXPECT_EQ(m_protocol.ModemDial(QStringLiteral("5551234"), 1), 0);
    EXPECT_TRUE(WaitUntil([&] { return TranscriptText().contains("rx text ATD5551234"); }));
}

TEST_F(Modem, DialWithoutDialTone) {
    Start({QStringLiteral("--no-dial-tone")});
    EXPECT_EQ(m_protocol.ModemDial(QStringLiteral("5551234"), 1), -3);
}

TEST_F(Modem, NumberCarryingCommandsIsNotDialled) {
    Start();
    // The semicolon and the line break would let a second command ride along with the number. Such
    // a number gives -2, and nothing of it may reach the modem.
    EXPECT_EQ(m_protocol.ModemDial(QStringLiteral("123;ATH0"), 1), -2);
    EXPECT_EQ(m_protocol.ModemDial(QStringLiteral("123\r\nATZ"), 1), -2);
    EXPECT_FALSE(TranscriptText().contains("text"));
}

TEST_F(Modem, AtCommandsAndTheirLengthLimit) {
    Start();
    EXPECT_EQ(m_protocol.ModemSendAT(QStringLiteral("ATZ"), 2), 0);
    // 41 characters are already too long and give -2, the same code as a bad number.
    EXPECT_EQ(m_protocol.ModemSendAT(QString(41, QLatin1Char('A')), 1), -2);
}

TEST_F(Modem, HangUpByDtr) {
    auto lines = std::make_shared<FakeLines>();
    CSerial::SetModemLines(lines);
    Start();
    EXPECT_EQ(m_protocol.ModemIsConnected(), 0);
    // Dropping DTR clears the carrier in FakeLines, so the hang-up succeeds on the lines alone.
    EXPECT_EQ(m_protocol.ModemHangUp(2), 0);
    EXPECT_EQ(m_protocol.ModemIsConnected(), -2);
}

TEST_F(Modem, HangUpByEscapeWhenDtrIsIgnored) {
    auto lines = std::make_shared<FakeLines>();
    lines->dropDrops = false;
    lines->presentCalls = 4; // the four checks after DTR see the carrier; ATH0 drops it
    CSerial::SetModemLines(lines);
    Start();
    ASSERT_EQ(m_protocol.ModemDial(QStringLiteral("5551234"), 1), 0);
    // Queries made while dialling would use up some of the four, so the count starts again just
    // before the hang-up.
    lines->calls = 0;
    EXPECT_EQ(m_protocol.ModemHangUp(2), 0);
    EXPECT_TRUE(WaitUntil([&] { return TranscriptText().contains("ATH0"); }));
}

TEST_F(Modem, ClosedPort) {
    // Start is not called, so there is no open port. That gives -1, distinct from the -2 for a
    // missing carrier.
    EXPECT_EQ(m_protocol.ModemDial(QStringLiteral("1"), 1), -1);
    EXPECT_EQ(m_protocol.ModemIsConnected(), -1);
}

} // namespace

// The modem commands through the real communication library over a pty, with the simulator's modem on the
// far end: initialise, dial, the modem's failure answers, the carrier lost, and a hang-up. A pty has no
// carrier line, so the modem lines read the carrier the simulator keeps in a file.

#include "idefixture.h"
#include "languagetext.h"
#include "reportstore.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/dialprocessdlg.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "ptymodem.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "platform/serialpath.h"
#include "trellink/communicater.h"
#include "trellink/cppprotocol.h"
#include "trellink/modemlines.h"
#include "trellink/serial.h"

#include <QFile>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kPort = 9;

class ModemRoadTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        UseRealLink();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        CCPPProtocol::SetTimeoutScale(10);
        previousDial = RegisterDialog(dialogkey::kDial, [](DialogArgs& args) {
            args.results[u"number"_qs] = u"5551234"_qs;
            return int(platform::IDOK);
        });
    }
    void TearDown() override {
        CSerial::SetModemLines(nullptr);
        CCPPProtocol::SetTimeoutScale(100);
        RegisterDialog(dialogkey::kDial, previousDial);
        IdeFixture::TearDown();
    }
    // The simulator's modem on a pty, and the IDE's serial link on it.
    void StartModem(const QStringList& extra) {
        simulator = StartPtyModem(Folder().SubFolder(u"sim"_qs), kPort, frame, extra, transcript);
        ASSERT_TRUE(simulator->Ready());
    }
    // What the modem was sent, in order (the simulator logs it on its own time: wait for the last line).
    QStringList SentLines(const QString& last) {
        QStringList lines;
        // A line that never comes shows in the comparison of the caller.
        [[maybe_unused]] const bool seen = QTest::qWaitFor(
            [&] {
                lines.clear();
                QFile file(transcript);
                if (file.open(QIODevice::ReadOnly))
                    for (const QByteArray& line : file.readAll().split('\n'))
                        if (const qsizetype at = line.indexOf("rx text "); at >= 0) {
                            QString text = QString::fromLatin1(line.mid(at + 8)).trimmed();
                            if (text.startsWith(u"+++"_qs)) // the escape, alone or in front of a command
                                text.remove(0, 3);
                            if (!text.isEmpty())
                                lines << text;
                        }
                return lines.contains(last);
            },
            5000);
        return lines;
    }
    CDialProcessDlg* Progress() const { return frame->GetDialProcessDlg(); }

    CMainFrame* frame = nullptr;
    std::unique_ptr<SimulatorProcess> simulator;
    QString transcript;
    DialogOpener previousDial;
};

TEST_F(ModemRoadTest, InitialiseStopsAtTheCommandTheModemRefuses) {
    StartModem({u"--modem-answer"_qs, u"ATS0=1:ERROR"_qs});
    frame->OnModemInit();
    EXPECT_EQ(SentLines(u"ATS0=1"_qs), (QStringList{u"AT&F"_qs, u"ATS0=1"_qs}));
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_FAILED));
}

TEST_F(ModemRoadTest, InitialiseSendsTheThreeCommands) {
    StartModem({});
    frame->OnModemInit();
    EXPECT_EQ(SentLines(u"AT&W"_qs), (QStringList{u"AT&F"_qs, u"ATS0=1"_qs, u"AT&W"_qs}));
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_DONE));
}

TEST_F(ModemRoadTest, DialConnectsAndTheLostCarrierEndsTheWatch) {
    StartModem({u"--carrier-ms"_qs, u"2500"_qs});
    frame->OnDial();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsModemTimerRunning(); }, 10000));
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), Text(u"210308"));
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_EQ(SentLines(u"ATD5551234"_qs), (QStringList{u"ATE0"_qs, u"ATL0"_qs, u"ATD5551234"_qs}));

    // The far end drops the call: the next tick of the watch finds no carrier.
    ASSERT_TRUE(QTest::qWaitFor([] { return CommLink().ATIsConnected() != 0; }, 10000));
    frame->OnModemTimer();
    EXPECT_FALSE(frame->IsModemTimerRunning());
    EXPECT_TRUE(frame->GetStatusBar()->GetPaneText(1).isEmpty());
    EXPECT_EQ(Progress()->StatusText(), Text(u"210511"));

    // The frame left the window's OK captioned "OK", not the redial text: shown again, its OK does nothing
    // and Cancel closes it.
    auto* ok = Progress()->findChild<QPushButton*>(u"1"_qs);
    auto* cancel = Progress()->findChild<QPushButton*>(u"2"_qs);
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->text(), Text(u"62"));
    Progress()->ShowButtons(true, true);
    frame->ShowDialProgress(true);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(Progress()->isVisible());
    EXPECT_FALSE(frame->isEnabled());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_FALSE(Progress()->isVisible());
    EXPECT_TRUE(frame->isEnabled());
}

TEST_F(ModemRoadTest, HangUpEndsTheCall) {
    StartModem({});
    frame->OnDial();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->IsModemTimerRunning(); }, 10000));
    frame->OnHangUp();
    // The modem keeps its carrier when DTR drops (a pty has none): escape and ATH0 end the call.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->IsModemTimerRunning() && frame->isEnabled(); }, 10000));
    EXPECT_TRUE(SentLines(u"ATH0"_qs).contains(u"ATH0"_qs));
    EXPECT_FALSE(Progress()->isVisible());
    EXPECT_NE(CommLink().ATIsConnected(), 0);
}

TEST_F(ModemRoadTest, DialFailuresShowTheModemsAnswer) {
    struct Case {
        const char16_t* answer;
        const char16_t* detail;
    };
    for (const Case& c : {Case{u"ATD:NO DIALTONE", u"210506"}, Case{u"ATD:NO ANSWER", u"210507"}}) {
        StartModem({u"--modem-answer"_qs, QString::fromUtf16(c.answer)});
        frame->OnDial();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Progress()->DetailText() == Text(c.detail); }, 15000))
            << Progress()->DetailText().toStdString();
        EXPECT_FALSE(frame->IsModemTimerRunning());
        frame->ShowDialProgress(false);
        CommLink().CloseCPPSerialPort();
        simulator.reset();
    }
}

} // namespace

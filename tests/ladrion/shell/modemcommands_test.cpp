// The modem commands against the recording link: the AT sequences, the dial progress dialog through a dial,
// a failed dial, the carrier lost and a hang-up, and closing the link.

#include "idefixture.h"
#include "languagetext.h"
#include "reportstore.h"

#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/dialprocessdlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/idesettings.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/resourcecenter.h"
#include "platform/wait.h"

#include <QPushButton>

namespace {

class ModemCommandsTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        progress = frame->GetDialProcessDlg();
        // The pauses of the dial answers pass at once.
        previousClock = platform::SetWaitClock([this] { return clock += 100; });
        previousDial = RegisterDialog(dialogkey::kDial, [this](DialogArgs& args) {
            offeredNumbers.append(args.results.value(u"number"_qs).toString());
            if (typedNumber.isEmpty())
                return int(platform::IDCANCEL);
            args.results[u"number"_qs] = typedNumber;
            return int(platform::IDOK);
        });
        Link().calls.clear();
    }
    void TearDown() override {
        RegisterDialog(dialogkey::kDial, previousDial);
        platform::SetWaitClock(previousClock);
        IdeFixture::TearDown();
    }
    bool OkEnabled() const { return progress->findChild<QPushButton*>(u"1"_qs)->isEnabled(); }
    bool ButtonsShown() const { return !progress->findChild<QPushButton*>(u"2"_qs)->isHidden(); }

    CMainFrame* frame = nullptr;
    CDialProcessDlg* progress = nullptr;
    qint64 clock = 0;
    platform::WaitClock previousClock;
    DialogOpener previousDial;
    QString typedNumber;
    QStringList offeredNumbers;
};

TEST_F(ModemCommandsTest, InitialiseSendsTheThreeCommandsAndStopsAtAnError) {
    Link().connected = 0;
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnModemInit();
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210392"_qs});
    EXPECT_EQ(Link().calls, QStringList{u"ATIsConnected"_qs});

    Link().connected = -2;
    Link().calls.clear();
    frame->OnModemInit();
    EXPECT_EQ(Link().calls, (QStringList{u"ATIsConnected"_qs, u"ATCmdSend AT&F"_qs, u"ATCmdSend ATS0=1"_qs,
                                         u"ATCmdSend AT&W"_qs}));
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_DONE));

    Link().atAnswers[u"AT&F"_qs] = 1;
    Link().calls.clear();
    frame->OnModemInit();
    EXPECT_EQ(Link().calls, (QStringList{u"ATIsConnected"_qs, u"ATCmdSend AT&F"_qs}));
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_FAILED));
}

TEST_F(ModemCommandsTest, DialWatchesTheCarrierUntilItIsLost) {
    Link().connected = 0;
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnDial();
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210377"_qs});
    EXPECT_TRUE(offeredNumbers.isEmpty()) << "no dial dialog while a link stands";

    Link().connected = -2;
    typedNumber = u"5551234"_qs;
    frame->OnDial();
    EXPECT_TRUE(Link().calls.contains(u"ATDial 5551234"_qs));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_FALSE(frame->isEnabled()) << "waiting for the modem";

    frame->OnModemState(CMD_MODEM_DIAL, 0);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(frame->IsModemTimerRunning());
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(1), Text(u"210308"));

    // The carrier is lost: the next tick stops the watch and leaves the reason in the hidden dialog.
    frame->OnModemTimer();
    EXPECT_FALSE(frame->IsModemTimerRunning());
    EXPECT_TRUE(frame->GetStatusBar()->GetPaneText(1).isEmpty());
    EXPECT_EQ(progress->StatusText(), Text(u"210511"));
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ModemCommandsTest, FailuresLeaveTheDialogToTheUser) {
    // ATE0 not answered: the dialog stays with OK disabled over a usable window.
    typedNumber = u"42"_qs;
    Link().atAnswers[u"ATE0"_qs] = 1;
    frame->OnDial();
    EXPECT_FALSE(Link().calls.contains(u"ATCmdSend ATL0"_qs));
    EXPECT_TRUE(progress->isVisible());
    EXPECT_TRUE(ButtonsShown());
    EXPECT_FALSE(OkEnabled());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(progress->StatusText().startsWith(Text(u"210548"))) << progress->StatusText().toStdString();
    frame->ShowDialProgress(false);

    // The dial results: the detail text, and a usable window only when the port is not a modem's.
    struct Case {
        int result;
        const char16_t* detail;
        bool windowEnabled;
    };
    for (const Case& c :
         {Case{-1, u"210503", true}, Case{-3, u"210506", false}, Case{-2, u"210507", false}}) {
        frame->OnModemState(CMD_MODEM_DIAL, c.result);
        EXPECT_EQ(progress->DetailText(), Text(c.detail));
        EXPECT_EQ(frame->isEnabled(), c.windowEnabled) << c.result;
        EXPECT_TRUE(OkEnabled());
        frame->ShowDialProgress(false);
    }

    // Redial takes the stored number, not one typed into a dial dialog that was cancelled.
    Link().atAnswers.clear();
    frame->OnDial(); // stores 42
    typedNumber.clear();
    frame->OnDial(); // cancelled
    Link().calls.clear();
    frame->OnDialOK();
    EXPECT_EQ(Link().calls, QStringList{u"ATDial 42"_qs});
}

TEST_F(ModemCommandsTest, HangUpAndCloseTheLink) {
    Link().connected = -2;
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnHangUp();
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210551"_qs});

    Link().connected = 0;
    frame->OnHangUp();
    EXPECT_TRUE(Link().calls.contains(u"ATHangUp"_qs));
    frame->OnModemState(CMD_MODEM_HANGUP, 0);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_FALSE(frame->IsModemTimerRunning());

    // A failed hang-up gives the window back so that the dialog can be closed.
    frame->OnHangUp();
    frame->OnModemState(CMD_MODEM_HANGUP, 1);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(ButtonsShown());
    frame->ShowDialProgress(false);

    // Over the serial port a standing link is hung up first; the own protocol's port closes.
    Link().calls.clear();
    frame->OnCloseLink();
    EXPECT_EQ(Link().calls,
              (QStringList{u"ATIsConnected"_qs, u"ATHangUp wait"_qs, u"CloseCPPSerialPort"_qs}));
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_DONE));

    // While monitoring: refused.
    Link().calls.clear();
    frame->SetMonitoring(1);
    Dialogs().ExpectBox(platform::IDOK);
    frame->OnCloseLink();
    frame->SetMonitoring(0);
    EXPECT_EQ(Dialogs().Keys().last(), u"210309"_qs);
    EXPECT_TRUE(Link().calls.isEmpty());
}

class ModemOverTcpTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        CResourceCenter::m_pSimpleDatas->SetValue(settingkey::kConnMode,
                                                  static_cast<unsigned long>(INTERFACE_TCP));
        CResourceCenter::SaveToReg();
        ASSERT_TRUE(StartIde());
    }
};

TEST_F(ModemOverTcpTest, ClosingTheLinkOnlyClosesThePort) {
    CMainFrame* frame = theApp.GetMainFrame();
    ASSERT_EQ(frame->GetLinkSettings().linkInterface, INTERFACE_TCP);
    Link().connected = 0;
    Link().calls.clear();
    frame->OnCloseLink();
    EXPECT_EQ(Link().calls, QStringList{u"CloseCPPSerialPort"_qs});
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(COMM_RESULT_DONE));
}

} // namespace

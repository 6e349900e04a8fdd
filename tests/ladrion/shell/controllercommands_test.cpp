// The controller commands and the password services against the recording link: what is asked, what is
// sent, and what is remembered.

#include "idefixture.h"
#include "reportstore.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/validatedlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/statusbar.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Runs the commands of a started application against a recording link and scripted dialogs.
// Answers have to be queued before the command is triggered, because a box or modal dialog holds
// up the command until it is answered.
class ControllerCommandsTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        // Starting the application may already have used the link; clearing the record lets a test
        // compare the complete list of its own calls.
        Link().calls.clear();
    }
    void TearDown() override {
        // The remembered passwords are global and would otherwise carry over into the next test.
        g_rememberedPasswords.fill({});
        IdeFixture::TearDown();
    }
    QStringList Sent() {
        // Works on a copy without the run state queries, so Link().calls still shows whether the
        // state was read.
        QStringList sent = Link().calls;
        sent.removeAll(u"GetZQMState"_qs);
        return sent;
    }
    // The confirmation dialog answered: the code typed back, or Cancel.
    static void AnswerConfirmation(bool typeCode) {
        AnswerNextModal([typeCode](QWidget* dialog) {
            if (!typeCode) {
                QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
                return;
            }
            // The code is read from the dialog itself, so the answer fits whatever code is shown
            // this time.
            const QString code = Control<QLabel>(dialog, CValidateDlg::IDC_CODE)->text();
            Control<QLineEdit>(dialog, CValidateDlg::IDC_ENTRY)->setText(code);
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
        });
    }

    CMainFrame* frame = nullptr;
};

TEST_F(ControllerCommandsTest, AskStopPLCStopsOnlyARunningControllerAndOnlyWhenAllowed) {
    Link().runState = 0;
    EXPECT_TRUE(frame->AskStopPLC(true));
    // A controller in run state 0 costs one state query: there is nothing to stop, so no question
    // is asked and the answer is true.
    EXPECT_EQ(Link().calls, QStringList{u"GetZQMState"_qs});
    EXPECT_TRUE(Dialogs().Boxes().empty());

    Link().runState = 1;
    Dialogs().ExpectBox(platform::IDCANCEL);
    EXPECT_FALSE(frame->AskStopPLC(true));
    EXPECT_TRUE(Sent().isEmpty());
    // With false the question is skipped, and the running controller is stopped at once by code
    // 85.
    EXPECT_TRUE(frame->AskStopPLC(false));
    EXPECT_EQ(Sent(), QStringList{u"SingleCommand 85"_qs});

    Link().stateResult = 3; // the state cannot be read
    EXPECT_FALSE(frame->AskStopPLC(true));
    // The one key belongs to the question that was cancelled above; the unreadable state makes the
    // call fail without a box of its own.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210269"_qs});
}

TEST_F(ControllerCommandsTest, DestructiveCommandsNeedBothConfirmations) {
    Link().runState = 0;
    // Cancelling the box ends the command before the code dialog opens, so no answer for that
    // dialog is queued here. The second attempt passes the box and cancels the code dialog;
    // neither attempt sends a command.
    Dialogs().ExpectBox(platform::IDCANCEL);
    ASSERT_TRUE(TriggerCommand(32885));
    Dialogs().ExpectBox(platform::IDOK);
    AnswerConfirmation(false);
    ASSERT_TRUE(TriggerCommand(32885));
    EXPECT_TRUE(Sent().isEmpty());

    Dialogs().ExpectBox(platform::IDOK);
    AnswerConfirmation(true);
    ASSERT_TRUE(TriggerCommand(32885));
    EXPECT_EQ(Sent(), QStringList{u"SingleCommand 78"_qs});
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210273"_qs, u"210273"_qs, u"210273"_qs}));

    // Clear all forgets the remembered passwords only when the controller did it.
    g_rememberedPasswords[PASSWORD_DOWNLOAD] = {u"pw"_qs, true};
    Link().result = 2;
    Dialogs().ExpectBox(platform::IDOK);
    AnswerConfirmation(true);
    ASSERT_TRUE(TriggerCommand(32887));
    // Result 2 is a failure, so the password stays held; result 1 is success and clears it.
    EXPECT_TRUE(g_rememberedPasswords[PASSWORD_DOWNLOAD].held);
    Link().result = 1;
    Dialogs().ExpectBox(platform::IDOK);
    AnswerConfirmation(true);
    ASSERT_TRUE(TriggerCommand(32887));
    EXPECT_FALSE(g_rememberedPasswords[PASSWORD_DOWNLOAD].held);
    // Both attempts reached the controller, so it was the reply that decided whether the password
    // was forgotten, not a command that was held back.
    EXPECT_EQ(Sent().filter(u"SingleCommand 83"_qs).size(), 2);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ControllerCommandsTest, OverModbusWithoutProjectTheClearCommandsSendNothing) {
    Link().protocol = PROTOCOL_MODBUS;
    for (const int command : {32886, 32978, 32887, 33009}) {
        Dialogs().ExpectBox(platform::IDOK);
        ASSERT_TRUE(TriggerCommand(command)) << command;
        EXPECT_EQ(Dialogs().Keys().last(), u"210385"_qs) << command;
    }
    // The whole record is checked, not Sent(): these commands stop before even asking for the run
    // state.
    EXPECT_TRUE(Link().calls.isEmpty());
}

TEST_F(ControllerCommandsTest, TheRememberedDownloadPasswordIsTriedBeforeAnyPrompt) {
    Link().plcPassword = u"secret"_qs;
    g_rememberedPasswords[PASSWORD_DOWNLOAD] = {u"secret"_qs, true};
    EXPECT_TRUE(frame->CheckDownloadPassword());
    EXPECT_TRUE(Dialogs().Prompts().empty());
    // Two checks are made with one remembered password: the first comes before it is tried, the
    // second is the try itself.
    EXPECT_EQ(Link().calls, QStringList({u"CheckPassword 90"_qs, u"CheckPassword 90"_qs}));

    // A wrong typed password is refused with its message, not remembered, and the prompt opens again:
    // cancelled there, nothing more is said.
    g_rememberedPasswords[PASSWORD_DOWNLOAD] = {};
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"guess"_qs, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectPrompt(platform::PromptAnswer{false, {}, {}, {}});
    EXPECT_FALSE(frame->CheckDownloadPassword());
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210322"_qs});
    // The first part of the test opened no prompt, so both belong to this call: one for the wrong
    // guess, one cancelled.
    EXPECT_EQ(Dialogs().Prompts().size(), 2u);
    EXPECT_FALSE(g_rememberedPasswords[PASSWORD_DOWNLOAD].held);

    // Wrong, then right in the prompt that opened again.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"guess"_qs, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, u"secret"_qs, {}, {}});
    EXPECT_TRUE(frame->CheckDownloadPassword());
    // The wrong guess came first, but the password that gets remembered is the one the controller
    // accepted.
    EXPECT_EQ(g_rememberedPasswords[PASSWORD_DOWNLOAD].text, u"secret"_qs);
}

TEST_F(ControllerCommandsTest, ARememberedPasswordsOtherAnswerIsReportedBeforeThePrompt) {
    g_rememberedPasswords[PASSWORD_DOWNLOAD] = {u"old"_qs, true};
    // The results are used in order: the refusal answers the first check and shows that a password
    // is needed, and 7 answers the remembered one.
    Link().passwordResults = {COMM_RESULT_REFUSED_PASSWORD, 7};
    const int before = ReportCount();
    // The prompt is cancelled, so the one report is the remembered password's answer.
    Dialogs().ExpectPrompt(platform::PromptAnswer{false, {}, {}, {}});
    EXPECT_FALSE(frame->CheckDownloadPassword());
    EXPECT_EQ(Dialogs().Prompts().size(), 1u);
    EXPECT_EQ(ReportCount(), before + 1);
    EXPECT_EQ(LastReport(), CErrorCenter::GetCommMsg(7));

    // A refusal of the remembered password goes to the prompt without a word.
    Link().passwordResults = {COMM_RESULT_REFUSED_PASSWORD, COMM_RESULT_REFUSED_PASSWORD};
    Dialogs().ExpectPrompt(platform::PromptAnswer{false, {}, {}, {}});
    EXPECT_FALSE(frame->CheckDownloadPassword());
    EXPECT_EQ(ReportCount(), before + 1);
}

TEST_F(ControllerCommandsTest, PasswordLinkFailuresAreShownWithTheOperationsName) {
    const struct {
        int result;
        QString key;
    } cases[] = {{2, u"210326"_qs}, {3, u"210327"_qs}, {4, u"210339"_qs}};
    for (const auto& c : cases) {
        Link().result = c.result;
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(frame->CheckDownloadPassword()) << c.result;
        EXPECT_EQ(Dialogs().Keys().last(), c.key) << c.result;
    }
    // These failures end the check at the link, so no password is asked for.
    EXPECT_TRUE(Dialogs().Prompts().empty());
}

TEST_F(ControllerCommandsTest, RunAndStopAskFirstAndLeaveTheStatusPaneAloneWhileOffline) {
    const QString pane = frame->GetStatusBar()->GetPaneText(2);
    Dialogs().ExpectBox(platform::IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kStop));
    // The raw record is empty, so run and stop ask their question before any contact with the
    // controller, including the state query.
    EXPECT_TRUE(Link().calls.isEmpty());
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kStop));
    EXPECT_EQ(Link().calls, QStringList{u"SingleCommand 85"_qs});
    EXPECT_EQ(frame->GetStatusBar()->GetPaneText(2), pane);

    Link().result = 7; // the controller refuses to run
    Dialogs().ExpectBox(platform::IDYES);
    Dialogs().ExpectBox(platform::IDOK);
    ASSERT_TRUE(TriggerCommand(frameid::kRun));
    // Two stop questions and one run question share the key 210313; the last key is the message
    // about the refusal. Because the key does not tell stop from run, the text of the first box is
    // checked as well.
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"210313"_qs, u"210313"_qs, u"210313"_qs, u"210352"_qs}));
    EXPECT_EQ(Dialogs().Boxes()[0].text, u"Stop the controller?"_qs);
}

TEST_F(ControllerCommandsTest, PlainControllerCommandsSendTheirCodeAndReportIt) {
    const struct {
        int command;
        bool asks;
        QString sent;
    } cases[] = {
        {frameid::kControlCommand, true, u"SingleCommand 86"_qs},
        {frameid::kResetFaults, false, u"SingleCommand 132"_qs},
        {frameid::kTunnelCommand, false, u"SingleCommand 139"_qs},
    };
    for (const auto& c : cases) {
        Link().calls.clear();
        const int reports = ReportCount();
        // A command that asks is refused once first. The report count was taken before that, so
        // the single new report below also shows that the refusal reported nothing.
        if (c.asks) {
            Dialogs().ExpectBox(platform::IDNO);
            ASSERT_TRUE(TriggerCommand(c.command)) << c.command;
            EXPECT_TRUE(Link().calls.isEmpty()) << c.command;
            Dialogs().ExpectBox(platform::IDYES);
        }
        Link().result = 3; // no reply
        ASSERT_TRUE(TriggerCommand(c.command)) << c.command;
        EXPECT_EQ(Link().calls, QStringList{c.sent}) << c.command;
        ASSERT_EQ(ReportCount(), reports + 1) << c.command;
        EXPECT_EQ(LastReportRecord().strCode, u"W2003"_qs) << c.command;
        // The link is put back to success so that the next case does not start from a failing one.
        Link().result = 1;
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(ControllerCommandsTest, ForgetPasswordsAsksAndOnlyYesForgets) {
    g_rememberedPasswords[PASSWORD_DOWNLOAD] = {u"pw"_qs, true};
    g_rememberedPasswords[PASSWORD_CONTROLLER] = {u"clock"_qs, true};
    Dialogs().ExpectBox(platform::IDNO);
    ASSERT_TRUE(TriggerCommand(frameid::kForgetPasswords));
    EXPECT_TRUE(g_rememberedPasswords[PASSWORD_DOWNLOAD].held);
    Dialogs().ExpectBox(platform::IDYES);
    ASSERT_TRUE(TriggerCommand(frameid::kForgetPasswords));
    // The loop covers the whole array, not just the two entries set above, and the text has to be
    // gone as well as the held flag.
    for (const RememberedPassword& password : g_rememberedPasswords) {
        EXPECT_FALSE(password.held);
        EXPECT_TRUE(password.text.isEmpty());
    }
    EXPECT_EQ(Dialogs().Keys(), QStringList({u"3962104"_qs, u"3962104"_qs}));
    EXPECT_TRUE(Link().calls.isEmpty()) << "nothing goes to the controller";
}

TEST_F(ControllerCommandsTest, IsPLCConnectedWhenTheRunStateCanBeRead) {
    // Both run states count as connected: what matters is that the state could be read, not
    // whether the program runs.
    for (const int state : {0, 1}) {
        Link().runState = state;
        EXPECT_TRUE(frame->IsPLCConnected()) << state;
    }
    for (const int result : {2, 3, 4}) {
        Link().stateResult = result;
        EXPECT_FALSE(frame->IsPLCConnected()) << result;
    }
}

} // namespace

// The controller password dialogs against the recording link: what each kind checks and sets, what it
// remembers, what bad input gets, and the transfer checks that never take a refusal for success.

#include "idefixture.h"
#include "reportstore.h"
#include "widgetdriver.h"

#include "ladrion/maintenance/cardpassworddlg.h"
#include "ladrion/maintenance/setpassworddlg.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/shellglobals.h"
#include "ladrion/shell/tamberlinapp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace {

class SetPasswordTest : public IdeFixture {
protected:
    void SetUp() override {
        IdeFixture::SetUp();
        ASSERT_TRUE(StartIde());
        frame = theApp.GetMainFrame();
        // Drops whatever was recorded while the IDE started, so a test compares only its own
        // calls.
        Link().calls.clear();
    }
    void TearDown() override {
        // The remembered passwords are global and would otherwise carry over into the next test.
        g_rememberedPasswords.fill({});
        IdeFixture::TearDown();
    }
    // Fills the three passwords and presses OK; then Cancel when the dialog stayed open. Whether it stayed,
    // and its caption.
    struct Outcome {
        bool stayed = false;
        QString caption;
        int focusId = 0;
    };
    // The handler is installed first and open() is called last, because open() blocks until the
    // modal dialog has closed. By then the handler has filled outcome, which it holds by
    // reference. The return value of open() is not used; the outcome is judged by what the dialog
    // did.
    static Outcome Change(const std::function<int()>& open, const QString& oldText, const QString& newText,
                          const QString& confirm) {
        Outcome outcome;
        AnswerNextModal([&](QWidget* dialog) {
            outcome.caption = dialog->windowTitle();
            Control<QLineEdit>(dialog, CSetPassWordDlg::IDC_OLD)->setText(oldText);
            Control<QLineEdit>(dialog, CSetPassWordDlg::IDC_NEW)->setText(newText);
            Control<QLineEdit>(dialog, CSetPassWordDlg::IDC_CONFIRM)->setText(confirm);
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
            // Still visible after OK means that the input or the controller was refused. Cancel is
            // then needed, or open() would not return.
            outcome.stayed = dialog->isVisible();
            if (outcome.stayed) {
                // A control's object name is its numeric id as text, so it can be compared with
                // the IDC_ constants; 0 stands for no focused control.
                outcome.focusId = dialog->focusWidget() ? dialog->focusWidget()->objectName().toInt() : 0;
                QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
            }
        });
        open();
        return outcome;
    }
    static int OpenKind(int kind) {
        CSetPassWordDlg dialog(kind);
        return dialog.DoModal();
    }
    static QString Text(const char* key) { return g_language.GetString(QString::fromLatin1(key)); }

    CMainFrame* frame = nullptr;
};

TEST_F(SetPasswordTest, EachKindChecksSetsAndRemembersItsOwnPassword) {
    struct Case {
        int kind;
        const char* caption;
        QString check, set;
        const char* failedKey;
        int remembered; // -1: none
    };
    // Each kind has its own pair of operation codes for check and set, except kind 5, which shares
    // caption, codes, failure key and remembered slot with kind 0. Kind 3 has no slot at all.
    const Case cases[] = {
        {0, "210623", u"CheckPassword 90"_qs, u"SettingPassword 89"_qs, "210432", PASSWORD_DOWNLOAD},
        {1, "210624", u"CheckPassword 88"_qs, u"SettingPassword 87"_qs, "210628", PASSWORD_UPLOAD},
        {2, "210625", u"CheckPassword 92"_qs, u"SettingPassword 91"_qs, "210531", PASSWORD_CONTROLLER},
        {3, "210626", u"CheckPassword 156"_qs, u"SettingPassword 154"_qs, "210822", -1},
        {5, "210623", u"CheckPassword 90"_qs, u"SettingPassword 89"_qs, "210432", PASSWORD_DOWNLOAD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Every slot starts with a known text and held set, so a slot that was wrongly touched
        // shows up below.
        g_rememberedPasswords.fill({u"before"_qs, true});
        // The check fails twice (typed old password, then the empty one): reported with the kind's key.
        Link().calls.clear();
        Link().result = 3;
        Dialogs().ExpectBox(platform::IDOK);
        const Outcome refused = Change([&] { return OpenKind(c.kind); }, u"old"_qs, u"ab 12"_qs, u"ab 12"_qs);
        EXPECT_TRUE(refused.stayed);
        EXPECT_EQ(refused.caption, Text(c.caption));
        // Two checks and no set: the new password is not sent while the old one is refused.
        EXPECT_EQ(Link().calls, (QStringList{c.check, c.check}));
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(Text(c.failedKey)));
        EXPECT_TRUE(Dialogs().Boxes().back().type & platform::MB_ICONWARNING);

        Link().calls.clear();
        Link().result = 1;
        Dialogs().ExpectBox(platform::IDOK);
        const Outcome done = Change([&] { return OpenKind(c.kind); }, u"old"_qs, u"ab 12"_qs, u"ab 12"_qs);
        EXPECT_FALSE(done.stayed);
        // The first check passes this time, so there is no second one with an empty password and
        // the set follows at once.
        EXPECT_EQ(Link().calls, (QStringList{c.check, c.set}));
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(Text(c.caption)));
        // Success is news, not a warning.
        EXPECT_EQ(Dialogs().Boxes().back().type & 0xF0, unsigned(platform::MB_ICONINFORMATION));
        // Only the slot of this kind may change: it takes the new text and loses held, so the
        // password is asked for again before it is used. For kind 3 the -1 matches no index, and
        // all three slots must stay as they were.
        for (int kind = 0; kind < 3; ++kind) {
            const RememberedPassword expected = kind == c.remembered ? RememberedPassword{u"ab 12"_qs, false}
                                                                     : RememberedPassword{u"before"_qs, true};
            EXPECT_EQ(g_rememberedPasswords[size_t(kind)].text, expected.text) << kind;
            EXPECT_EQ(g_rememberedPasswords[size_t(kind)].held, expected.held) << kind;
        }
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(SetPasswordTest, BadInputKeepsTheDialogWithAClearMessage) {
    struct Case {
        QString newText, confirm;
        int boxAnswer;
        QString key;
        int focus;
    };
    // The empty password raises a question, and answering Cancel keeps the dialog open; its focus
    // of 0 means that the focus is not compared. An underscore and an accented letter are refused,
    // while the space in "ab 12" is allowed. The last row differs only in the case of one letter,
    // so the comparison is case-sensitive.
    const Case cases[] = {
        {u""_qs, u""_qs, platform::IDCANCEL, u"210266"_qs, 0},
        {u"ab_1"_qs, u"ab_1"_qs, platform::IDOK, u"210264"_qs, CSetPassWordDlg::IDC_NEW},
        {u"caf\u00e9"_qs, u"caf\u00e9"_qs, platform::IDOK, u"210264"_qs, CSetPassWordDlg::IDC_NEW},
        {u"Ab 12"_qs, u"ab 12"_qs, platform::IDOK, u"210263"_qs, CSetPassWordDlg::IDC_CONFIRM},
    };
    Link().result = 1;
    for (const Case& c : cases) {
        const int before = int(Dialogs().Boxes().size());
        Dialogs().ExpectBox(c.boxAnswer);
        const Outcome outcome = Change([] { return OpenKind(0); }, u""_qs, c.newText, c.confirm);
        EXPECT_TRUE(outcome.stayed) << c.key.toStdString();
        // Exactly one new box for each row: the first rule broken is reported and the checking
        // stops there.
        ASSERT_EQ(int(Dialogs().Boxes().size()), before + 1);
        EXPECT_EQ(Dialogs().Keys().last(), c.key);
        if (c.focus) {
            EXPECT_EQ(outcome.focusId, c.focus) << c.key.toStdString();
        }
    }
    // The link would have accepted everything, so an empty list shows that the input is checked
    // before anything is sent.
    EXPECT_TRUE(Link().calls.isEmpty());
    // Nine characters are more than the edit takes.
    EXPECT_EQ(CheckPasswordRule(u"abcdefgh"_qs), PasswordRule::Valid);
    EXPECT_EQ(CheckPasswordRule(u"abcdefghi"_qs), PasswordRule::TooLong);
}

TEST_F(SetPasswordTest, AChangedUploadPasswordIsCheckedAgainAtTheNextUpload) {
    Link().result = 1;
    Dialogs().ExpectBox(platform::IDOK);
    // Goes through the menu command instead of building the dialog, so the command's own route to
    // the upload kind is covered too.
    const Outcome done = Change([] { return TriggerCommand(frameid::kUploadPassword) ? 1 : 0; }, u""_qs,
                                u"ab 12"_qs, u"ab 12"_qs);
    EXPECT_FALSE(done.stayed);
    EXPECT_EQ(g_rememberedPasswords[PASSWORD_UPLOAD].text, u"ab 12"_qs);
    EXPECT_FALSE(g_rememberedPasswords[PASSWORD_UPLOAD].held);

    // The controller now wants it: the remembered text is not sent unasked, the prompt asks.
    Link().plcPassword = u"ab 12"_qs;
    Link().calls.clear();
    Dialogs().ExpectPrompt({true, u"ab 12"_qs, {}, {}});
    EXPECT_TRUE(frame->CheckUploadPassword());
    // The first check goes out before the prompt and fails; the second carries the answer typed
    // there. Its success sets held.
    EXPECT_EQ(Link().calls, (QStringList{u"CheckPassword 88"_qs, u"CheckPassword 88"_qs}));
    EXPECT_TRUE(g_rememberedPasswords[PASSWORD_UPLOAD].held);
    // Accepted now: the next check uses it without asking.
    Link().calls.clear();
    EXPECT_TRUE(frame->CheckUploadPassword());
    // Again two calls, but the second now takes the remembered text because held is set. The
    // prompt count below stays at one.
    EXPECT_EQ(Link().calls, (QStringList{u"CheckPassword 88"_qs, u"CheckPassword 88"_qs}));
    EXPECT_EQ(Dialogs().Prompts().size(), 1u);
}

TEST_F(SetPasswordTest, ARefusalTheCheckDoesNotNameIsNeverSuccess) {
    // Neither code is the success value 1, and neither may lead to a password prompt; each check
    // must return false and show one box.
    for (const int refusal : {6, 7}) {
        Link().result = refusal;
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(frame->CheckDownloadPassword()) << refusal;
        Dialogs().ExpectBox(platform::IDOK);
        EXPECT_FALSE(frame->CheckUploadPassword()) << refusal;
    }
    // Reported like a failed exchange, naming the operation.
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210326"_qs, u"210326"_qs, u"210326"_qs, u"210326"_qs}));
    EXPECT_TRUE(Dialogs().Prompts().empty());
}

TEST_F(SetPasswordTest, TheCardPasswordIsValidatedAndItsResultReported) {
    struct Case {
        int command;
        const char* nameKey;
    };
    // Both commands open the same kind of dialog and make the same link call; only the name in the
    // caption and in the report differs.
    for (const Case c : {Case{frameid::kCardPassword, "210747"}, Case{frameid::kCardProtection, "210746"}}) {
        SCOPED_TRACE(c.nameKey);
        Link().calls.clear();
        // A mismatch: no call, focus on the confirmation.
        Dialogs().ExpectBox(platform::IDOK);
        Link().result = 1;
        bool stayed = false;
        int focusId = 0;
        QString caption;
        // One dialog session with three presses of OK: a mismatch, a controller failure, then
        // success. The result is changed between presses, while the dialog stays open.
        AnswerNextModal([&](QWidget* dialog) {
            caption = dialog->windowTitle();
            QTest::keyClicks(Control<QLineEdit>(dialog, CSettingCardPswDlg::IDC_PASSWORD), u"card 1"_qs);
            QTest::keyClicks(Control<QLineEdit>(dialog, CSettingCardPswDlg::IDC_CONFIRM), u"card 2"_qs);
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
            // Read before the confirmation is corrected, so it shows where the mismatch itself put
            // the focus.
            focusId = dialog->focusWidget() ? dialog->focusWidget()->objectName().toInt() : 0;
            // Corrected, but the controller fails: still open, the failure in the output pane.
            Link().result = 2;
            Control<QLineEdit>(dialog, CSettingCardPswDlg::IDC_CONFIRM)->setText(u"card 1"_qs);
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
            EXPECT_EQ(LastReportRecord().strCode, u"W2002"_qs);
            EXPECT_TRUE(LastReportRecord().strMessage.contains(Text(c.nameKey)));
            // Then it takes it: the dialog closes.
            Link().result = 1;
            // Nothing is typed again: both fields keep their text after the failure, so the same
            // password goes out a second time.
            QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
            stayed = dialog->isVisible();
        });
        ASSERT_TRUE(TriggerCommand(c.command));
        EXPECT_EQ(caption, Text(c.nameKey));
        // The mismatch box is still the last one, since the controller's failure went to the
        // output pane and raised no box.
        EXPECT_EQ(Dialogs().Keys().last(), u"210418"_qs);
        EXPECT_EQ(focusId, int(CSettingCardPswDlg::IDC_CONFIRM));
        EXPECT_FALSE(stayed);
        // Two calls for three presses, because the mismatch is stopped before the link.
        EXPECT_EQ(Link().calls, (QStringList{u"SettingCardPsw"_qs, u"SettingCardPsw"_qs}));
        // The success record comes after the W2002 record seen inside the dialog.
        EXPECT_EQ(LastReportRecord().strCode, u"W2001"_qs);
    }
}

} // namespace

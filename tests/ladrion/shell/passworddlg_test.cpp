/*
 * Drives the modal password dialog from inside its own event loop. Run queues a zero-delay timer
 * before DoModal, so the act callback runs once the dialog is up, and it has to press a button for
 * DoModal to return. What the dialog showed and the text it took land in the fixture's fields,
 * which the tests read after Run comes back. The last test goes round Run and reaches the same
 * dialog through the IDE's password prompt.
 */
#include "idefixture.h"

#include "ladrion/shell/passworddlg.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class PassWordDlgTest : public IdeFixture {
protected:
    // Runs the dialog for name; act types and presses while it is shown. The result and what it showed.
    int Run(const QString& name, const std::function<void(CPassWordDlg&)>& act) {
        CPassWordDlg dialog(name);
        // Queued before DoModal because that call blocks; the timer can fire only in the dialog's
        // event loop. Caption and prompt are read before act, which may close the dialog.
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
            caption = dialog.windowTitle();
            prompt = qobject_cast<QGroupBox*>(dialog.GetDlgItem(1136))->title();
            act(dialog);
        });
        const int result = dialog.DoModal();
        password = dialog.m_strPassword;
        return result;
    }
    static QLineEdit* Edit(CPassWordDlg& dialog) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(1056)); }
    static void Press(CPassWordDlg& dialog, int id) {
        qobject_cast<QPushButton*>(dialog.GetDlgItem(id))->click();
    }

    QString caption;
    QString prompt;
    QString password;
};

TEST_F(PassWordDlgTest, OkReturnsTheTypedTextOfAtMostSixteenCharacters) {
    ASSERT_TRUE(StartIde());
    const QString name = g_language.GetString(u"210323"_qs);
    const int result = Run(name, [](CPassWordDlg& dialog) {
        EXPECT_EQ(Edit(dialog)->echoMode(), QLineEdit::Password);
        // Seventeen letters, a to q, go in; the field stops at p, the sixteenth.
        QTest::keyClicks(Edit(dialog), u"abcdefghijklmnopq"_qs);
        Press(dialog, 1);
    });
    EXPECT_EQ(result, CScrollDialog::IDOK);
    EXPECT_EQ(password, u"abcdefghijklmnop"_qs) << "the seventeenth character is not taken";
    EXPECT_EQ(caption, g_language.GetString(u"398"_qs));
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_EQ(prompt, platform::FormatText(g_language.GetString(u"210597"_qs), name));
}

TEST_F(PassWordDlgTest, EmptyPasswordAndEmptyNameAndCancel) {
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(Run({}, [](CPassWordDlg& dialog) { Press(dialog, 1); }), CScrollDialog::IDOK);
    EXPECT_TRUE(password.isEmpty());
    // Without a name the prompt asks for the password alone, with no gap where the name would stand.
    EXPECT_EQ(prompt, g_language.GetString(u"3962004"_qs));
    EXPECT_FALSE(prompt.isEmpty());
    EXPECT_FALSE(prompt.contains(u"  "_qs));

    // Text is typed before the cancel to show that the result follows the button and not the
    // content of the field.
    const int result = Run({}, [](CPassWordDlg& dialog) {
        QTest::keyClicks(Edit(dialog), u"secret"_qs);
        Press(dialog, 2);
    });
    EXPECT_EQ(result, CScrollDialog::IDCANCEL);
}

TEST_F(PassWordDlgTest, PromptAndFieldShowWhole) {
    ASSERT_TRUE(StartIde());
    // The empty name gives the prompt without a name, the other one the longer prompt that has to
    // fit.
    for (const QString& name : {QString(), g_language.GetString(u"210323"_qs)}) {
        Run(name, [](CPassWordDlg& dialog) {
            auto* group = qobject_cast<QGroupBox*>(dialog.GetDlgItem(1136));
            QLineEdit* edit = Edit(dialog);
            EXPECT_GE(edit->height(), edit->sizeHint().height()) << "the field is not squashed";
            EXPECT_GE(edit->width(), edit->sizeHint().width());
            EXPECT_GE(group->width(), group->fontMetrics().horizontalAdvance(group->title()))
                << "the prompt is not cut";
            EXPECT_TRUE(dialog.GetClient()->rect().contains(group->geometry()));
            Press(dialog, 2);
        });
    }
}

TEST_F(PassWordDlgTest, PasswordPromptsOfTheIdeShowTheDialog) {
    ASSERT_TRUE(StartIde());
    // SetPromptHandler hands back the handler it replaces, so the fixture's own can be put back
    // below once the real dialog has answered.
    auto previous = platform::SetPromptHandler({});
    InstallPasswordPrompt();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CPassWordDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QTest::keyClicks(Edit(*dialog), u"pw"_qs);
        Press(*dialog, 1);
    });
    const std::optional<QString> answer = platform::PromptPassword(u"t"_qs, QString(), 16);
    platform::SetPromptHandler(previous);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, u"pw"_qs);
}

} // namespace

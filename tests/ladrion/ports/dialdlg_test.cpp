// The modem's two dialogs alone: the number asked for, and the progress window's buttons, which do
// nothing while a dial runs.

#include "portfixture.h"
#include "widgetdriver.h"

#include "ladrion/ports/dialdlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/dialprocessdlg.h"

#include <QLabel>
#include <QPushButton>

// Drives the number dialog through the dialog registry, with input and result both carried in
// DialogArgs, and the progress window as a plain object whose two callbacks only count. The first
// test arms its answer before each modal opening, because the opening call returns a result only
// once the dialog has closed. The second takes one window through hidden, disabled and enabled
// buttons, so its steps depend on their order.
class DialDlgTest : public PortFixture {};

TEST_F(DialDlgTest, NumberIsTrimmedAtBothEndsOnly) {
    RegisterDialDialog();
    AnswerNextModal([&](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), Text("3972000"));
        auto* edit = Control<QLineEdit>(dialog, CDialDlg::IDC_NUMBER);
        EXPECT_EQ(edit->text(), u"0755 1234"_qs) << "the stored number fills the edit";
        EXPECT_EQ(Control<QPushButton>(dialog, 1)->text(), Text("3972002"));
        // The two spaces at each end must go and the one between 0 and 755 must stay, which makes
        // the result "0 755 1234".
        edit->setText(u"  0 755 1234  "_qs);
        Press(dialog, 1);
    });
    DialogArgs args;
    args.results[u"number"_qs] = u"0755 1234"_qs;
    ASSERT_EQ(OpenRegisteredDialog(dialogkey::kDial, args), platform::IDOK);
    EXPECT_EQ(args.results.value(u"number"_qs).toString(), u"0 755 1234"_qs);

    // Cancelling must leave the caller's value alone, so the 1 stored before this opening is still
    // there afterwards.
    AnswerNextModal([](QWidget* dialog) { Press(dialog, 2); });
    args.results[u"number"_qs] = u"1"_qs;
    EXPECT_EQ(OpenRegisteredDialog(dialogkey::kDial, args), platform::IDCANCEL);
    EXPECT_EQ(args.results.value(u"number"_qs).toString(), u"1"_qs);
    // The registration outlives the test body, so the entry is emptied again.
    RegisterDialog(dialogkey::kDial, {});
}

TEST_F(DialDlgTest, ProgressButtonsActOnlyWhileTheyShow) {
    CDialProcessDlg progress;
    int redials = 0;
    int cancels = 0;
    progress.onRedial = [&] { ++redials; };
    progress.onCancel = [&] { ++cancels; };
    EXPECT_EQ(progress.windowTitle(), Text("3972004"));
    progress.SetStatusText(u"status"_qs);
    progress.SetDetailText(u"detail"_qs);
    EXPECT_EQ(progress.findChild<QLabel*>(u"1383"_qs)->text(), u"status"_qs);
    EXPECT_EQ(progress.findChild<QLabel*>(u"1384"_qs)->text(), u"detail"_qs);
    auto* ok = progress.findChild<QPushButton*>(u"1"_qs);
    auto* cancel = progress.findChild<QPushButton*>(u"2"_qs);

    progress.show();
    // The first argument decides whether the buttons show: both are hidden here although the
    // second is true.
    progress.ShowButtons(false, true);
    EXPECT_TRUE(ok->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    QTest::keyClick(&progress, Qt::Key_Escape);
    progress.close();
    EXPECT_TRUE(progress.isVisible()) << "Escape and the close box wait for the dial";
    EXPECT_EQ(cancels, 0);

    // Once the buttons show, the second argument enables OK and also picks the caption of the
    // cancel button.
    progress.ShowButtons(true, false);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_EQ(cancel->text(), Text("174"));
    progress.ShowButtons(true, true);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(cancel->text(), Text("63"));

    progress.SetOKText(Text("210431"));
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(redials, 1);
    EXPECT_FALSE(progress.isVisible());

    // The buttons keep their state over hiding and showing, so Escape now counts as a cancel. The
    // count of 1 also shows that the redial click did not raise one.
    progress.show();
    QTest::keyClick(&progress, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(progress.isVisible());
}

// The octal spin control and the Yes/No/Yes-to-all question, headless.

#include "idefixture.h"

#include "baslet/widgets/multibasespin.h"
#include "ladrion/ladder/querydlg.h"

#include "baslet/core/csvdatamanager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Values are written and compared as octal: 017 is 15, one step up gives 16, shown as "20". At the
// bound 0377, which is 255, a further step leaves the text at "377".
TEST(MultiBaseSpinTest, OctalStepsCrossDigitsAndStopAtTheBound) {
    CMultiBaseSpin spin;
    spin.setRange(0, 0377);
    spin.SetBase(8);
    spin.setValue(017);
    spin.stepBy(1);
    EXPECT_EQ(spin.text(), QStringLiteral("20"));
    spin.stepBy(-1);
    EXPECT_EQ(spin.text(), QStringLiteral("17"));
    spin.setValue(0377);
    spin.stepBy(1);
    EXPECT_EQ(spin.text(), QStringLiteral("377"));

    // Base 10 is the control's own; another base changes nothing.
    spin.SetBase(16);
    // The refused base 16 leaves the earlier one in force, so the octal setting has to survive the
    // call.
    EXPECT_EQ(spin.GetBase(), 8);
    spin.SetBase(10);
    spin.setValue(19);
    spin.stepBy(1);
    EXPECT_EQ(spin.text(), QStringLiteral("20"));
}

class QueryDlgTest : public IdeFixture {
protected:
    // Shows the question, lets act answer it, and returns the answer.
    int Ask(const std::function<void(CQueryDlg&)>& act) {
        CQueryDlg dialog(QStringLiteral("Paste"), QStringLiteral("Cannot paste LD X0"));
        // DoModal blocks until the dialog closes, so the checks and the answer are queued first
        // and run inside its event loop.
        QTimer::singleShot(0, [&] {
            ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
            title = dialog.windowTitle();
            message = qobject_cast<QLabel*>(dialog.GetDlgItem(CQueryDlg::IDC_MESSAGE))->text();
            for (int id : {1, 2, 1053})
                buttons.append(qobject_cast<QPushButton*>(dialog.GetDlgItem(id))->text());
            act(dialog);
        });
        dialog.DoModal();
        return dialog.GetResult();
    }
    // The id is captured by value because the returned function runs after Press has returned.
    static std::function<void(CQueryDlg&)> Press(int id) {
        return [id](CQueryDlg& dialog) { qobject_cast<QPushButton*>(dialog.GetDlgItem(id))->click(); };
    }

    QString title;
    QString message;
    // Ask appends three captions on each call and nothing clears the list, so the captions are
    // compared right after the first Ask.
    QStringList buttons;
};

TEST_F(QueryDlgTest, ThreeAnswersAndTheCloseBoxSaysNo) {
    ASSERT_TRUE(StartIde());
    EXPECT_EQ(Ask(Press(1)), CQueryDlg::AnswerYes);
    EXPECT_EQ(title, QStringLiteral("Paste"));
    EXPECT_EQ(message, QStringLiteral("Cannot paste LD X0"));
    EXPECT_EQ(buttons, QStringList({g_language.GetString(QStringLiteral("402")),
                                    g_language.GetString(QStringLiteral("403")),
                                    g_language.GetString(QStringLiteral("404"))}));
    // The comparison with the language table would also hold if both sides were empty; the literal
    // proves that a real caption was loaded.
    EXPECT_EQ(buttons.first(), QStringLiteral("Yes"));
    EXPECT_EQ(Ask(Press(2)), CQueryDlg::AnswerNo);
    EXPECT_EQ(Ask(Press(1053)), CQueryDlg::AnswerYesToAll);
    EXPECT_EQ(Ask([](CQueryDlg& dialog) { dialog.close(); }), CQueryDlg::AnswerNo);
    EXPECT_EQ(StopIde(), 0);
}

} // namespace

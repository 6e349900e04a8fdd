/*
 * Checks that message boxes and prompts asked for through the platform calls appear as modal Qt
 * dialogs and that what is done in them comes back as the right answer. These calls block until
 * the dialog closes, so a test first queues its action with WhenModal and then makes the call; the
 * action runs inside the dialog's event loop and has to close the dialog for the call to return.
 * The fixture installs the dialogs before each test and replaces the handlers with empty ones
 * afterwards.
 */
#include "platform/messagebox.h"
#include "platform/widgets/widgetdialogs.h"
#include "widgetsapp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
    // The timer fires only when an event loop runs, here that of the dialog, so WhenModal must
    // come before the blocking call.
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            // No dialog is up yet, so a copy of the action is queued for another turn of the loop.
            WhenModal(act);
            return;
        }
        act(modal);
    });
}

class WidgetDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Widgets need a QApplication, so it is fetched before the dialogs are installed.
        App();
        platform::InstallWidgetDialogs();
    }
    void TearDown() override {
        // The handlers outlast the fixture object, so they are reset here to keep one test's
        // dialogs out of the next.
        platform::SetMessageBoxHandler({});
        platform::SetPromptHandler({});
    }
};

TEST_F(WidgetDialogsTest, MessageBoxButtonsAnswerTheOriginalCodes) {
    QString shown;
    // Capturing locals by reference works because the action runs before ShowMessageBox returns.
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        // The second button of Yes, No, Cancel is No, which is what MB_DEFBUTTON2 asks for.
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_EQ(platform::ShowMessageBox(QStringLiteral("Save changes?"), platform::MB_YESNOCANCEL |
                                                                            platform::MB_ICONQUESTION |
                                                                            platform::MB_DEFBUTTON2),
              platform::IDCANCEL);
    EXPECT_EQ(shown, QStringLiteral("Save changes?"));

    WhenModal([](QWidget* modal) { qobject_cast<QMessageBox*>(modal)->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(platform::ShowMessageBox(QStringLiteral("Go on?"), platform::MB_YESNO), platform::IDYES);
}

TEST_F(WidgetDialogsTest, PasswordPromptHidesAndLimitsTheText) {
    WhenModal([](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        // Nine characters against a limit of 8: the last one is cut and the prompt answers
        // "12345678".
        edit->setText(QStringLiteral("123456789"));
        dialog->accept();
    });
    EXPECT_EQ(platform::PromptPassword(QStringLiteral("Password"), QStringLiteral("Enter"), 8),
              QStringLiteral("12345678"));

    // Cancelling gives no value at all, which a caller can tell from an empty name.
    WhenModal([](QWidget* modal) { qobject_cast<QInputDialog*>(modal)->reject(); });
    EXPECT_FALSE(platform::PromptName(QStringLiteral("Name"), QStringLiteral("Enter")).has_value());
}

TEST_F(WidgetDialogsTest, FileChoosersAnswerTheFilterThePersonChose) {
    QTemporaryDir dir;
    // Both filters have the pattern *.csv, so the file name cannot show which was chosen; the
    // answer has to carry the filter itself.
    const QString filters = QStringLiteral("CSV_ANSI(*.csv);;CSV_UTF-8(*.csv)");
    QString preselected;
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(chooser, nullptr);
        // Read before another filter is selected, to prove that the one passed by the caller was
        // preset.
        preselected = chooser->selectedNameFilter();
        chooser->selectNameFilter(QStringLiteral("CSV_ANSI(*.csv)"));
        chooser->selectFile(dir.filePath(QStringLiteral("out.csv")));
        // QFileDialog makes accept protected; through QDialog it is public, and the virtual call
        // still reaches the file dialog's own version.
        static_cast<QDialog*>(chooser)->accept();
    });
    platform::PromptAnswer answer = platform::PromptSaveFileWithFilter(
        QStringLiteral("Export"), dir.path(), filters, QStringLiteral("CSV_UTF-8(*.csv)"));
    EXPECT_EQ(preselected, QStringLiteral("CSV_UTF-8(*.csv)"));
    EXPECT_TRUE(answer.accepted);
    EXPECT_EQ(answer.text, dir.filePath(QStringLiteral("out.csv")));
    EXPECT_EQ(answer.selectedFilter, QStringLiteral("CSV_ANSI(*.csv)"));

    // Opening tells the filter too; cancelling gives none.
    QFile(dir.filePath(QStringLiteral("in.csv"))).open(QIODevice::WriteOnly);
    WhenModal([&](QWidget* modal) {
        auto* chooser = qobject_cast<QFileDialog*>(modal);
        chooser->selectNameFilter(QStringLiteral("CSV_UTF-8(*.csv)"));
        chooser->selectFile(dir.filePath(QStringLiteral("in.csv")));
        static_cast<QDialog*>(chooser)->accept();
    });
    platform::PromptRequest open;
    open.kind = platform::PromptKind::OpenFile;
    open.initialText = dir.path();
    open.filter = filters;
    answer = platform::Prompt(open);
    EXPECT_EQ(answer.text, dir.filePath(QStringLiteral("in.csv")));
    EXPECT_EQ(answer.selectedFilter, QStringLiteral("CSV_UTF-8(*.csv)"));

    // Rejecting leaves both accepted false and the filter empty, so no filter is reported for a
    // file that was not chosen.
    WhenModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    answer = platform::PromptSaveFileWithFilter({}, dir.path(), filters);
    EXPECT_FALSE(answer.accepted);
    EXPECT_TRUE(answer.selectedFilter.isEmpty());
}

} // namespace

#include "platform/messagebox.h"
#include "platform/widgets/widgetdialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QApplication& App() {
    static int argc = 1;
    static char name[] = "platform_widgets_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// Runs act on the modal dialog once it is shown.
void WhenModal(std::function<void(QWidget*)> act) {
    QTimer::singleShot(0, [act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            WhenModal(act);
            return;
        }
        act(modal);
    });
}

class WidgetDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        platform::InstallWidgetDialogs();
    }
    void TearDown() override {
        platform::SetMessageBoxHandler({});
        platform::SetPromptHandler({});
    }
};

TEST_F(WidgetDialogsTest, MessageBoxButtonsAnswerTheOriginalCodes) {
    QString shown;
    WhenModal([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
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
        edit->setText(QStringLiteral("123456789"));
        dialog->accept();
    });
    EXPECT_EQ(platform::PromptPassword(QStringLiteral("Password"), QStringLiteral("Enter"), 8),
              QStringLiteral("12345678"));

    WhenModal([](QWidget* modal) { qobject_cast<QInputDialog*>(modal)->reject(); });
    EXPECT_FALSE(platform::PromptName(QStringLiteral("Name"), QStringLiteral("Enter")).has_value());
}

} // namespace

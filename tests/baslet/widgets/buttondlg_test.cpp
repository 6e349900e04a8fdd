/*
 * Checks that a bar with one button sends its command to the dialog that owns it while that dialog
 * runs modally. A dialog subclass counts the OnOK and OnCancel calls. A zero timer clicks the
 * button from inside the modal loop, since DoModal returns only after the dialog has ended.
 */
#include "baslet/widgets/buttondlg.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/scrolldialog.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

// Counts the call and then passes it to the base, which still has to end the dialog.
class CBarDialog : public CScrollDialog {
public:
    CBarDialog() : CScrollDialog(641) { GetClient()->resize(300, 200); }
    void OnOK() override {
        ++oks;
        CScrollDialog::OnOK();
    }
    void OnCancel() override {
        ++cancels;
        CScrollDialog::OnCancel();
    }
    int oks = 0;
    int cancels = 0;
};

TEST(ButtonDlgTest, TheButtonSendsItsCommandToTheOwnerWhichShowsItModally) {
    widgettest::EnsureApp();
    g_language.SetString("62", "OK");
    g_language.SetString("63", "Cancel");
    // The text follows the variant and the command is given separately. The cases cross them, OK
    // with IDCANCEL and Cancel with IDOK, so a command derived from the text would fail.
    const struct {
        int variant;
        int command;
        const char* text;
    } cases[] = {{0, CScrollDialog::IDCANCEL, "OK"}, {1, CScrollDialog::IDOK, "Cancel"}};
    for (const auto& c : cases) {
        CBarDialog dialog;
        auto* bar = new CButtonDlg(&dialog, c.variant, c.command);
        // Turns null by itself once the bar is destroyed, so the check after DoModal touches no
        // dead pointer.
        QPointer<QWidget> watch(bar);
        EXPECT_EQ(dialog.GetBottomBar(), bar);
        EXPECT_EQ(bar->objectName(), u"640"_qs);
        EXPECT_EQ(bar->GetButton()->objectName(), u"1"_qs);
        EXPECT_EQ(bar->GetButton()->text(), QString::fromLatin1(c.text));
        bool modal = false;
        QTimer::singleShot(0, &dialog, [&] {
            // The bar shows the window before the modal loop runs: it is modal all the same.
            modal = QApplication::activeModalWidget() == &dialog;
            QTest::mouseClick(bar->GetButton(), Qt::LeftButton);
        });
        const int result = dialog.DoModal();
        EXPECT_TRUE(modal) << c.variant;
        EXPECT_EQ(result, c.command) << c.variant;
        EXPECT_EQ(dialog.oks, c.command == CScrollDialog::IDOK ? 1 : 0);
        EXPECT_EQ(dialog.cancels, c.command == CScrollDialog::IDCANCEL ? 1 : 0);
        EXPECT_TRUE(watch.isNull()) << "the owner removed its bar when it ended";
    }
}

} // namespace

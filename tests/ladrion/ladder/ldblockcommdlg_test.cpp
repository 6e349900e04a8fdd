// The block comment dialog: line breaks kept, ends trimmed, Ctrl+A and Cancel.
#include "widgetdriver.h"

#include "ladrion/ladder/ldblockcommdlg.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Finds the comment field by its control ID, so the tests depend on the ID and not on the dialog's
// layout.
QPlainTextEdit* Edit(QWidget* dialog) {
    return Control<QPlainTextEdit>(dialog, CLDBlockCommDlg::IDC_COMMENT);
}

TEST(LDBlockCommDlg, OkKeepsInnerLineBreaksAndTrimsTheEnds) {
    CLDBlockCommDlg dialog;
    dialog.m_strComment = QStringLiteral("old");
    // The answer is registered first because DoModal does not return until a button closes the
    // dialog.
    AnswerNextModal([](QWidget* shown) {
        EXPECT_EQ(Edit(shown)->toPlainText(), QStringLiteral("old"));
        Edit(shown)->setPlainText(QStringLiteral("\n  first\nsecond\nthird  \n\n"));
        QTest::mouseClick(Control<QPushButton>(shown, CScrollDialog::IDOK), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    // Two inner breaks survive as CR LF, while the leading break and spaces and the trailing
    // spaces and breaks go.
    EXPECT_EQ(dialog.m_strComment, QStringLiteral("first\r\nsecond\r\nthird"));
}

TEST(LDBlockCommDlg, CtrlASelectsAllAndCancelKeepsTheCallersText) {
    CLDBlockCommDlg dialog;
    dialog.m_strComment = QStringLiteral("line one\r\nline two");
    AnswerNextModal([](QWidget* shown) {
        QPlainTextEdit* edit = Edit(shown);
        EXPECT_EQ(edit->toPlainText(), QStringLiteral("line one\nline two"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // Only the sizes are compared, since Qt's selectedText puts a paragraph separator where
        // toPlainText has a line feed.
        EXPECT_EQ(edit->textCursor().selectedText().size(), edit->toPlainText().size());
        // Typing replaces the selection, so Cancel has a real change to discard.
        QTest::keyClicks(edit, QStringLiteral("changed"));
        QTest::mouseClick(Control<QPushButton>(shown, CScrollDialog::IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_EQ(dialog.m_strComment, QStringLiteral("line one\r\nline two"));
}

} // namespace

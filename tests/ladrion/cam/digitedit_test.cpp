// The number field of the cam dialogs and the cam chart window.

#include "ladrion/cam/digitedit.h"
#include "ladrion/cam/stgrid.h"

#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "platform/widgets/chart/chartaxis.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A dialog that counts change messages stands in as the parent of the number field. The first test
// types into the field, moves the focus away and compares both text and count. Messages are
// posted, not sent, so the counter is right only after the posted events have been delivered. The
// second test checks the chart window's range and axis step without showing it.
class Receiver : public QDialog {
public:
    Receiver() { platform::RegisterMessageReceiver(this); }
    int changes = 0;

protected:
    bool event(QEvent* e) override {
        if (auto* m = platform::CPostedMessage::From(e); m && m->Message() == WM_DIGIT_EDIT_CHANGED) {
            ++changes;
            return true;
        }
        return QDialog::event(e);
    }
};

TEST(DigitEditTest, LosingTheFocusTidiesTheTextAndEveryChangeIsPosted) {
    // Extra decimals are cut towards zero when no decimals are wanted (-2.7 gives -2), and text
    // that is not a number becomes zero. With three decimals 1.23456 stays as typed.
    const struct {
        int decimals;
        const char* typed;
        const char* shown;
    } cases[] = {{2, "3", "3.00"},   {0, "2.7", "2"}, {0, "-2.7", "-2"},
                 {2, "abc", "0.00"}, {0, "x", "0"},   {3, "1.23456", "1.23456"}};
    for (const auto& c : cases) {
        // A new parent for each case starts the count at 0 and destroys the field with it.
        Receiver parent;
        auto* edit = new CDigitEdit(&parent);
        auto* other = new QLineEdit(&parent);
        edit->decimals = c.decimals;
        parent.show();
        // The focus change that tidies the text needs an active window.
        QApplication::setActiveWindow(&parent);
        edit->setFocus();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        QCoreApplication::sendPostedEvents();
        const int typed = parent.changes;
        EXPECT_EQ(typed, int(qstrlen(c.typed))) << c.typed; // one message per character
        other->setFocus();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown)) << c.typed;
        // Leaving the field posts one more message only if the text changed: "3" becomes "3.00"
        // for 2 in all, while "1.23456" stays at 7.
        EXPECT_EQ(parent.changes, typed + (qstrcmp(c.typed, c.shown) ? 1 : 0)) << c.typed;
    }
}

TEST(STGridTest, TheOwnersRangeSetsTheLeftAxisAndItsStep) {
    CSTGrid grid;
    EXPECT_EQ(grid.m_dValueMin, 0);
    EXPECT_EQ(grid.m_dValueMax, 0);
    EXPECT_FALSE(grid.m_bAutoTicks);
    grid.CreateStandardAxis(CChartCtrl::LeftAxis);
    grid.GetLeftAxis()->SetTickIncrement(false, 7);
    grid.WidenRange(0.0005);
    grid.ApplyRangeToLeftAxis();
    EXPECT_EQ(grid.GetLeftAxis()->GetTickIncrement(), 7); // a span of 0.001 or less keeps the axis's step
    grid.WidenRange(-20);
    grid.WidenRange(30);
    grid.ApplyRangeToLeftAxis();
    double low = 0;
    double high = 0;
    grid.GetLeftAxis()->GetMinMax(low, high);
    EXPECT_EQ(low, -20);
    EXPECT_EQ(high, 30);
    // The range now runs from -20 to 30, a span of 50, and the step is a tenth of it.
    EXPECT_EQ(grid.GetLeftAxis()->GetTickIncrement(), 5);
}

} // namespace

/*
 * Exercises a scrolling dialog laid over a fixed 300 x 200 design: its opening size, scroll bars,
 * fonts, copied controls, bottom bar, input handling and modal runs. Controls carry their numeric
 * ids as object names, and the lookups by id are checked against these. Size, font increment and
 * bottom bar are set before OnInitDialog, show or DoModal, which put them into effect. DoModal
 * blocks, so those tests queue a zero timer first, whose code then runs inside the dialog's event
 * loop.
 */
#include "baslet/widgets/scrolldialog.h"

#include "baslet/core/csvdatamanager.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>

namespace {

// A dialog on a 300 x 200 template with an edit, a drop-down list inside a group and an OK button.
class CTestDialog : public CScrollDialog {
public:
    explicit CTestDialog(QWidget* parent = nullptr) : CScrollDialog(620, parent) {
        GetClient()->resize(300, 200);
        auto* edit = new QLineEdit(GetClient());
        edit->setObjectName("2341");
        edit->setGeometry(10, 10, 120, 22);
        auto* group = new QWidget(GetClient());
        group->setGeometry(10, 50, 200, 100);
        auto* combo = new QComboBox(group);
        combo->setObjectName("2238");
        // Relative to the group at 10, 50, so in client coordinates the list stands at 15, 70.
        combo->setGeometry(5, 20, 100, 24);
        combo->addItems({"a", "b", "c"});
        auto* ok = new QPushButton("OK", GetClient());
        ok->setObjectName("1");
        ok->setGeometry(200, 160, 80, 26);
        // Return pressed in the edit clicks the default button, which is how the Enter test sees
        // the key arrive.
        ok->setDefault(true);
        connect(ok, &QPushButton::clicked, this, [this] { ++m_nClicks; });
    }

    bool DoDataExchange(bool save) override {
        // Counts both directions. Loading into the controls succeeds regardless of m_bValid; only
        // saving can be refused.
        ++m_nExchanges;
        return !save || m_bValid;
    }

    int m_nClicks = 0;
    int m_nExchanges = 0;
    bool m_bValid = true;
};

class ScrollDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        // The language table is global, so a font set by one test would otherwise carry over into
        // the next.
        g_language.SetString("Font", "");
        g_language.SetString("FontSize", "");
    }
    int ScrollBarWidth(const QWidget& w) const { return w.style()->pixelMetric(QStyle::PM_ScrollBarExtent); }
};

} // namespace

TEST_F(ScrollDialogTest, InitialSizeRules) {
    struct Case {
        int w, h;
        int addW, addH; // scroll-bar widths added
        int expectW, expectH;
    };
    // A size of 0 keeps the design size, and -1 adds two scroll-bar widths to it on that axis. A
    // size below the design adds two bar widths on the other axis: 250 wide and 0 high gives 250
    // by 200 plus two widths, since the narrow dialog gets a horizontal bar that takes height.
    const Case cases[] = {
        {0, 0, 0, 0, 300, 200},   {400, 250, 0, 0, 400, 250}, {-1, 0, 2, 0, 300, 200},
        {0, -1, 0, 2, 300, 200},  {0, 150, 2, 0, 300, 150},   {250, 0, 0, 2, 250, 200},
        {0, 250, 0, 0, 300, 250}, {-1, -1, 2, 2, 300, 200},
    };
    for (const Case& c : cases) {
        CTestDialog dlg;
        dlg.SetInitSize(c.w, c.h);
        ASSERT_TRUE(dlg.OnInitDialog());
        // Read from the style in use, because the bar width differs between platforms.
        const int sb = ScrollBarWidth(dlg);
        EXPECT_EQ(dlg.size(), QSize(c.expectW + c.addW * sb, c.expectH + c.addH * sb)) << c.w << "," << c.h;
        EXPECT_EQ(dlg.m_rcClient, QRect(0, 0, 300, 200));
        EXPECT_EQ(dlg.m_nExchanges, 1);
    }
}

TEST_F(ScrollDialogTest, ScrollBarsOnlyWhileSmallerThanTheDesign) {
    CTestDialog dlg;
    dlg.m_bResizable = true;
    dlg.SetInitSize(150, 100);
    dlg.show();
    // Lets the layout settle; the visibility of the scroll bars is not final before the pending
    // events have run.
    QApplication::processEvents();
    auto* scroll = dlg.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
    EXPECT_TRUE(dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    dlg.resize(500, 400);
    QApplication::processEvents();
    EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible());

    CTestDialog fixed;
    // Smaller than the design again, but without scrolling no bar may appear. Equal minimum and
    // maximum sizes keep the user from resizing it.
    fixed.m_bScroll = false;
    fixed.SetInitSize(150, 100);
    fixed.show();
    QApplication::processEvents();
    EXPECT_FALSE(fixed.findChild<QScrollArea*>()->verticalScrollBar()->isVisible());
    EXPECT_EQ(fixed.minimumSize(), fixed.maximumSize());
}

TEST_F(ScrollDialogTest, FontFromTheLanguageTablePlusIncrement) {
    g_language.SetString("Font", "Sans Serif");
    g_language.SetString("FontSize", "9");
    CTestDialog dlg;
    // The increment is added to the size from the table, 9 + 2 = 11, for the normal and the bold
    // font alike.
    dlg.m_nFontInc = 2;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItem(2341)->font().pointSize(), 11);
    EXPECT_EQ(dlg.GetDlgItem(2341)->font().family(), "Sans Serif");
    EXPECT_EQ(dlg.GetBoldFont().pointSize(), 11);
    EXPECT_TRUE(dlg.GetBoldFont().bold());
    EXPECT_FALSE(dlg.GetNormalFont().bold());
}

TEST_F(ScrollDialogTest, GetCtrlWndFindsTemplateControlsAndMakesCopiesBelow) {
    CTestDialog dlg;
    dlg.OnInitDialog();
    QRect rect;
    QWidget* combo = dlg.GetCtrlWnd(0, 2238, "COMBOBOX", 0, rect, 110);
    EXPECT_EQ(combo, dlg.GetDlgItem(2238));
    // Client coordinates of the control inside its group, 100 pixels taller, then one step down.
    EXPECT_EQ(rect, QRect(15, 70 + 110, 100, 124));

    // Copy n gets the id plus n times 1000, so 2238 becomes 3238 here and index 2 of 2341 becomes
    // 4341 below. The copy is placed at the rectangle passed in, whose top then moves on by the
    // step, from 180 to 290.
    QWidget* copy = dlg.GetCtrlWnd(1, 2238, "COMBOBOX",
                                   CScrollDialog::WS_VISIBLE | CScrollDialog::CBS_DROPDOWNLIST, rect, 110);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->objectName(), "3238");
    EXPECT_EQ(dlg.GetDlgItem(3238), copy);
    // The 100 extra pixels of the rectangle are not part of the control: 124 gives a height of 24.
    EXPECT_EQ(copy->geometry(), QRect(15, 180, 100, 24));
    EXPECT_EQ(rect.top(), 290);
    EXPECT_FALSE(qobject_cast<QComboBox*>(copy)->isEditable());

    QRect editRect;
    dlg.GetCtrlWnd(0, 2341, "EDIT", 0, editRect, 0);
    EXPECT_EQ(editRect, QRect(10, 10, 120, 22));
    auto* edit = qobject_cast<QLineEdit*>(dlg.GetCtrlWnd(2, 2341, "EDIT", 0, editRect, 30));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->objectName(), "4341");
    EXPECT_TRUE(edit->hasFrame());
    EXPECT_EQ(edit->font(), dlg.GetNormalFont());
    EXPECT_EQ(editRect.top(), 40);

    // Index 0 only looks up, so an id without a control gives null, and so does a copy of a class
    // that cannot be made.
    EXPECT_EQ(dlg.GetCtrlWnd(0, 9999, "EDIT", 0, editRect, 0), nullptr);
    EXPECT_EQ(dlg.GetCtrlWnd(1, 2341, "SysTreeView32", 0, editRect, 0), nullptr);
}

TEST_F(ScrollDialogTest, OkExchangesDataAndRemovesTheBar) {
    CTestDialog dlg;
    auto* bar = new QLabel("bar");
    dlg.SetBottomBar(bar);
    // QPointer turns null when its widget is deleted, which shows that the end of the run removed
    // the bar while the dialog still exists.
    QPointer<QWidget> watch(bar);
    dlg.m_bValid = false;
    QTimer::singleShot(0, &dlg, [&dlg] {
        dlg.OnOK(); // refused by the data exchange: stays open
        EXPECT_TRUE(dlg.isVisible());
        dlg.m_bValid = true;
        dlg.OnOK();
    });
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_TRUE(watch.isNull());

    CTestDialog other;
    // reject is what Qt calls for Escape, so it has to end the run as Cancel does.
    QTimer::singleShot(0, &other, [&other] { other.reject(); });
    EXPECT_EQ(other.DoModal(), CScrollDialog::IDCANCEL);
}

TEST_F(ScrollDialogTest, ADesignLargerThanTheScreenOpensWithinItAndScrolls) {
    for (const bool resizable : {false, true}) {
        CTestDialog dlg;
        // The checks below count on a screen smaller than this in both directions.
        dlg.GetClient()->resize(3000, 2500);
        dlg.m_bResizable = resizable;
        auto* bar = new QPushButton("bar");
        dlg.SetBottomBar(bar);
        ASSERT_TRUE(dlg.OnInitDialog());
        QApplication::processEvents();
        const QRect screen = dlg.screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dlg.frameGeometry())) << resizable;
        EXPECT_TRUE(screen.contains(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
        auto* scroll = dlg.findChild<QScrollArea*>();
        EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
        EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
        EXPECT_EQ(dlg.m_rcClient, QRect(0, 0, 3000, 2500));
    }
}

TEST_F(ScrollDialogTest, BarSpansTheBottomEdge) {
    CTestDialog dlg;
    auto* bar = new QPushButton("bar");
    dlg.SetBottomBar(bar);
    dlg.SetInitSize(400, 300);
    dlg.OnInitDialog();
    QApplication::processEvents();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(bar->width(), dlg.width());
    // QRect::bottom is top + height - 1, hence the - 1.
    EXPECT_EQ(bar->geometry().bottom(), dlg.height() - 1);
    // m_rcWindow follows the design height of 200 plus the bar, not the opening height of 300.
    EXPECT_EQ(dlg.m_rcWindow.height(), 200 + bar->sizeHint().height());
}

TEST_F(ScrollDialogTest, EnterIsDroppedWhenFlagged) {
    for (bool ignore : {false, true}) {
        CTestDialog dlg;
        dlg.m_bIgnoreEnter = ignore;
        dlg.show();
        auto* edit = dlg.GetDlgItem(2341);
        edit->setFocus();
        // A line edit passes Return on to its dialog, where it reaches the default button unless
        // the flag drops it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        EXPECT_EQ(dlg.m_nClicks, ignore ? 0 : 1) << ignore;
    }
}

TEST_F(ScrollDialogTest, WheelOverAClosedListScrollsTheDialog) {
    CTestDialog dlg;
    dlg.m_bResizable = true;
    dlg.SetInitSize(150, 100);
    dlg.show();
    QApplication::processEvents();
    auto* combo = qobject_cast<QComboBox*>(dlg.GetDlgItem(2238));
    auto* bar = dlg.findChild<QScrollArea*>()->verticalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    // A delta of -120 is one notch down, which would normally move a closed list from entry 0 to
    // 1. The index must stay and the dialog scroll instead.
    QWheelEvent wheel(QPointF(5, 5), combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(bar->value(), 0);
}

TEST_F(ScrollDialogTest, EndingDeletesOwnControlsAndTheNextRunInitialisesAgain) {
    CTestDialog dlg;
    QPointer<QWidget> copy;
    QTimer::singleShot(0, &dlg, [&] {
        QRect rect;
        // Fetching the original first moves rect 30 pixels down, so the copy lands below it.
        dlg.GetCtrlWnd(0, 2341, "EDIT", 0, rect, 30);
        copy = dlg.GetCtrlWnd(1, 2341, "EDIT", CScrollDialog::WS_VISIBLE, rect, 30);
        dlg.OnCancel();
    });
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_TRUE(copy.isNull());
    EXPECT_NE(dlg.GetDlgItem(2341), nullptr); // the template's own controls stay
    // One load when the run began; Cancel saves nothing.
    EXPECT_EQ(dlg.m_nExchanges, 1);

    QTimer::singleShot(0, &dlg, [&dlg] { dlg.OnOK(); });
    EXPECT_EQ(dlg.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(dlg.m_nExchanges, 3); // into the controls again, then out of them
}

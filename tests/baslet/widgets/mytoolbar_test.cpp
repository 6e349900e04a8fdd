/*
 * Drives a tool bar and a list control as a user would and checks the texts they show and the
 * order of their signals. The tool bar tests swap three prompts into the global language table and
 * put the old table back afterwards; tips, status texts and button texts are all cut from those
 * prompts. Pending edit box text has to be committed before a button acts or a menu opens. The
 * list tests cover when a cell text counts as clipped and check that the computed column width
 * leaves none clipped.
 */
#include "baslet/widgets/mytoolbar.h"
#include "baslet/widgets/tiplistctrl.h"

#include "baslet/core/csvdatamanager.h"

#include "widgettest.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QPixmap>
#include <QSignalSpy>
#include <QTableWidgetItem>
#include <QTest>
#include <QToolButton>

namespace {

// Prompts of three commands: a text with a line break, one with the two characters backslash n, one without.
class ToolBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        // Keeps the whole table aside before the first change. TearDown puts it back, so other
        // tests in the same program don't see these prompts.
        m_saved.SetStringRes(g_language);
        g_language.SetString(u"k1"_qs, u"Opens a project\nOpen"_qs);
        g_language.SetString(u"k2"_qs, u"Saves it\\nSa&ve"_qs);
        g_language.SetString(u"k3"_qs, u"Both"_qs);
        // Prompts are reached in two steps: the command number gives a key, and the key gives the
        // text in the language table. For example 101 leads to "k1" and on to "Opens a
        // project\nOpen". Other numbers give an empty string.
        CCsvDataManager::SetStringResourceSource([](unsigned id) {
            return id == 101 ? u"k1"_qs : id == 102 ? u"k2"_qs : id == 103 ? u"k3"_qs : QString();
        });
    }
    void TearDown() override {
        // The source is a global hook as well, so it is taken out before the table is restored.
        CCsvDataManager::SetStringResourceSource(nullptr);
        g_language.SetStringRes(m_saved);
    }

    // The bar learns an action's command number from its object name, so that name must be the
    // plain decimal number. The parent owns the action.
    static QAction* Command(int id, QObject* parent, const QString& text = QString()) {
        auto* action = new QAction(text, parent);
        action->setObjectName(QString::number(id));
        return action;
    }

    CCsvDataManager m_saved;
};

TEST_F(ToolBarTest, TipsAndDescriptionsAreThePromptsPartsAroundItsLineBreak) {
    // The part before the break is the description, the part after it the tip, with ampersands
    // removed: "Saves it\\nSa&ve" gives "Saves it" and "Save". A prompt without a break serves as
    // both, and 0 and -1 have no prompt.
    const struct {
        int command;
        const char* tip;
        const char* description;
    } cases[] = {{101, "Open", "Opens a project"},
                 {102, "Save", "Saves it"},
                 {103, "Both", "Both"},
                 {0, "", ""},
                 {-1, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(CMyToolBar::ToolTipText(c.command), QString::fromUtf8(c.tip)) << c.command;
        if (c.command != -1) {
            EXPECT_EQ(CMyToolBar::DescriptionText(c.command), QString::fromUtf8(c.description)) << c.command;
        }
    }

    CMyToolBar bar(128, u"bar"_qs);
    QAction* open = Command(101, &bar);
    // The shortcut is set before AddCommand, which builds the tip from it: "Open" becomes "Open
    // (Ctrl+O)".
    open->setShortcut(QKeySequence(u"Ctrl+O"_qs));
    bar.AddCommand(open);
    EXPECT_EQ(open->toolTip(), u"Open (Ctrl+O)"_qs);
    EXPECT_EQ(open->statusTip(), u"Opens a project"_qs);
    EXPECT_EQ(open->text(), u"Open"_qs) << "a button without text takes the tip as its text";
    QAction* save = Command(102, &bar, u"&Keep"_qs);
    bar.AddCommand(save);
    EXPECT_EQ(save->text(), u"&Keep"_qs) << "a text of its own stays";
    QAction* own = Command(-1, &bar, u"&Mine"_qs);
    bar.AddCommand(own);
    EXPECT_EQ(own->toolTip(), u"Mine"_qs) << "no command id: its own text without ampersands";
    EXPECT_EQ(own->statusTip(), QString());
}

// Counts the context menus that reach the window.
class MenuWindow : public QMainWindow {
public:
    int m_nMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++m_nMenus;
        // Accepting the event ends its way up the parents, so each menu is counted once.
        event->accept();
    }
};

TEST_F(ToolBarTest, AClickOnTheBarOrItsMenuCommitsTheFocusedEditBoxFirst) {
    MenuWindow window;
    auto* bar = new CMyToolBar(200, u"bar"_qs, &window);
    window.addToolBar(bar);
    auto* box = new CMyToolBarEditBoxButton(300, 60, bar);
    bar->addAction(box);
    QAction* plain = Command(103, bar);
    bar->AddCommand(plain);
    QStringList events;
    QObject::connect(box, &CMyToolBarEditBoxButton::committed,
                     [&](const QString& text) { events << u"commit "_qs + text; });
    QObject::connect(plain, &QAction::triggered, [&] { events << u"button"_qs; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The edit control is created when its action is added to the bar, and is found by the
    // button's number as its object name.
    auto* edit = bar->findChild<CMyToolBarEditCtrl*>(u"300"_qs);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    QTest::keyClicks(edit, u"250"_qs);
    EXPECT_EQ(box->GetText(), u"250"_qs);

    // The press goes to the tool button, not to the bar itself, yet the text has to be committed
    // before the action triggers on release. The order in the list proves this.
    QTest::mouseClick(bar->widgetForAction(plain), Qt::LeftButton);
    EXPECT_EQ(events, QStringList({u"commit 250"_qs, u"button"_qs})) << "a press on a button reaches the bar";
    events.clear();
    edit->setFocus();
    // Two pixels from the right edge is bare bar beyond the buttons, so this click commits the
    // text without triggering anything.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 2, bar->height() / 2));
    EXPECT_EQ(events, QStringList({u"commit 250"_qs}));

    // Enter and Escape commit and keep the focus.
    events.clear();
    QTest::keyClick(edit, Qt::Key_Escape);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(events, QStringList({u"commit 250"_qs, u"commit 250"_qs}));

    // The context menu commits too, and reaches the window only while allowed.
    for (const bool allowed : {true, false}) {
        bar->SetContextMenuAllowed(allowed);
        events.clear();
        edit->setFocus();
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(2, 2), bar->mapToGlobal(QPoint(2, 2)));
        // Sent to the bar, the event goes on to the window only if the bar leaves it unaccepted.
        // The allowed round runs first and raises the count to 1; the second round must leave it
        // there.
        QApplication::sendEvent(bar, &menu);
        EXPECT_EQ(events, QStringList({u"commit 250"_qs})) << allowed;
        EXPECT_EQ(window.m_nMenus, 1) << allowed << ": only the allowed menu reaches the window";
    }
}

TEST(TipListCtrlTest, OnlyClippedTextsGetATip) {
    widgettest::EnsureApp();
    // The cases sit on both sides of the limit for a column of 100: without a picture 88 fits and
    // 89 is clipped. A 16 pixel picture lowers the limit to 74, that is by 14, not by the full 16.
    const struct {
        int text, column, image;
        bool clipped;
    } cases[] = {{88, 100, 0, false}, {89, 100, 0, true}, {75, 100, 16, true}, {74, 100, 16, false}};
    for (const auto& c : cases)
        EXPECT_EQ(CTipListCtrl::IsClipped(c.text, c.column, c.image), c.clipped) << c.text << " " << c.image;

    CTipListCtrl list(1, 1);
    list.setColumnWidth(0, 100);
    // Sixty wide letters cannot fit into 100 pixels, so this text is sure to be clipped.
    const QString longText(60, u'W');
    list.setItem(0, 0, new QTableWidgetItem(longText));
    list.resize(300, 100);
    list.show();
    // The item's rectangle is in viewport coordinates, so the mouse move goes to the viewport too.
    const QPoint cell = list.visualItemRect(list.item(0, 0)).center();
    QTest::mouseMove(list.viewport(), cell);
    EXPECT_EQ(list.GetTipText(), QString()) << "no tips before they are enabled";
    list.EnableCellTips();
    EXPECT_EQ(list.TipTextAt(cell), longText);
    // The tip follows the cell's present text: once it is short enough, the same point gives none.
    list.item(0, 0)->setText(u"ok"_qs);
    EXPECT_EQ(list.TipTextAt(cell), QString());
}

// At the width ColumnFitWidth gives, the heading and every cell text of the column show whole, by the
// font's measure and without a tip, in the cell's own font and beside its picture; hidden rows do not count.
TEST(TipListCtrlTest, AColumnAtItsFitWidthShowsEveryTextWhole) {
    widgettest::EnsureApp();
    CTipListCtrl list(4, 2);
    list.EnableCellTips();
    list.setShowGrid(true);
    list.setIconSize(QSize(20, 20));
    list.setHorizontalHeaderLabels({u"A heading wider than its cells"_qs, u"B"_qs});
    list.setItem(0, 0, new QTableWidgetItem(u"short"_qs));
    QPixmap picture(20, 20);
    picture.fill(Qt::green);
    list.setItem(0, 1, new QTableWidgetItem(QIcon(picture), u"0~1111111111111111"_qs));
    // Bold and four points larger than the list's font, this text needs more room than the list's
    // own metrics would say.
    auto* bold = new QTableWidgetItem(u"-100000~100000 WWW"_qs);
    QFont font = list.font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 4);
    bold->setFont(font);
    list.setItem(1, 1, bold);
    list.setItem(2, 1, new QTableWidgetItem(u"00000000~FFFFFFFF"_qs));
    // By far the widest text of column 1, but its row is hidden. If it counted, the column would
    // be at least as wide as these 200 letters, which the check below rules out.
    list.setItem(3, 1, new QTableWidgetItem(QString(200, u'W')));
    list.setRowHidden(3, true);
    list.resize(1200, 300);
    list.show();
    for (int c = 0; c < 2; ++c)
        list.setColumnWidth(c, list.ColumnFitWidth(c));
    // In column 0 the heading is longer than "short", its one cell text, so the heading has to set
    // the width.
    EXPECT_GE(list.columnWidth(0),
              list.horizontalHeader()->fontMetrics().horizontalAdvance(list.horizontalHeaderItem(0)->text()));
    EXPECT_LT(list.columnWidth(1), list.fontMetrics().horizontalAdvance(QString(200, u'W')));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c)
            if (const QTableWidgetItem* item = list.item(r, c)) {
                // A picture takes 20 pixels, the icon size set above, and the text needs its room
                // beside it.
                const int image = item->icon().isNull() ? 0 : 20;
                EXPECT_GE(list.columnWidth(c),
                          QFontMetrics(item->font()).horizontalAdvance(item->text()) + image)
                    << item->text().toStdString();
                EXPECT_EQ(list.TipTextAt(list.visualItemRect(item).center()), QString())
                    << item->text().toStdString();
            }
}

} // namespace

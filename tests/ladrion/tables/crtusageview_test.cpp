// The element usage window over a real project (MR918): the map of each register kind, the marks of the
// used elements, the uses of a clicked cell in the pane below and the go-to box.

#include "crossrefproject.h"

#include "ladrion/tables/crossreftblview.h"
#include "ladrion/tables/crtusageview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

// Opens the usage window on a small project built before each test: a ladder and an IL program
// that share X17 and M25, plus the global symbol Level for D100. SetUp fetches the map and the
// pane, the helpers switch tabs, click cells and press Return in the go-to box, and PaneElements
// reads back what the pane then lists. Row 0 and column 0 of the map hold headers, so an element's
// cell is one further in each direction than its number suggests.
class CRTUsageViewTest : public CrossRefProject {
protected:
    void SetUp() override {
        CrossRefProject::SetUp();
        // Nothing else in the project touches D100, so its mark on the D tab can come only from
        // resolving this symbol.
        theApp.GetDataCenter()->GetGVTList()->Add(std::make_unique<CGVTItem>("Level", "D100"));
        AddLadder(u"Tank"_qs, [](CLDData& ladder) {
            Put(ladder, CLDElement::ContactOn, u"X17"_qs, 0, 0);
            Put(ladder, CLDElement::ContactOn, u"Level"_qs, 1, 0);
            Put(ladder, CLDElement::Coil, u"M25"_qs, 1, 9);
        });
        AddText(FILE_TYPE_IL, u"Dose"_qs, u"LD X17\nOUT M25\n"_qs);
        // Both OpenTable calls name the same table type and differ only in the view class, because
        // the map and the list below it belong to one window.
        view = OpenTable<CCRTUsageView>(FILE_TYPE_ELEM_USAGE);
        ASSERT_NE(view, nullptr);
        pane = OpenTable<CCrossRefTblView>(FILE_TYPE_ELEM_USAGE);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->IsUsagePane());
    }
    CVSFlexGrid& Grid() const { return *view->GetGrid(); }
    // Picks the tab by its text. With no match the current tab stays and the check below fails,
    // which ends only this helper and not the calling test.
    void ShowTab(const QString& letters) {
        QTabBar* tabs = view->GetTabCtrl();
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabText(i) == letters)
                tabs->setCurrentIndex(i);
        }
        ASSERT_EQ(view->GetRegister(), letters);
    }
    void ClickCell(int row, int col) {
        // Pending events run first so that the click is aimed at the final layout. visualRect is
        // in viewport coordinates, hence the click on the viewport.
        QCoreApplication::processEvents();
        QTest::mouseClick(Grid().viewport(), Qt::LeftButton, {},
                          Grid().visualRect(Grid().GetModel()->index(row, col)).center());
    }
    void Goto(const QString& text) {
        view->GetGotoEdit()->setText(text);
        QTest::keyClick(view->GetGotoEdit(), Qt::Key_Return);
    }
    QStringList PaneElements() const {
        QStringList names;
        // Row 0 is the header, so a pane without uses gives an empty list.
        for (int row = 1; row < pane->GetGrid()->Rows(); ++row)
            names << pane->GetGrid()->TextMatrix(row, CCrossRefTblView::COL_ELEMENT);
        return names;
    }
    static QString Mark() { return g_language.GetString(u"210372"_qs); }

    CCRTUsageView* view = nullptr;
    CCrossRefTblView* pane = nullptr;
};

TEST_F(CRTUsageViewTest, KindsRowsAndMarks) {
    QStringList tabs;
    for (int i = 0; i < view->GetTabCtrl()->count(); ++i)
        tabs << view->GetTabCtrl()->tabText(i);
    // Only the first ten tabs are compared, so others may follow them.
    EXPECT_EQ(tabs.mid(0, 10), (QStringList{"X", "Y", "M", "S", "T", "C", "D", "Z", "SM", "SD"}));
    EXPECT_EQ(view->GetRegister(), u"X"_qs);
    // One header column and eight octal digits, +0 to +7.
    EXPECT_EQ(Grid().Cols(), 9);
    EXPECT_EQ(Grid().TextMatrix(0, 8), u"+7"_qs);
    EXPECT_EQ(Grid().TextMatrix(2, 0), u"X10"_qs) << "X rows count in octal";
    // X0 starts row 1 and X10 row 2; the digit 7 lies in column 1 + 7 = 8.
    EXPECT_EQ(Grid().TextMatrix(2, 8), Mark()) << "X17 is used";
    EXPECT_EQ(view->GetCellElement(2, 8), u"X17"_qs);
    EXPECT_EQ(view->GetCellElement(2, 7), QString()) << "a free element names nothing";

    ShowTab(u"M"_qs);
    EXPECT_EQ(Grid().Cols(), 11) << "the header is rebuilt for ten elements a row";
    // M counts in tens: M25 is in row 1 + 2 = 3 and column 1 + 5 = 6.
    EXPECT_EQ(Grid().TextMatrix(3, 6), Mark());
    ShowTab(u"D"_qs);
    EXPECT_EQ(Grid().Cols(), 11);
    EXPECT_EQ(Grid().TextMatrix(11, 1), Mark()) << "the global symbol Level stands for D100";
}

TEST_F(CRTUsageViewTest, AClickedCellListsItsUsesBelow) {
    ClickCell(2, 8);
    EXPECT_EQ(PaneElements(), (QStringList{"X17", "X17"})) << "the ladder's contact and the IL line";
    ClickCell(2, 7);
    EXPECT_EQ(PaneElements(), QStringList{}) << "a free element empties the pane";

    ShowTab(u"D"_qs);
    ClickCell(11, 1);
    EXPECT_EQ(PaneElements(), QStringList{"Level"}) << "the uses of D100 under its symbol";
}

TEST_F(CRTUsageViewTest, SortingThePaneLeavesTheProjectsCrossReference) {
    ClickCell(2, 8);
    QStringList before;
    // The file name tells the two X17 entries apart, so a swap of them would show in the
    // comparison.
    for (const CCrossRefInfo* info : *theApp.GetDataCenter()->GetCrossRefData()->GetCrossRefArray())
        before << info->GetElemName() + u'@' + info->GetFileName();
    pane->SortByColumn(CCrossRefTblView::COL_FILE);
    QStringList after;
    for (const CCrossRefInfo* info : *theApp.GetDataCenter()->GetCrossRefData()->GetCrossRefArray())
        after << info->GetElemName() + u'@' + info->GetFileName();
    EXPECT_EQ(after, before);
    EXPECT_EQ(PaneElements().size(), 2);
}

TEST_F(CRTUsageViewTest, GoToAnElementNumber) {
    // The blanks around the number are accepted.
    Goto(u" 17 "_qs);
    EXPECT_EQ(Grid().Row(), 2);
    EXPECT_EQ(Grid().Col(), 8) << "X17 is column +7 of row X10";
    EXPECT_EQ(PaneElements().size(), 2);

    const struct {
        const char* text;
        // 18 has a digit that octal lacks, 1a and -1 are no plain numbers and share a key, and
        // 77777 has valid digits but is refused with a key of its own.
        const char* key;
    } refused[] = {{"18", "210561"}, {"1a", "210560"}, {"-1", "210560"}, {"77777", "210237"}};
    for (const auto& r : refused) {
        // The answer is queued first because the box opens while Goto is still running.
        Dialogs().ExpectBox(platform::IDOK);
        Goto(QString::fromLatin1(r.text));
        ASSERT_FALSE(Dialogs().Keys().isEmpty());
        EXPECT_EQ(Dialogs().Keys().last(), QString::fromLatin1(r.key)) << r.text;
        EXPECT_EQ(Grid().Row(), 2) << "nothing else changes";
    }

    ShowTab(u"M"_qs);
    Goto(u"25"_qs);
    // Here the same box reads decimal: 25 goes to row M20, column +5.
    EXPECT_EQ(Grid().TextMatrix(Grid().Row(), 0), u"M20"_qs);
    EXPECT_EQ(Grid().Col(), 6);
    Goto(QString());
    EXPECT_EQ(Grid().Row(), 1);
    EXPECT_EQ(Grid().Col(), 1) << "an empty text goes to the first element";
}

} // namespace

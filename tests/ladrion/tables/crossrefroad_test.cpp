// The road a person takes: the cross reference opened by the project tree's Open command, sorted by a header
// click, a use opened by a double click in the ladder editor with its cell current, and the element usage
// map with the used elements marked.

#include "crossrefproject.h"
#include "widgetdriver.h"

#include "ladrion/ladder/ldview.h"
#include "ladrion/shell/frameids.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/tables/crossreftblview.h"
#include "ladrion/tables/crtusageview.h"
#include "ladrion/workspace/treemenus.h"
#include "ladrion/workspace/workspacebar.h"
#include "ladrion/workspace/workspacetree.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/ladder/lddata.h"
#include "baslet/widgets/flexgrid.h"
#include "baslet/widgets/flexgridmodel.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QTest>

namespace {

class CrossRefRoadTest : public CrossRefProject {
protected:
    // OpenFromTree looks up the tree in its pane, which exists only if the panes were registered
    // before the IDE started.
    bool WithWorkspacePanes() const override { return true; }

    // Opens the tree item with the tree's Open command, as its menu does.
    static void OpenFromTree(CWorkSpaceTreeCtrl::Category category) {
        // A failed ASSERT leaves only this helper, not the calling test. The test therefore checks
        // the active view itself after each call.
        QDockWidget* pane = theApp.GetMainFrame()->GetPane(frameid::kProjectTreePane);
        ASSERT_NE(pane, nullptr);
        CWorkSpaceTreeCtrl* tree = qobject_cast<CWorkspaceBar*>(pane->widget())->GetTree();
        QTreeWidgetItem* item = tree->GetCategoryItem(category);
        ASSERT_NE(item, nullptr);
        tree->setCurrentItem(item);
        ASSERT_TRUE(tree->RunCommand(treecmd::kOpen));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The point is in viewport coordinates, as the mouse functions expect. Row 0 of the model is
    // the header, so a header click uses row 0.
    static QPoint CellCentre(CVSFlexGrid& grid, int row, int col) {
        return grid.visualRect(grid.GetModel()->index(row, col)).center();
    }
};

// The steps build on each other: the table has to be active for the header click, the sort puts
// the ladder unit on row 1, and the double click relies on that row.
TEST_F(CrossRefRoadTest, OpenSortAndGoToAUseThenSeeTheUsageMap) {
    AddLadder(u"Alarm"_qs, [](CLDData& ladder) { Put(ladder, CLDElement::ContactOn, u"X10"_qs, 3, 2); });
    AddText(FILE_TYPE_IL, u"Dose"_qs, u"LD X10\nMOV D0 D20 // copy\n"_qs);
    AddText(FILE_TYPE_IL, u"Blend"_qs, u"OUT Y3\n"_qs);
    // The window has to be shown so that the grid is laid out and its cells have places to click
    // on.
    theApp.GetMainFrame()->show();

    OpenFromTree(CWorkSpaceTreeCtrl::CROSS_REF);
    auto* table = qobject_cast<CCrossRefTblView*>(GetDocManager().GetActiveView());
    ASSERT_NE(table, nullptr) << "the cross reference is the active window";
    CVSFlexGrid& grid = *table->GetGrid();
    // The three units together name five uses (X10 twice, D0, D20 and Y3), and the header takes
    // one more row.
    ASSERT_GT(grid.Rows(), 4);
    SaveFramePicture("LADRION_CROSSREF_PICTURE", 1200, 700);

    // Lets pending layout work finish before cell positions are computed. Otherwise the click
    // could land beside the intended header.
    QCoreApplication::processEvents();
    // The first sort of a fresh table runs ascending, so Alarm comes ahead of Blend and Dose.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(grid, 0, CCrossRefTblView::COL_FILE));
    EXPECT_EQ(grid.TextMatrix(1, CCrossRefTblView::COL_FILE), u"Alarm.LD"_qs) << "sorted by program";
    EXPECT_EQ(grid.TextMatrix(1, CCrossRefTblView::COL_ELEMENT), u"X10"_qs);

    // The sort has moved the rows, so this also shows that a row still leads to its own use. The
    // same element X10 occurs in Dose too, and opening that unit would fail the ladder check
    // below.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       CellCentre(grid, 1, CCrossRefTblView::COL_ELEMENT));
    auto* ladder = qobject_cast<CLDView*>(GetDocManager().GetActiveView());
    ASSERT_NE(ladder, nullptr) << "the ladder unit of row 1 opened";
    EXPECT_EQ(ladder->GetCursor().nRow, 3);
    EXPECT_EQ(ladder->GetCursor().nCol, 2) << "the use's cell is current";

    // Opening the second table makes it the active view in place of the ladder. It starts on the
    // register X without any choice being made.
    OpenFromTree(CWorkSpaceTreeCtrl::ELEM_USAGE);
    auto* usage = qobject_cast<CCRTUsageView*>(GetDocManager().GetActiveView());
    ASSERT_NE(usage, nullptr);
    EXPECT_EQ(usage->GetRegister(), u"X"_qs);
    // Row 2, column 1 is the cell of X10. Its right neighbour is used by no unit and must stay
    // empty, so the mark is shown to be set for one element and not for the whole row.
    EXPECT_EQ(usage->GetGrid()->TextMatrix(2, 1), g_language.GetString(u"210372"_qs)) << "X10 is marked used";
    EXPECT_EQ(usage->GetGrid()->TextMatrix(2, 2), QString());
    QTest::mouseClick(usage->GetGrid()->viewport(), Qt::LeftButton, {}, CellCentre(*usage->GetGrid(), 2, 1));
    SaveFramePicture("LADRION_USAGE_PICTURE", 1200, 700);
}

} // namespace

// The grid's outline, sorting and range looks.
#include "baslet/widgets/flexgrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgridmodel.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

class FlexGridOutlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        g_language.SetString("Font", "");
        grid.resize(400, 300);
        grid.SetColumnHeaders("#|Name|Value");
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
    }
    // Entry i goes to row i + 1, since row 0 is the header: the first pair fills row 1, and
    // SetRows needs one row more than there are entries. The number in each pair is the outline
    // level, and every row is marked as a subtotal so that it can act as a node.
    void Fill(const std::vector<std::pair<QString, int>>& rows) {
        grid.SetRows(int(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            const int row = int(i) + 1;
            grid.SetTextMatrix(row, 1, rows[i].first);
            grid.SetRowOutlineLevel(row, rows[i].second);
            grid.SetIsSubtotal(row, true);
        }
    }
    // Gives the numbers of the visible rows, leaving out header row 0. Hidden rows keep their
    // numbers, so a fold shows up as a gap in the list.
    std::vector<int> Shown() const {
        std::vector<int> rows;
        for (int row = 1; row < grid.Rows(); ++row) {
            if (!grid.RowHidden(row)) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    QStringList Column(int col) const {
        QStringList texts;
        for (int row = 1; row < grid.Rows(); ++row) {
            texts << grid.TextMatrix(row, col);
        }
        return texts;
    }

    CVSFlexGrid grid;
};

// Levels by row are 0, 1, 2, 1, 0, 1. A fold hides the rows below its node until one of the same
// or a lower level comes: folding row 2 hides only row 3, and folding row 1 hides rows 2 to 4 and
// stops at row 5.
TEST_F(FlexGridOutlineTest, FoldingHidesDeeperRowsAndKeepsRowNumbers) {
    Fill({{"a", 0}, {"a.x", 1}, {"a.x.0", 2}, {"a.y", 1}, {"b", 0}, {"b.x", 1}});
    grid.SetIsCollapsed(2, CVSFlexGrid::OutlineCollapsed);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 4, 5, 6}));
    grid.SetIsCollapsed(1, CVSFlexGrid::OutlineCollapsed);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5, 6}));
    // Unfolding the outer node keeps the inner one folded.
    grid.SetIsCollapsed(1, CVSFlexGrid::OutlineExpanded);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 2, 4, 5, 6}));
    // The state is read back as a number; 2 is the folded state, also for a node whose parent was
    // folded and opened meanwhile.
    EXPECT_EQ(grid.IsCollapsed(2), 2);
    EXPECT_EQ(grid.TextMatrix(3, 1), "a.x.0");

    grid.SetIsCollapsed(2, CVSFlexGrid::OutlineExpanded);
    // Folds both level 0 nodes at once, rows 1 and 5, which hides 2 to 4 and 6.
    grid.CollapseLevel(0);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5}));
    // A row the caller hides stays hidden when its node unfolds.
    grid.SetRowHidden(6, true);
    grid.SetIsCollapsed(5, CVSFlexGrid::OutlineExpanded);
    EXPECT_EQ(Shown(), (std::vector<int>{1, 5}));
}

TEST_F(FlexGridOutlineTest, ClickOnTheFoldBoxTogglesAndReports) {
    Fill({{"a", 0}, {"a.x", 1}, {"b", 0}});
    // The fold box is drawn and clicked in the outline column, so the click below has to aim at
    // column 1.
    grid.SetOutlineCol(1);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    std::vector<std::pair<int, int>> reports;
    QObject::connect(&grid, &CVSFlexGrid::AfterCollapse, &grid,
                     [&](int row, int state) { reports.emplace_back(row, state); });
    const QRect cell = grid.visualRect(grid.GetModel()->index(1, 1));
    // Six pixels in from the cell's left edge lies on the box of a level 0 row. A deeper level or
    // another box size would need another offset.
    const QPoint box(cell.left() + 6, cell.center().y());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(grid.RowHidden(2));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    EXPECT_FALSE(grid.RowHidden(2));
    // Each click reports the row and its new state: 2 when row 1 folds, 0 when it unfolds.
    EXPECT_EQ(reports, (std::vector<std::pair<int, int>>{{1, 2}, {1, 0}}));
    // A node without deeper rows below has no box: the click only selects.
    const QRect leaf = grid.visualRect(grid.GetModel()->index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(leaf.left() + 6, leaf.center().y()));
    EXPECT_EQ(reports.size(), 2u);
    EXPECT_EQ(grid.Row(), 3);
}

TEST_F(FlexGridOutlineTest, GenericSortOrdersNumbersByValueAndTextWithoutCase) {
    Fill({{"b", 0}, {"10", 0}, {"A", 0}, {"9", 0}, {"a", 0}});
    grid.SetTextMatrix(3, 2, "first A");
    grid.SetIsSelected(3, true);
    // Sort works on the selected range, so the selection has to cover all five data rows, and
    // column 1 supplies the keys.
    grid.Select(1, 1, 5, 1);
    grid.Sort(CVSFlexGrid::SortGenericAscending);
    EXPECT_EQ(Column(1), (QStringList{"9", "10", "A", "a", "b"})); // stable: A before a
    EXPECT_EQ(grid.TextMatrix(3, 2), "first A");                   // whole rows move
    EXPECT_TRUE(grid.IsSelected(3));
    grid.Sort(CVSFlexGrid::SortGenericDescending);
    // Equal keys keep their order in this direction too, so "A" still precedes "a". Simply
    // reversing the ascending result would swap them.
    EXPECT_EQ(Column(1), (QStringList{"b", "A", "a", "10", "9"}));
}

TEST_F(FlexGridOutlineTest, CustomSortAsksTheCompareForRowsAsTheyWere) {
    Fill({{"x3", 0}, {"x1", 0}, {"x2", 0}, {"last", 0}});
    // Row 4 is left out of the selection. "last" would sort before "x1", so its staying at the
    // bottom shows that the sort keeps to the selected rows.
    grid.Select(1, 1, 3, 2);
    // The compare gets row numbers, not texts, and reads the grid while the sort runs. That works
    // only if all rows stay in place until the order is settled.
    grid.Sort(CVSFlexGrid::SortCustom, [this](int a, int b) {
        return grid.TextMatrix(a, 1).compare(grid.TextMatrix(b, 1)); // rows do not move while it runs
    });
    EXPECT_EQ(Column(1), (QStringList{"x1", "x2", "x3", "last"}));
    grid.Select(1, 1, 3, 2);
    grid.Sort(CVSFlexGrid::SortCustom); // no compare: nothing
    EXPECT_EQ(Column(1), (QStringList{"x1", "x2", "x3", "last"}));
}

TEST_F(FlexGridOutlineTest, RangeLooksByCodeAndColour) {
    grid.SetRows(4);
    // The corners may come in either order: row 3, column 2 to row 1, column 0 covers the same
    // cells as the reverse, with (2, 1) among them. Code 1 means left and centred vertically, code
    // 2 left and bottom.
    grid.SetRangeAlignment(3, 2, 1, 0, 1);
    EXPECT_EQ(grid.CellAlignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);
    grid.SetRangeAlignment(1, 0, 1, 2, 2);
    EXPECT_EQ(grid.CellAlignment(1, 2), Qt::AlignLeft | Qt::AlignBottom);
    grid.SetRangeAlignment(1, 0, 1, 2, 9); // no such code
    EXPECT_EQ(grid.CellAlignment(1, 2), Qt::AlignLeft | Qt::AlignBottom);

    grid.SetRangeBackColor(1, 1, 2, 2, Qt::yellow);
    grid.SetRangeForeColor(1, 1, 2, 2, QColor(125, 0, 0));
    grid.SetRangeFontSize(2, 2, 2, 2, 14);
    EXPECT_EQ(grid.CellBackColor(2, 2), QColor(Qt::yellow));
    EXPECT_FALSE(grid.CellBackColor(3, 2).isValid());
    EXPECT_EQ(grid.CellForeColor(1, 1), QColor(125, 0, 0));
    EXPECT_EQ(grid.GetModel()->index(2, 2).data(Qt::FontRole).value<QFont>().pointSize(), 14);
    // Cell (1, 2) lies outside the font range and hands out no font at all, so the view's own font
    // applies there.
    EXPECT_FALSE(grid.GetModel()->index(1, 2).data(Qt::FontRole).isValid());

    QPixmap gear(8, 8);
    gear.fill(Qt::red);
    grid.SetCellPicture(1, 2, gear);
    grid.SetCellPictureAlignment(1, 2, Qt::AlignCenter);
    EXPECT_FALSE(grid.GetModel()->index(1, 2).data(Qt::DecorationRole).isNull());
    EXPECT_EQ(grid.CellPictureAlignment(1, 2), Qt::AlignCenter);
}

} // namespace

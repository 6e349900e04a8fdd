// Per-cell looks of the grid and its boolean cells, as the library dialogs use them.
#include "baslet/widgets/flexgrid.h"

#include "baslet/widgets/flexgridmodel.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QStyleOptionViewItem>
#include <QTest>

namespace {

// The tick is tested through real clicks on a shown grid, because the box is found by its place on
// screen. Row 1 gets a check box and row 2 does not, so each check has a plain cell beside it for
// contrast.
TEST(FlexGridCellsTest, BooleanCellsTickWithAClickAndNeverOpenTheEditor) {
    widgettest::EnsureApp();
    CVSFlexGrid grid;
    grid.resize(400, 200);
    grid.SetRows(3);
    grid.SetColumnHeaders(QStringLiteral("A|B"));
    grid.SetFixedRows(1);
    grid.SetEditable(CVSFlexGrid::EditKbdMouse);
    // Setting a cell to cleared is what gives it a box: (1, 0) becomes checkable though its value
    // is false. Both cells read false afterwards, and only the model's flags tell them apart.
    grid.SetCellChecked(1, 0, false);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

    EXPECT_FALSE(grid.CellChecked(1, 0));
    EXPECT_FALSE(grid.CellChecked(2, 0)) << "a cell without a check box reads cleared";
    const QModelIndex cell = grid.GetModel()->index(1, 0);
    EXPECT_TRUE(grid.GetModel()->flags(cell) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(grid.GetModel()->flags(cell) & Qt::ItemIsEditable);
    EXPECT_FALSE(grid.GetModel()->flags(grid.GetModel()->index(2, 0)) & Qt::ItemIsUserCheckable);

    // The box sits at the cell's left; a click there ticks it, another clears it.
    QStyleOptionViewItem option;
    // The style is asked where it puts the indicator, so the click hits the box under whichever
    // style runs. The HasCheckIndicator feature must be set first, or the style lays out the item
    // without one.
    option.initFrom(&grid);
    option.rect = grid.visualRect(cell);
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = grid.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &grid);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_TRUE(grid.CellChecked(1, 0));
    // The grid allows editing by mouse, so it is the boolean cell that keeps the editor shut.
    EXPECT_FALSE(grid.IsEditing());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_FALSE(grid.CellChecked(1, 0));
}

TEST(FlexGridCellsTest, ForeColourAndUnderlineArePerCell) {
    widgettest::EnsureApp();
    CVSFlexGrid grid;
    grid.SetRows(2);
    grid.SetCols(2);
    grid.SetCellForeColor(1, 1, QColor(125, 0, 0));
    grid.SetCellFontUnderline(1, 1, true);
    EXPECT_EQ(grid.CellForeColor(1, 1), QColor(125, 0, 0));
    EXPECT_TRUE(grid.CellFontUnderline(1, 1));
    // A cell without a colour of its own answers an invalid QColor, not black.
    EXPECT_FALSE(grid.CellForeColor(1, 0).isValid());
    EXPECT_FALSE(grid.CellFontUnderline(1, 0));
    const QModelIndex cell = grid.GetModel()->index(1, 1);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(125, 0, 0));
    EXPECT_TRUE(cell.data(CFlexGridModel::UnderlineRole).toBool());
    grid.SetCellFontUnderline(1, 1, false);
    EXPECT_FALSE(grid.CellFontUnderline(1, 1));
    // Out of range cells answer nothing and take nothing.
    grid.SetCellChecked(5, 5, true);
    EXPECT_FALSE(grid.CellChecked(5, 5));
}

} // namespace

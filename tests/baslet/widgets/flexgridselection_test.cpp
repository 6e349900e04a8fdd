// The grid's selection rectangle, row marks and scrolling, driven by mouse and keys as a person does.
#include "baslet/widgets/flexgrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgridmodel.h"
#include "flexgridpoint.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace {

// A shown grid of 30 rows x 5 columns with a header row and a row-number column.
class FlexGridSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        g_language.SetString("Font", "");
        grid.resize(400, 200);
        grid.SetColumnHeaders("#|A|B|C|D");
        grid.SetRows(30);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.SetEditable(CVSFlexGrid::EditKbdMouse);
        for (int row = 1; row < 30; ++row) {
            grid.SetTextMatrix(row, 0, QString::number(row));
            grid.SetTextMatrix(row, 1, QStringLiteral("r%1").arg(row));
        }
        grid.show();
        // Clicks need the geometry of a window that is really on screen. A fatal failure in SetUp
        // makes gtest skip the test body, so no test clicks into an unshown grid.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QPoint CellCentre(int row, int col) const {
        return grid.visualRect(grid.GetModel()->index(row, col)).center();
    }
    // (first row, last row, first column, last column) of the selection.
    std::array<int, 4> Selection() const {
        // Row and Col are the current cell, RowSel and ColSel the opposite corner. That corner may
        // lie above or to the left, so both pairs are put in order before tests compare them.
        return {qMin(grid.Row(), grid.RowSel()), qMax(grid.Row(), grid.RowSel()),
                qMin(grid.Col(), grid.ColSel()), qMax(grid.Col(), grid.ColSel())};
    }
    // The headers have viewports of their own, so the receiving widget has to be looked up along
    // with the point. A click sent to the cells' viewport would never reach a row number.
    void Click(int row, int col, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {}) const {
        const auto [widget, point] = FlexGridPoint(grid, row, col);
        QTest::mouseClick(widget, button, modifiers, point);
    }
    // Asks Qt's selection model, which the view paints from, instead of the grid's own Row and
    // RowSel. The two are kept apart, so a test can check that they agree.
    bool ShownSelected(int row, int col) const {
        return grid.selectionModel()->isSelected(grid.GetModel()->index(row, col));
    }

    CVSFlexGrid grid;
};

TEST_F(FlexGridSelectionTest, MouseSelectsCellsRangesAndWholeRows) {
    Click(2, 2, Qt::LeftButton, {});
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 2, 2, 2}));

    Click(4, 3, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(grid.Row(), 2); // the current cell stays, the far corner moves
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 4, 2, 3}));
    EXPECT_TRUE(ShownSelected(3, 3));
    EXPECT_FALSE(ShownSelected(3, 4));

    // The row-number column selects whole rows; dragging down it extends them.
    const auto [header, from] = FlexGridPoint(grid, 3, 0);
    // The end point uses the same header viewport's coordinates as the start, so only the point is
    // needed here.
    const QPoint to = FlexGridPoint(grid, 5, 0).second;
    QTest::mousePress(header, Qt::LeftButton, {}, from);
    // The move is built by hand so that it carries the left button as held, which makes it a drag.
    // Its own button is NoButton, as a move is caused by none.
    QMouseEvent drag(QEvent::MouseMove, to, header->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(header, &drag);
    QTest::mouseRelease(header, Qt::LeftButton, {}, to);
    // Whole rows span columns 1 to 4; the fixed column 0 is not part of the selection.
    EXPECT_EQ(Selection(), (std::array<int, 4>{3, 5, 1, 4}));

    // A click on a data cell collapses it again.
    Click(6, 1, Qt::LeftButton, {});
    EXPECT_EQ(Selection(), (std::array<int, 4>{6, 6, 1, 1}));
}

TEST_F(FlexGridSelectionTest, ByRowModeSpansWholeRowsAndShiftArrowsMoveTheFarCorner) {
    grid.Select(2, 2);
    QTest::keyClick(&grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
    // Shift leaves the current cell at (2, 2) while the far corner goes down to (3, 2) and right
    // to (3, 3).
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 3, 2, 3}));

    grid.SetSelectionMode(CVSFlexGrid::SelectionByRow);
    // Changing the mode widens the existing selection at once: rows 2 to 3 stay, and columns 2 to
    // 3 become 1 to 4.
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 3, 1, 4}));
    QTest::keyClick(&grid, Qt::Key_Down); // a plain move collapses onto the new row, still whole
    EXPECT_EQ(Selection(), (std::array<int, 4>{3, 3, 1, 4}));
}

TEST_F(FlexGridSelectionTest, RowMarksAreApartFromTheSelectionAndShown) {
    grid.SetIsSelected(4, true);
    // The mark on row 4 is set before the selection goes elsewhere, so it has to outlive the
    // change. Selecting row 1 in turn does not mark it.
    grid.Select(1, 1);
    EXPECT_TRUE(grid.IsSelected(4));
    EXPECT_FALSE(grid.IsSelected(1));
    // Marked rows are shown through the model's background role, over the row's data cells such as
    // column 2.
    EXPECT_TRUE(grid.GetModel()->index(4, 2).data(Qt::BackgroundRole).isValid());
    EXPECT_FALSE(grid.GetModel()->index(5, 2).data(Qt::BackgroundRole).isValid());
}

TEST_F(FlexGridSelectionTest, RowChangeCanBeRefusedByKeyAndMouse) {
    grid.Select(2, 1);
    int entered = 0;
    QObject::connect(&grid, &CVSFlexGrid::EnterCell, &grid, [&] { ++entered; });
    // The slot answers through the cancel reference, which the grid reads once the signal returns.
    // This needs a direct connection, where the slot has finished by then.
    QObject::connect(&grid, &CVSFlexGrid::BeforeRowColChange, &grid,
                     [](int, int, int newRow, int, bool& cancel) { cancel = newRow == 3; });
    QTest::keyClick(&grid, Qt::Key_Down);
    Click(3, 2, Qt::LeftButton, {});
    EXPECT_EQ(grid.Row(), 2);
    Click(4, 2, Qt::LeftButton, {});
    EXPECT_EQ(grid.Row(), 4);
    // Connected after the first Select, the counter sees three attempts: key and click towards row
    // 3, both refused, and the click on row 4. A refused move must not announce EnterCell.
    EXPECT_EQ(entered, 1);
}

TEST_F(FlexGridSelectionTest, ScrollingByTopRowReportsTheMove) {
    std::vector<std::array<int, 4>> scrolls;
    QObject::connect(&grid, &CVSFlexGrid::AfterScroll, &grid,
                     [&](int oldTop, int oldLeft, int top, int left) {
                         scrolls.push_back({oldTop, oldLeft, top, left});
                     });
    EXPECT_EQ(grid.TopRow(), 1); // the header row stays above the rows that scroll
    // With row 2 hidden, row numbers and on-screen positions differ by one from row 3 on. TopRow
    // and SetTopRow still have to speak in row numbers.
    grid.SetRowHidden(2, true);
    grid.SetTopRow(10);
    EXPECT_EQ(grid.TopRow(), 10);
    EXPECT_GT(grid.BottomRow(), 10);
    ASSERT_FALSE(scrolls.empty());
    // Only the last report is compared, so extra reports on the way do no harm. It reads old top
    // 1, old left 1, new top 10, new left 1.
    EXPECT_EQ(scrolls.back(), (std::array<int, 4>{1, 1, 10, 1}));
    // Row 3 is above the visible part, so the grid scrolls up just until it becomes the top row.
    grid.ShowCell(2 + 1, 1);
    EXPECT_EQ(grid.TopRow(), 3);
}

TEST_F(FlexGridSelectionTest, MouseEventsCarryButtonsAndShiftBeforeTheGridActs) {
    std::vector<std::array<int, 3>> events; // down (1) or up (0), button, shift
    int rowAtDown = -1;
    QObject::connect(&grid, &CVSFlexGrid::MouseDown, &grid, [&](int button, int shift, int, int) {
        events.push_back({1, button, shift});
        rowAtDown = grid.Row();
    });
    QObject::connect(&grid, &CVSFlexGrid::MouseUp, &grid, [&](int button, int shift, int, int) {
        events.push_back({0, button, shift});
    });
    grid.Select(1, 1);
    Click(5, 2, Qt::RightButton, Qt::ControlModifier);
    Click(5, 2, Qt::LeftButton, {});
    // Buttons come as 1 for left and 2 for right, and Ctrl as 2 in the shift value. The right
    // click with Ctrl thus gives {1, 2, 2} and {0, 2, 2}.
    EXPECT_EQ(events, (std::vector<std::array<int, 3>>{{1, 2, 2}, {0, 2, 2}, {1, 1, 0}, {0, 1, 0}}));
    // Each press overwrites rowAtDown, so this is the value from the left press. It is still 1,
    // which also shows that the right click before it did not move the current cell.
    EXPECT_EQ(rowAtDown, 1);  // the press was reported before the grid moved
    EXPECT_EQ(grid.Row(), 5); // a left press moves the current cell
    EXPECT_EQ(grid.MouseRow(), 5);
}

TEST_F(FlexGridSelectionTest, EditorClipboardAndDropDownLists) {
    grid.SetColComboList(2, "ON|OFF");
    grid.Select(1, 2);
    grid.EditCell();
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.GetEditor(), nullptr); // a pure list has no text line
    bool closed = false;
    // The close-up signal lets its receiver end the edit: with finish set to true, the chosen text
    // is written to the cell and the editor goes away.
    QObject::connect(&grid, &CVSFlexGrid::ComboCloseUp, &grid, [&](int row, int col, bool& finish) {
        closed = row == 1 && col == 2;
        finish = true;
    });
    grid.SetEditText("OFF");
    auto* combo = grid.findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    // Emitting activated stands for a person's pick from the list without opening the popup. Index
    // 1 is "OFF", the text just set.
    emit combo->activated(1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.TextMatrix(1, 2), "OFF");

    // Free text: the editor's own copy and paste.
    grid.Select(2, 3);
    // The limit is given before the editor opens, so the new line edit starts out with it.
    grid.SetEditMaxLength(4);
    grid.EditCell();
    QLineEdit* editor = grid.GetEditor();
    ASSERT_NE(editor, nullptr);
    editor->setText("abc");
    editor->selectAll();
    EXPECT_TRUE(grid.EditCopy());
    EXPECT_EQ(QApplication::clipboard()->text(), "abc");
    // Moves the cursor behind the text and drops the selection. With "abc" still selected, the
    // paste would replace it and the limit of 4 would never be reached.
    editor->end(false);
    EXPECT_TRUE(grid.EditPaste());
    EXPECT_EQ(editor->text(), "abca"); // the length limit holds for pasted text too
    grid.FinishEditing();
    // Without an open editor there is nothing to copy from, and the call says so by returning
    // false.
    EXPECT_FALSE(grid.EditCopy());
}

} // namespace

TEST_F(FlexGridSelectionTest, AnEllipsisColumnShowsItsButtonInTheCurrentCellAndReportsItsClick) {
    grid.SetColComboList(2, CVSFlexGrid::EllipsisList());
    std::vector<std::pair<int, int>> clicks;
    QObject::connect(&grid, &CVSFlexGrid::CellButtonClick, &grid,
                     [&clicks](int row, int col) { clicks.emplace_back(row, col); });

    EXPECT_TRUE(grid.CellButtonRect(3, 2).isEmpty()) << "only the current cell shows the button";
    // This click only makes the cell current. The button rectangle exists from then on, so it has
    // to be read after the click.
    Click(3, 2, Qt::LeftButton);
    const QRect button = grid.CellButtonRect(3, 2);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(clicks.empty()) << "making the cell current is no button click";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(clicks, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_TRUE(grid.CellButtonRect(3, 1).isEmpty()) << "a column without the list has no button";

    // The cell's own editor stays a plain edit.
    grid.EditCell();
    EXPECT_NE(qobject_cast<QLineEdit*>(grid.GetEditor()), nullptr);
    grid.FinishEditing();
    // An empty list takes the ellipsis away again, even from the cell that is current.
    grid.SetColComboList(2, {});
    EXPECT_TRUE(grid.CellButtonRect(3, 2).isEmpty());
}

/*
 * Tests the grid widget through its calls, its signals and simulated mouse and keyboard input. The
 * fixture shows a small grid whose row 0 is a fixed header. An edit passes BeforeEdit, which can
 * cancel it, then StartEdit, ChangeEdit while the text changes and ValidateEdit, which can refuse
 * the text; AfterEdit follows only when the text was accepted. Signals hand over their decision
 * through a reference argument, so the test handlers write to it.
 */
#include "baslet/widgets/flexgrid.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/flexgridmodel.h"
#include "widgettest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

namespace {

// A shown 3 x 4 grid with a header row and an editable body.
class FlexGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        widgettest::EnsureApp();
        // SetColumnHeaders takes the font from this language entry, which is global and set to
        // Monospace by one of the tests. It is emptied before the headers are set so that the
        // order of the tests does not matter.
        g_language.SetString("Font", "");
        grid.resize(400, 200);
        grid.SetRows(3);
        // The text both sets the number of columns, here four, and fills row 0.
        grid.SetColumnHeaders("A|B|C|D");
        grid.SetFixedRows(1);
        grid.SetEditable(CVSFlexGrid::EditKbdMouse);
        grid.show();
        // Cell positions, clicks and focus need a window that is really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    QLineEdit* Editor() const { return grid.GetEditor(); }
    // The point is in viewport coordinates, which is why the tests send their clicks to the
    // viewport and not to the grid.
    QPoint CellCentre(int row, int col) const {
        return grid.visualRect(grid.GetModel()->index(row, col)).center();
    }

    CVSFlexGrid grid;
};

TEST_F(FlexGridTest, ColumnHeadersSetColumnsRowZeroAndLanguageFont) {
    EXPECT_EQ(grid.Cols(), 4);
    EXPECT_EQ(grid.TextMatrix(0, 2), "C");

    g_language.SetString("Font", "Monospace");
    grid.SetColumnHeaders("x|y");
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 1), "y");
    EXPECT_EQ(grid.font().family(), "Monospace");

    grid.SetColumnHeaders(""); // changes nothing
    EXPECT_EQ(grid.Cols(), 2);
    EXPECT_EQ(grid.TextMatrix(0, 0), "x");
}

// Cells that stay inside the new size keep their text, while cut rows lose it: going to one row
// and back to three brings row 1 back empty. Reading outside the grid gives an empty text and
// writing there does nothing.
TEST_F(FlexGridTest, ResizingKeepsCellsInsideAndOutOfRangeCellsAreEmpty) {
    grid.SetTextMatrix(2, 3, "kept");
    grid.SetTextMatrix(1, 0, "gone");
    grid.SetRows(5);
    EXPECT_EQ(grid.TextMatrix(2, 3), "kept");
    EXPECT_EQ(grid.TextMatrix(4, 3), "");
    grid.SetRows(1);
    grid.SetRows(3);
    EXPECT_EQ(grid.TextMatrix(1, 0), "");
    grid.SetTextMatrix(9, 9, "ignored");
    EXPECT_EQ(grid.TextMatrix(9, 9), "");
    EXPECT_EQ(grid.TextMatrix(-1, 0), "");
}

// Fixed rows and columns both count: (0, 2) is fixed by its row, (1, 0) by its column, and (1, 1)
// stays editable.
TEST_F(FlexGridTest, FixedCellsHaveButtonFaceAndNeverEdit) {
    grid.SetFixedCols(1);
    const QModelIndex header = grid.GetModel()->index(0, 2);
    const QModelIndex rowHead = grid.GetModel()->index(1, 0);
    const QColor face = QApplication::palette().color(QPalette::Button);
    EXPECT_EQ(header.data(Qt::BackgroundRole).value<QColor>(), face);
    EXPECT_EQ(rowHead.data(Qt::BackgroundRole).value<QColor>(), face);
    EXPECT_FALSE(grid.GetModel()->flags(header) & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.GetModel()->flags(grid.GetModel()->index(1, 1)) & Qt::ItemIsEditable);

    int before = 0;
    QObject::connect(&grid, &CVSFlexGrid::BeforeEdit, &grid, [&](int, int, bool&) { ++before; });
    grid.setCurrentIndex(header);
    grid.EditCell();
    EXPECT_FALSE(grid.IsEditing());
    // A fixed cell is turned away before the signal, so a handler of BeforeEdit need not check for
    // headers.
    EXPECT_EQ(before, 0);
}

// A cell without a colour of its own reports an invalid QColor, and one without an alignment
// reports left and vertically centred.
TEST_F(FlexGridTest, CellColourAndAlignmentAreKeptPerCell) {
    grid.SetCellBackColor(1, 1, Qt::yellow);
    grid.SetCellAlignment(1, 1, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.CellBackColor(1, 1), QColor(Qt::yellow));
    EXPECT_FALSE(grid.CellBackColor(1, 2).isValid());
    EXPECT_EQ(grid.CellAlignment(1, 1), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid.CellAlignment(2, 1), Qt::AlignLeft | Qt::AlignVCenter);

    // Taken before the first call. Cells must still show this colour after two background changes,
    // since SetBackColorBkg concerns only the area around them.
    const QColor base = grid.viewport()->palette().color(QPalette::Base);
    grid.SetBackColorBkg(Qt::gray);
    grid.SetBackColorBkg(Qt::darkGray);
    EXPECT_EQ(grid.GetModel()->index(2, 2).data(Qt::BackgroundRole).value<QColor>(), base);
}

// 1440 twips make one inch, so at 96 dpi a width of 2880 is 192 pixels. The expected values go
// through the grid's own conversion and therefore hold at other resolutions too.
TEST_F(FlexGridTest, WidthsAreInTwipsOfTheScreenDpi) {
    EXPECT_EQ(grid.TwipsToPixels(1440), grid.logicalDpiX());
    grid.SetColWidth(1, 2880);
    EXPECT_EQ(grid.ColWidth(1), 2880);
    EXPECT_EQ(grid.columnWidth(1), grid.TwipsToPixels(2880));
    EXPECT_EQ(grid.ClientWidth(), grid.PixelsToTwips(grid.viewport()->width()));
    grid.SetColHidden(3, true);
    EXPECT_TRUE(grid.ColHidden(3));

    grid.SetRow(2);
    grid.SetCol(1);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(grid.Col(), 1);
    EXPECT_EQ(grid.CellLeft(), grid.PixelsToTwips(grid.columnWidth(0)));
    // The pixel heights of the rows above are added first and converted once, which avoids adding
    // up rounding errors.
    EXPECT_EQ(grid.CellTop(), grid.PixelsToTwips(grid.rowHeight(0) + grid.rowHeight(1)));
    EXPECT_EQ(grid.CellWidth(), 2880);
    EXPECT_EQ(grid.CellHeight(), grid.PixelsToTwips(grid.rowHeight(2)));
}

// Only column 2 is let through. The try in column 1 leaves one cancelled entry and no StartEdit,
// so StartEdit counts just the edit that really opened.
TEST_F(FlexGridTest, BeforeEditCancelKeepsTheEditorClosed) {
    std::vector<int> cancelled;
    QObject::connect(&grid, &CVSFlexGrid::BeforeEdit, &grid, [&](int, int col, bool& cancel) {
        cancel = col != 2;
        if (cancel) {
            cancelled.push_back(col);
        }
    });
    int starts = 0;
    QObject::connect(&grid, &CVSFlexGrid::StartEdit, &grid, [&](int, int, bool&) { ++starts; });

    grid.SetRow(1);
    grid.SetCol(1);
    grid.EditCell();
    EXPECT_FALSE(grid.IsEditing());
    grid.SetCol(2);
    grid.EditCell();
    EXPECT_TRUE(grid.IsEditing());
    EXPECT_EQ(cancelled, std::vector<int>{1});
    EXPECT_EQ(starts, 1);
}

TEST_F(FlexGridTest, EditorReportsChangesAndValidateCanRefuseTheText) {
    grid.SetTextMatrix(1, 2, "old");
    grid.SetEditMaxLength(5);
    int changes = 0;
    QObject::connect(&grid, &CVSFlexGrid::ChangeEdit, &grid, [&] { ++changes; });
    bool refuse = true;
    QObject::connect(&grid, &CVSFlexGrid::ValidateEdit, &grid,
                     [&](int, int, bool& cancel) { cancel = refuse; });
    // Row and column are packed into one number, so cell (1, 2) is recorded as 12.
    std::vector<int> after;
    QObject::connect(&grid, &CVSFlexGrid::AfterEdit, &grid,
                     [&](int row, int col) { after.push_back(row * 10 + col); });

    grid.SetRow(1);
    grid.SetCol(2);
    grid.EditCell();
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditText(), "old");
    EXPECT_EQ(changes, 0);                  // loading the cell's text is no change
    QTest::keyClick(Editor(), Qt::Key_End); // the editor opens with its text selected
    // The cell holds three characters and the limit is 5, so a and b go in and the other five keys
    // are dropped without a ChangeEdit.
    QTest::keyClicks(Editor(), "abcdefg");
    EXPECT_EQ(grid.EditText(), "oldab"); // at most 5 characters
    EXPECT_EQ(changes, 2);
    // Setting the text from code counts as one change, whatever its length: 2 + 1 = 3.
    grid.SetEditText("new");
    EXPECT_EQ(changes, 3);

    QTest::keyClick(Editor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes after the key
    EXPECT_FALSE(grid.IsEditing());
    // Refused text closes the editor here, but the cell keeps its old text and AfterEdit stays
    // silent.
    EXPECT_EQ(grid.TextMatrix(1, 2), "old");
    EXPECT_TRUE(after.empty());

    refuse = false;
    grid.EditCell();
    grid.SetEditText("new");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.TextMatrix(1, 2), "new");
    EXPECT_EQ(after, std::vector<int>{12});

    grid.EditCell();
    grid.SetEditText("kept");
    // FinishEditing commits and closes before it returns, so unlike the Return key it needs no
    // processEvents.
    grid.FinishEditing();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.TextMatrix(1, 2), "kept");
}

TEST_F(FlexGridTest, ARefusalThatKeepsTheEditorLeavesItOpenUntilEscape) {
    grid.SetTextMatrix(1, 2, "old");
    // KeepEditorOpen is called from inside the handler, together with cancel. A cancel alone would
    // close the editor and drop the text.
    QObject::connect(&grid, &CVSFlexGrid::ValidateEdit, &grid, [&](int, int, bool& cancel) {
        cancel = grid.EditText() == "bad";
        if (cancel)
            grid.KeepEditorOpen();
    });
    grid.SetRow(1);
    grid.SetCol(2);
    grid.EditCell();
    grid.SetEditText("bad");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid.IsEditing());
    EXPECT_EQ(grid.EditText(), "bad");
    // FinishEditing goes through the same validation, so callers cannot rely on the editor being
    // closed afterwards.
    grid.FinishEditing();
    EXPECT_TRUE(grid.IsEditing());
    // The corrected text goes in; a refused one can still be dropped with Escape.
    grid.SetEditText("good");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.TextMatrix(1, 2), "good");
    grid.EditCell();
    grid.SetEditText("bad");
    grid.FinishEditing();
    // Escape skips the validation and closes at once, leaving the cell with the last accepted
    // text.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.TextMatrix(1, 2), "good");
}

// MouseRow and MouseCol report the cell under the last click, and a click on another cell also
// moves the current cell, which sends RowColChange once.
TEST_F(FlexGridTest, MouseCellClicksAndCurrentCellNotices) {
    int clicks = 0;
    int doubles = 0;
    int moves = 0;
    QObject::connect(&grid, &CVSFlexGrid::Click, &grid, [&] { ++clicks; });
    QObject::connect(&grid, &CVSFlexGrid::DblClick, &grid, [&] { ++doubles; });
    QObject::connect(&grid, &CVSFlexGrid::RowColChange, &grid, [&] { ++moves; });

    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(2, 3));
    EXPECT_EQ(grid.MouseRow(), 2);
    EXPECT_EQ(grid.MouseCol(), 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(grid.Row(), 2);

    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, CellCentre(1, 1));
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(grid.MouseRow(), 1);
    EXPECT_TRUE(grid.IsEditing()); // keyboard and mouse editing

    // Three rows do not fill the viewport, so a point near its lower edge hits no cell and the row
    // becomes -1.
    const QPoint below(5, grid.viewport()->height() - 2);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(grid.MouseRow(), -1);
}

TEST_F(FlexGridTest, KeyDownSeesKeysAndMaySwallowThem) {
    grid.SetTextMatrix(1, 1, "x");
    grid.SetRow(1);
    grid.SetCol(1);
    std::vector<int> keys;
    // The key comes by reference, and setting it to 0 swallows it: Delete clears the cell here and
    // neither moves nor opens an editor. Down is left as it is and moves from row 1 to row 2.
    QObject::connect(&grid, &CVSFlexGrid::KeyDown, &grid, [&](int& key, Qt::KeyboardModifiers) {
        keys.push_back(key);
        if (key == Qt::Key_Delete) {
            grid.SetTextMatrix(grid.Row(), grid.Col(), "");
            key = 0;
        }
    });
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.TextMatrix(1, 1), "");
    EXPECT_FALSE(grid.IsEditing());
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Delete, Qt::Key_Down}));

    // With editing switched off, a letter key that could otherwise start an edit must leave the
    // editor closed.
    grid.SetEditable(CVSFlexGrid::EditNone);
    QTest::keyClick(&grid, Qt::Key_A);
    EXPECT_FALSE(grid.IsEditing());
}

} // namespace

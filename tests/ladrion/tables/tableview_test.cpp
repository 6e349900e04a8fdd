// The table view base on a recording table: in-place edits, clear and paste as undo steps, the grid
// commands of every kind, the mouse rules of the selection and sorting by an address column.
#include "tabletestview.h"

#include "dialogrecorder.h"

#include "baslet/widgets/flexgridmodel.h"
#include "ladrion/tables/gridcommand.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>

namespace {

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_language.SetString("Font", "");
        view.Open({{"D100", "pump", "main"}, {"D10", "valve", ""}, {"X10", "", "door"}, {"D2", "lamp", ""}});
    }

    // Gives the point in viewport coordinates, as the mouse events are sent to the viewport. Row 0
    // and column 0 work too, for clicks on the headers and the row numbers.
    QPoint CellCentre(int row, int col) const {
        return Grid()->visualRect(Grid()->GetModel()->index(row, col)).center();
    }
    CVSFlexGrid* Grid() const { return view.GetGrid(); }
    bool Enabled(int id) const {
        CCmdUI ui(id);
        view.UpdateCommand(ui);
        return ui.IsEnabled();
    }
    // Runs a command and answers whether the document was marked modified by it.
    bool RunMarks(int id) {
        // Clears the flag first, so that a change made earlier in the test does not count as the
        // command's.
        view.document.SetModifiedFlag(false);
        view.ExecuteCommand(id);
        return view.document.IsModified();
    }
    // The order is first row, last row, first column, last column. Grid()->Select takes row,
    // column, row, column instead.
    std::array<int, 4> Selection() {
        std::array<int, 4> sel{};
        view.GetSelection(sel[0], sel[1], sel[2], sel[3]);
        return sel;
    }

    DialogRecorder dialogs;
    // Declared after the recorder, so the view is destroyed first and the recorder is still there
    // while it closes.
    TestTableView view;
};

// Builds two undo steps, an in-place edit and a clear, then walks back and forward through them.
// The expected texts depend on the order: the edit turns "valve" into "motor" before the clear
// empties it.
TEST_F(TableViewTest, EditsAndClearsUndoAndRedoToTheExactTexts) {
    // A person double-clicks a cell, types and presses Enter.
    QTest::mouseDClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    ASSERT_TRUE(Grid()->IsEditing());
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_UNDO)); // disabled while the editor is open
    Grid()->GetEditor()->setText("motor");
    QTest::keyClick(Grid()->GetEditor(), Qt::Key_Return);
    QCoreApplication::processEvents(); // the editor commits and closes after the key
    ASSERT_FALSE(Grid()->IsEditing());
    // Grid row 2, column 2 is model[1][1].
    EXPECT_EQ(view.model[1][1], "motor");
    EXPECT_TRUE(view.document.IsModified());
    EXPECT_TRUE(view.TakeOps().contains("OnDataModified"));

    // Clear of rows 1-2, columns 2-3 records all four cells, the empty one too.
    Grid()->Select(1, 2, 2, 3);
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_CLEAR));
    EXPECT_EQ(view.Column(2), (QStringList{"", "", "", "lamp"}));
    EXPECT_EQ(view.Column(3), (QStringList{"", "", "door", ""}));
    // This cell was already empty before the clear, which shows that empty cells go through the
    // change as well.
    EXPECT_TRUE(view.TakeOps().contains("PrepareCellChange 2 3 0"));
    // One step for the edit and one for the clear, although the clear covered four cells.
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 2);

    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_UNDO));
    // Undoing the clear gives back "motor", the text at the time of the clear, and not the "valve"
    // from before the edit.
    EXPECT_EQ(view.Column(2), (QStringList{"pump", "motor", "", "lamp"}));
    EXPECT_EQ(view.Column(3), (QStringList{"main", "", "door", ""}));
    // The refresh inside undo runs with recording off, otherwise replaying a step could add a new
    // one. The next check makes sure recording is on again afterwards.
    EXPECT_TRUE(view.TakeOps().contains("Refresh 1 recording 0"));
    EXPECT_TRUE(view.IsRecording());
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_UNDO));
    EXPECT_EQ(view.model[1][1], "valve");
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_UNDO));
    EXPECT_FALSE(RunMarks(CTableView::ID_EDIT_UNDO)); // an empty list: nothing
    // The first redo types "motor" again and the second clears it, so the end state equals the one
    // right after the clear.
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_REDO));
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_REDO));
    EXPECT_EQ(view.Column(2), (QStringList{"", "", "", "lamp"}));
    // Undo and redo record nothing themselves.
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 2);
    EXPECT_EQ(view.GetHistory().GetRedoCount(), 0);
}

TEST_F(TableViewTest, ClearWithOnlyEmptyEditableCellsRecordsNothing) {
    view.lockedRow = 3;
    view.lockedCol = 3; // "door" cannot be edited
    // Row 3, columns 2 and 3: the name is empty and the comment is locked, so there is nothing to
    // delete. Clear then adds no step that would undo to the same texts.
    Grid()->Select(3, 2, 3, 3);
    EXPECT_FALSE(view.HasDeletableSelection());
    view.ExecuteCommand(CTableView::ID_EDIT_CLEAR);
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 0);
    EXPECT_EQ(view.Column(3)[2], "door");
    // Starts in row 0, and the filled cells below the header do not make such a selection
    // deletable.
    Grid()->Select(0, 1, 2, 2); // a selection from the header row
    EXPECT_FALSE(view.HasDeletableSelection());
}

// The grid commands replay through the table's operations (rows of the model of four rows).
struct CommandCase {
    const char* name;
    int kind;
    // Grid row numbers, counted from 1 with the header as row 0.
    GridRowList rows;
    // An edit lists column, row, new text and old text. {2, 1, "new", "pump"} therefore replays as
    // "OnCellChanged 1 2", which logs the row first.
    GridCellEdits cells;
    QStringList undoOps;
    QStringList redoOps;
};

class GridCommandTest : public TableViewTest, public ::testing::WithParamInterface<CommandCase> {};

// Keeps the operations that change rows or cells, in their order, and drops the rest, such as
// refreshes, so that a case lists just the replay itself.
QStringList RowOps(const QStringList& ops) {
    QStringList kept;
    for (const QString& op : ops) {
        if (op.startsWith("InsertRow") || op.startsWith("RemoveRow") || op.startsWith("AppendRows") ||
            op.startsWith("OnCellChanged")) {
            kept << op;
        }
    }
    return kept;
}

TEST_P(GridCommandTest, UndoAndRedoCallTheTableInOrder) {
    const CommandCase& c = GetParam();
    // Adding a command records it without carrying it out. The first undo therefore runs on the
    // untouched table of four rows, which is why some expected row numbers differ from the
    // recorded ones.
    view.AddGridCommand(c.kind, c.rows, c.cells);
    // Empties the log, so that the undo list starts with the undo's own operations.
    view.TakeOps();
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_UNDO));
    EXPECT_EQ(RowOps(view.TakeOps()), c.undoOps);
    EXPECT_TRUE(RunMarks(CTableView::ID_EDIT_REDO));
    const QStringList redo = view.TakeOps();
    EXPECT_EQ(RowOps(redo), c.redoOps);
    EXPECT_TRUE(redo.contains("CheckAll -1"));
}

// Undoing "Appended" removes whatever row is last at that moment: with four rows that is 4 and
// then 3, though 5 and 6 were recorded. "Filled" restores the old text before it removes the last
// row, and its redo appends the row before it writes the text. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridCommandTest,
    ::testing::Values(
        CommandCase{"Cells",
                    CGridCommand::CELLS_CHANGED,
                    {},
                    {{2, 1, "new", "pump"}},
                    {"OnCellChanged 1 2"},
                    {"OnCellChanged 1 2"}},
        CommandCase{"Inserted",
                    CGridCommand::ROWS_INSERTED,
                    {2, 3},
                    {},
                    {"RemoveRow 2", "RemoveRow 3"},
                    {"InsertRow 2", "InsertRow 3"}},
        CommandCase{"Appended",
                    CGridCommand::ROWS_APPENDED,
                    {5, 6},
                    {},
                    {"RemoveRow 4", "RemoveRow 3"},
                    {"AppendRows 1", "AppendRows 1"}},
        // Rows 3, 4 of six were deleted: undo puts them back at 3 and 4, then their texts; redo removes 4, 3.
        CommandCase{"Deleted",
                    CGridCommand::ROWS_DELETED,
                    {3, 4},
                    {{2, 3, "", "fan"}, {2, 4, "", "pipe"}},
                    {"InsertRow 3", "InsertRow 4", "OnCellChanged 3 2", "OnCellChanged 4 2"},
                    {"RemoveRow 4", "RemoveRow 3"}},
        CommandCase{"Filled",
                    CGridCommand::ROWS_FILLED,
                    {5},
                    {{2, 5, "horn", ""}},
                    {"OnCellChanged 5 2", "RemoveRow 4"},
                    {"AppendRows 1", "OnCellChanged 5 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableViewTest, DeletedRowsComeBackWithTheirTexts) {
    view.Open({{"a"}, {"b"}, {"c"}, {"d"}, {"e"}, {"f"}});
    GridCellEdits cells;
    for (const int row : {3, 4, 5}) {
        // The old texts must be collected before the rows go, since they are what undo writes
        // back.
        cells.push_back({1, row, QString(), view.model[size_t(row - 1)][0]});
    }
    // Removes from the bottom up, so the numbers of the rows still to be removed stay valid. Going
    // up from 3 would take "c", then "e", and then find no row 5.
    for (const int row : {5, 4, 3}) {
        view.RemoveRow(row);
    }
    view.AddGridCommand(CGridCommand::ROWS_DELETED, {3, 4, 5}, cells);
    EXPECT_EQ(view.Column(1), (QStringList{"a", "b", "f"}));
    // Inserts at 3, 4 and 5 in rising order, so the rows land between "b" and "f" again, and then
    // fills in the recorded texts.
    view.Undo();
    EXPECT_EQ(view.Column(1), (QStringList{"a", "b", "c", "d", "e", "f"}));
    view.TakeOps();
    view.Redo();
    EXPECT_EQ(RowOps(view.TakeOps()), (QStringList{"RemoveRow 5", "RemoveRow 4", "RemoveRow 3"}));
    EXPECT_EQ(view.Column(1), (QStringList{"a", "b", "f"}));
}

TEST_F(TableViewTest, HistoryKeepsAThousandStepsAndANewStepDropsTheRedoList) {
    // One step more than the history holds: 1001 are added and 1000 remain.
    for (int step = 0; step < 1001; ++step) {
        view.AddGridCommand(CGridCommand::CELLS_CHANGED, {}, {{3, 1, QString::number(step), "x"}});
    }
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 1000);
    for (int step = 0; step < 1000; ++step) {
        view.Undo();
    }
    EXPECT_EQ(view.GetHistory().GetUndoCount(), 0);
    EXPECT_EQ(view.GetHistory().GetRedoCount(), 1000);
    // The cell held "main" at first, but the steps were only recorded and carry "x" as their old
    // text, so undoing leaves "x".
    EXPECT_EQ(Grid()->TextMatrix(1, 3), "x");
    view.AddGridCommand(CGridCommand::CELLS_CHANGED, {}, {{3, 1, "y", "x"}});
    EXPECT_EQ(view.GetHistory().GetRedoCount(), 0);
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_REDO));
}

TEST_F(TableViewTest, MouseSelectsRowsByTheirNumbersAndRightClickKeepsOrMovesTheSelection) {
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(2, 0));
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(3, 0));
    // Rows 2 to 3 over columns 1 to 4: a row selection includes the hidden column and leaves out
    // the number column.
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 3, 1, 4}));
    EXPECT_EQ(Grid()->GetSelectionMode(), CVSFlexGrid::SelectionByRow);

    // Inside the selection, or on a selected row's number: it stays.
    QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, CellCentre(3, 2));
    QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, CellCentre(2, 0));
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 3, 1, 4}));
    // Elsewhere: the cell alone, column 1 on the number column.
    QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, CellCentre(4, 0));
    EXPECT_EQ(Selection(), (std::array<int, 4>{4, 4, 1, 1}));
    QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, CellCentre(1, 3));
    EXPECT_EQ(Selection(), (std::array<int, 4>{1, 1, 3, 3}));

    // The corner keeps a selection of everything; a left click there changes nothing.
    view.ExecuteCommand(CTableView::ID_EDIT_SELECT_ALL);
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(0, 0));
    QTest::mouseClick(Grid()->viewport(), Qt::RightButton, {}, CellCentre(0, 0));
    EXPECT_EQ(Selection(), (std::array<int, 4>{1, 4, 1, 4}));
    // A left click in the data goes back to free selection.
    QTest::mouseClick(Grid()->viewport(), Qt::LeftButton, {}, CellCentre(2, 2));
    EXPECT_EQ(Grid()->GetSelectionMode(), CVSFlexGrid::SelectionFree);
    EXPECT_EQ(Selection(), (std::array<int, 4>{2, 2, 2, 2}));
}

TEST_F(TableViewTest, AddressColumnSortsNumericallyBothWaysAndClearsTheHistory) {
    view.Open({{"D100"}, {"D10"}, {"X10"}, {"D2"}, {"X7"}, {""}});
    // Gives the history a step, so that the checks after the sort can show it was emptied.
    // Recorded row numbers would point at other rows once the order has changed.
    view.AddGridCommand(CGridCommand::CELLS_CHANGED, {}, {{2, 1, "x", ""}});
    view.SortByColumn(1);
    // Numbers compare by value, so D10 comes before D100 and X7 before X10; compared as text, X10
    // would precede X7. The empty address goes last.
    EXPECT_EQ(view.Column(1), (QStringList{"D2", "D10", "D100", "X7", "X10", ""}));
    EXPECT_EQ(view.TakeOps().count("StoreGridRows"), 1);
    EXPECT_EQ(view.model[0][0], "D2"); // the model follows the grid
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(CTableView::ID_EDIT_REDO));
    EXPECT_EQ(Grid()->Row(), 0);
    EXPECT_EQ(Grid()->Col(), 0);
    // The numbers are written anew after the sort and do not travel with their rows.
    EXPECT_EQ(Grid()->TextMatrix(1, 0), " 1 ");

    // The second sort reverses the addresses, but the empty one stays at the end.
    view.SortByColumn(1);
    EXPECT_EQ(view.Column(1), (QStringList{"X10", "X7", "D100", "D10", "D2", ""}));

    // Drops the entries of the two sorts before, which would otherwise satisfy the filter below.
    view.TakeOps();
    view.SortByColumn(0); // the row numbers: nothing
    EXPECT_TRUE(view.TakeOps().filter("ApplySort").isEmpty());
}

TEST_F(TableViewTest, ColumnWithoutFilledRowsSortsTheFirstRowAlone) {
    view.Open({{"", "b"}, {"", "a"}});
    // Column 3 is empty in both rows, so the order stays. The call still uses up the ascending
    // turn, because the direction alternates per view and not per column; the next sort is
    // descending and leaves "b", "a".
    view.SortByColumn(3);
    EXPECT_EQ(view.Column(2), (QStringList{"b", "a"}));
    view.SortByColumn(2); // generic order, descending on the second sort of the view
    EXPECT_EQ(view.Column(2), (QStringList{"b", "a"}));
    view.SortByColumn(2);
    EXPECT_EQ(view.Column(2), (QStringList{"a", "b"}));
}

// Padding numbers to five digits lets a plain string comparison follow their value: "D00009" is
// below "D00100", while "D9" is above "D100". Letters of an address are made upper case, as "x17"
// shows. Texts that do not fit an address form, such as "Pump" or a lone "K10", come back
// unchanged.
TEST(TableSortKey, AddressesGetPaddedNumbersAndSymbolsStayAsTheyAre) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"D9", "D00009"},
        {"x17", "X00017"},
        {"K4M0", "K00004M00000"},
        {"D100Z2", "D00100Z00002"},
        {"K2M10Z1", "K00002M00010Z00001"},
        {"D100D5", "D00100D00005"},
        {"Pump", "Pump"},
        {"", ""},
        {"K10", "K10"},
    };
    for (const auto& [text, key] : cases) {
        EXPECT_EQ(CTableView::MakeSortKey(text), key) << text.toStdString();
    }
    // Kn groups sort among themselves by digit count first.
    EXPECT_LT(CTableView::MakeSortKey("K2M100"), CTableView::MakeSortKey("K4M0"));
}

} // namespace

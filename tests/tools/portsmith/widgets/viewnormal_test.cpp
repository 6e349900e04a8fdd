// The table editor offscreen, driven by clicks, typing and its context menu: running offsets, refused cells,
// function 20's counts, the fill commands, the 62-entry limit, the buffer check and the CSV exchange.

#include "portsmithfixture.h"

#include "modaldriver.h"

#include "tools/portsmith/core/comtablecells.h"

#include "baslet/widgets/filedialogs.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <algorithm>

using namespace portsmith;

namespace {

// Drives the editor through its widgets and then compares both sides: the entries in
// m_module.m_arrTable and the text shown in the cells. A change that reaches just one of the two
// fails here.
class TableEditor : public PortsmithFixture {
protected:
    // Appends count entries through the Down key and the menu.
    void Append(int count) {
        for (int i = 0; i < count; ++i)
            RunMenuCommand(CViewNormal::ID_APPEND);
    }
    // Sets an entry's function by its drop-down and its count by typing.
    void SetEntry(int row, int function, int count) {
        // The function goes first because choosing one can change the count, as function 20 does
        // by setting it to 4. A count typed before that would be lost.
        ChooseCell(row, 5, FunctionName(function));
        TypeCell(row, 9, QString::number(count));
    }
};

} // namespace

TEST_F(TableEditor, RunningOffsetsFollowFunctionsAndCounts) {
    OpenView();
    EXPECT_EQ(m_pView->findChild<QLabel*>(QStringLiteral("2388"))->text(), QStringLiteral("Module - 2"));
    EXPECT_EQ(m_pView->List()->horizontalHeaderItem(10)->text(), QStringLiteral("Buffer offset"));
    PressKey(Qt::Key_Down); // an empty table grows by the Down key
    Append(3);
    SetEntry(0, 4, 3);
    SetEntry(1, 6, 2);
    SetEntry(2, 2, 20);
    ChooseCell(3, 5, FunctionName(48));
    // Receive and transmit bytes are counted separately. Entry 0 reads 3 registers (R 0 to 5),
    // entry 1 writes 2 registers (T 0 to 3), entry 2 reads 20 bits in 3 bytes (R 6 to 8). Entry 3
    // uses both sides and so starts at R=9 and T=4.
    EXPECT_EQ(Cell(0, 10), QStringLiteral("R=0"));
    EXPECT_EQ(Cell(1, 10), QStringLiteral("T=0"));
    EXPECT_EQ(Cell(2, 10), QStringLiteral("R=6"));
    EXPECT_EQ(Cell(3, 10), QStringLiteral("R=9,T=4"));
    // Twenty bits are rounded up to whole bytes: 3, not 2.5.
    EXPECT_EQ(m_module.m_arrTable[2].m_wByteLength, 3);
    EXPECT_GT(m_modified, 0);
    EXPECT_TRUE(m_pView->ValidateData());
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(TableEditor, BufferCheckRefusesToLeaveAnOverflowingTable) {
    OpenView();
    Append(1);
    SetEntry(0, 3, 240); // 480 receive bytes
    // Exactly 480 bytes still pass, which puts the limit on the accepted side.
    EXPECT_TRUE(m_pView->ValidateData());
    Append(1);
    // A single bit still takes a whole byte, so this smallest possible entry brings the receive
    // side to 481.
    SetEntry(1, 1, 1);
    Dialogs().ExpectBox(platform::IDOK);
    EXPECT_FALSE(m_pView->ValidateData());
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("211429")});
}

TEST_F(TableEditor, RefusedCellsKeepTheirValues) {
    OpenView();
    Append(1);
    // These are the nearest values outside the range on either side. Each one raises its own box,
    // so the expected answer is queued inside the loop, before the typing that needs it.
    for (const char* text : {"0", "248"}) {
        Dialogs().ExpectBox(platform::IDOK);
        TypeCell(0, 2, QString::fromLatin1(text));
        EXPECT_EQ(m_module.m_arrTable[0].m_byStation, 1);
        EXPECT_EQ(Cell(0, 2), QStringLiteral("1"));
    }
    EXPECT_EQ(Dialogs().Keys(), QStringList({"210315", "210315"}));
    EXPECT_EQ(Dialogs().Boxes().back().text, QStringLiteral("Enter a value from 1 to 247."));

    // A click makes the cell current; a digit opens its edit box with that digit.
    ClickCell(0, 2);
    QTest::keyClick(m_pView->List(), Qt::Key_7);
    auto* edit = qobject_cast<QLineEdit*>(m_pView->CellEditor());
    ASSERT_NE(edit, nullptr);
    // The digit replaces the old value 1 and is not added to it; otherwise the box would hold 17
    // here.
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(m_module.m_arrTable[0].m_byStation, 77);
}

TEST_F(TableEditor, FunctionTwentyTakesTwoFourOrEight) {
    OpenView();
    Append(1);
    ChooseCell(0, 5, FunctionName(20));
    // Choosing the function alone sets the count to 4, one of the three values it takes, so the
    // entry is valid before anything is typed.
    EXPECT_EQ(Cell(0, 9), QStringLiteral("4"));
    EXPECT_EQ(m_module.m_arrTable[0].m_wCount, 4);
    Dialogs().ExpectBox(platform::IDOK);
    TypeCell(0, 9, QStringLiteral("3"));
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("211418")});
    TypeCell(0, 9, QStringLiteral("8"));
    // Function 20 takes one byte per count, unlike the register functions with two: a count of 8
    // gives 8 bytes, on the transmit side.
    EXPECT_EQ(m_module.m_arrTable[0].m_wByteLength, 8);
    EXPECT_EQ(Cell(0, 10), QStringLiteral("T=0"));
}

TEST_F(TableEditor, FillSeriesAndFillSameOverSelectedRows) {
    OpenView();
    Append(3);
    TypeCell(0, 9, QStringLiteral("2000"));
    ClickCell(0, 9);
    // A plain click starts a new selection, and Ctrl adds rows to it. The fill commands work on
    // the selected rows in the column that was clicked.
    ClickCell(1, 9, Qt::ControlModifier);
    ClickCell(2, 9, Qt::ControlModifier);
    RunMenuCommand(CViewNormal::ID_FILL_SERIES);
    EXPECT_EQ(m_module.m_arrTable[0].m_wCount, 2000);
    // The series would go on with 2001 and 2002. Neither is written and no box appears: a fill
    // passes over values out of range silently, where typing one raises a message.
    EXPECT_EQ(m_module.m_arrTable[1].m_wCount, 1);
    EXPECT_EQ(m_module.m_arrTable[2].m_wCount, 1);

    TypeCell(0, 7, QStringLiteral("500"));
    ClickCell(0, 7);
    ClickCell(1, 7, Qt::ControlModifier);
    ClickCell(2, 7, Qt::ControlModifier);
    RunMenuCommand(CViewNormal::ID_FILL_SERIES);
    // The series starts from the top row's 500 and adds one per row, giving 501 and 502.
    EXPECT_EQ(m_module.m_arrTable[1].m_wValueC, 501);
    EXPECT_EQ(m_module.m_arrTable[2].m_wValueC, 502);
    // Row 1 is left out of the selection, so the value 500 has to reach row 2 across a gap.
    ClickCell(0, 7);
    ClickCell(2, 7, Qt::ControlModifier);
    RunMenuCommand(CViewNormal::ID_FILL_SAME);
    EXPECT_EQ(m_module.m_arrTable[2].m_wValueC, 500);
    EXPECT_TRUE(Dialogs().Keys().isEmpty());
}

TEST_F(TableEditor, DraggingSelectsTheRowsBetween) {
    OpenView();
    Append(5);
    QTableWidget* list = m_pView->List();
    // Gives a point in viewport coordinates, which is where the mouse events below are sent.
    const auto centre = [list](int row) { return list->visualItemRect(list->item(row, 4)).center(); };
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, centre(3));
    // The move is built by hand so that it carries the held left button in its buttons state.
    // Without that it would be plain hovering, not a drag.
    QMouseEvent move(QEvent::MouseMove, centre(1), list->viewport()->mapToGlobal(centre(1)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &move);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, centre(1));
    QList<int> rows;
    for (const QModelIndex& index : list->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows promises no order, and this drag runs upwards from row 3 to row 1.
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, QList<int>({1, 2, 3}));
    // The focused row is drawn white on blue, the others black on white.
    EXPECT_EQ(list->item(3, 2)->background().color(), QColor(30, 144, 255));
    EXPECT_EQ(list->item(0, 2)->background().color(), QColor(Qt::white));
    RunMenuCommand(CViewNormal::ID_DELETE);
    EXPECT_EQ(m_module.m_arrTable.size(), 2);
}

TEST_F(TableEditor, SixtyTwoEntriesAtMost) {
    // The table is filled before the view opens, so one more append reaches the limit without 62
    // menu calls.
    m_module.m_arrTable.resize(61);
    OpenView();
    Append(1);
    ASSERT_EQ(m_module.m_arrTable.size(), 62);
    // One box for each of the three ways to add an entry: the append command, the Down key on the
    // last row and the insert command.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_APPEND);
    ClickCell(61, 2);
    PressKey(Qt::Key_Down);
    RunMenuCommand(CViewNormal::ID_INSERT);
    EXPECT_EQ(Dialogs().Keys(), QStringList({"210858", "210858", "210858"}));
    EXPECT_EQ(m_module.m_arrTable.size(), 62);
}

TEST_F(TableEditor, InsertDeleteAndClear) {
    OpenView();
    Append(3);
    // Station 9 marks this entry so that it can be followed when rows move.
    TypeCell(1, 2, QStringLiteral("9"));
    ClickCell(1, 4);
    RunMenuCommand(CViewNormal::ID_INSERT);
    ASSERT_EQ(m_module.m_arrTable.size(), 4);
    // The marked entry went from index 1 to index 2, so inserting puts the new entry above the
    // current row.
    EXPECT_EQ(m_module.m_arrTable[2].m_byStation, 9);
    // Column 0 counts from 1 and is numbered again after each change: index 3 shows 4.
    EXPECT_EQ(Cell(3, 0), QStringLiteral("4"));
    ClickCell(0, 4);
    ClickCell(2, 4, Qt::ControlModifier);
    RunMenuCommand(CViewNormal::ID_DELETE);
    ASSERT_EQ(m_module.m_arrTable.size(), 2);
    EXPECT_EQ(Cell(1, 0), QStringLiteral("2"));
    Dialogs().ExpectBox(platform::IDCANCEL);
    RunMenuCommand(CViewNormal::ID_CLEAR);
    EXPECT_EQ(m_module.m_arrTable.size(), 2);
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_CLEAR);
    EXPECT_TRUE(m_module.m_arrTable.isEmpty());
    EXPECT_EQ(m_pView->List()->rowCount(), 0);
}

TEST_F(TableEditor, CsvExportAndImportThroughTheMenu) {
    OpenView();
    Append(3);
    TypeCell(0, 2, QStringLiteral("17"));
    SetEntry(1, 16, 5);
    // The copy stays as it is when the table is cleared later, which makes it the measure for the
    // import.
    const QList<CComTable> table = m_module.m_arrTable;
    const QString path = TempPath(QStringLiteral("ComData.csv"));
    Dialogs().ExpectPrompt({true, path, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_EXPORT);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding.
    EXPECT_TRUE(file.readAll().startsWith("\xEF\xBB\xBF"));
    file.close();

    // The table is emptied first, so that the comparison after the import cannot pass on entries
    // that were never removed.
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_CLEAR);
    Dialogs().ExpectPrompt({true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_IMPORT);
    EXPECT_EQ(m_module.m_arrTable, table);
    EXPECT_EQ(Cell(1, 10), QStringLiteral("T=0"));

    // No entry line: the table stays.
    QFile empty(TempPath(QStringLiteral("empty.csv")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    // The second line has 3 fields where the heading names 10, so it does not count as an entry.
    empty.write("No,Sw,St,Op,A,Fn,B,C,D,Count\r\n1,2,3\r\n");
    empty.close();
    Dialogs().ExpectPrompt({true, empty.fileName(), {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    RunMenuCommand(CViewNormal::ID_IMPORT);
    EXPECT_EQ(m_module.m_arrTable, table);
    // The keys come in the order of the boxes: export, clear, import, and the file without
    // entries.
    EXPECT_EQ(Dialogs().Keys(), QStringList({"210916", "210925", "210917", "211024"}));
}

// Whichever function an entry has, its name shows whole (by the font's measure and without the tip of a cut
// text), as do the headings; at the editor's usual width the table still needs no sideways scrolling.
TEST_F(TableEditor, EveryFunctionNameOfTheListShowsWhole) {
    OpenView();
    Append(1);
    CTipListCtrl* list = m_pView->List();
    int total = 0;
    for (int c = 0; c < list->columnCount(); ++c) {
        const QString title = list->horizontalHeaderItem(c)->text();
        // The heading is measured with the header's own font metrics, the cells further down with
        // those of the list.
        EXPECT_GE(list->columnWidth(c), list->horizontalHeader()->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
        total += list->columnWidth(c);
    }
    EXPECT_LE(total, list->viewport()->width());
    const QList<tagFunctionName> functions =
        ParseFunctionList(g_language.GetString(QStringLiteral("211421")));
    // An empty list would let the loop below pass without checking a name.
    ASSERT_FALSE(functions.isEmpty());
    for (const tagFunctionName& function : functions) {
        ASSERT_TRUE(m_pView->CommitCell(0, 5, function.strName, true));
        const QTableWidgetItem* cell = list->item(0, 5);
        ASSERT_EQ(cell->text(), function.strName);
        EXPECT_GE(list->columnWidth(5), list->fontMetrics().horizontalAdvance(cell->text()))
            << function.strName.toStdString();
        // An empty tip means that the list itself regards the text as uncut, a second check beside
        // the measured width.
        EXPECT_EQ(list->TipTextAt(list->visualItemRect(cell).center()), QString())
            << function.strName.toStdString();
    }
}

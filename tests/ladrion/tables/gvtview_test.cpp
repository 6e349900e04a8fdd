// The global variable table on a real model: tabs, checks as typed, element tabs, rows, address fill,
// paste, CSV exchange and the monitoring lock.
#include "gvttestsupport.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/file.h"

#include "ladrion/shell/menus.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/tables/definevariabledlg.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/widgets/filedialogs.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Gvt = CGVTView;

// Fixture for the table tests. Each test gets a new MR935 project with its variable table open and
// works through commands and typed cells, then compares the grid with the list behind it. Grid row
// 0 is the header, so grid row r belongs to list item r - 1.
class GVTViewTest : public GVTFixture {
protected:
    // The base class has to be set up before a project can be made. The boxes are counted last, so
    // those shown while the project was made and opened don't turn up in Boxes().
    void SetUp() override {
        GVTFixture::SetUp();
        id = NewProject(u"MR935"_qs);
        ASSERT_NE(Open(id), nullptr);
        boxesBefore = Dialogs().Keys().size();
    }
    // The message boxes shown since the table opened.
    QStringList Boxes() { return Dialogs().Keys().mid(boxesBefore); }
    // Hands the view a fresh CCmdUI and reads back the state it leaves there. The answer holds for
    // the current tab and selection only.
    bool Enabled(int command) const {
        CCmdUI ui(command);
        view->UpdateCommand(ui);
        return ui.IsEnabled();
    }
    // Rows of the table tab through the append command, each (name, address, comment) typed in.
    void AddRows(const QList<QStringList>& rows) {
        // Text i goes into column COL_NAME + i, which relies on name, address and comment being
        // neighbouring columns in that order. An empty text leaves its cell untouched, so a row
        // may have a name without an address.
        for (const QStringList& texts : rows) {
            view->ExecuteCommand(Gvt::ID_APPEND_ROW);
            // The append command puts the new row at the end. In a new table that is row 1, list
            // item 0.
            const int row = grid->Rows() - 1;
            for (int i = 0; i < texts.size(); ++i)
                if (!texts[i].isEmpty())
                    Type(row, Gvt::COL_NAME + i, texts[i]);
        }
    }
    // The fill commands work on this selection: its first row gives the start address and the rows
    // below it are filled.
    void SelectAddresses(int first, int last) {
        grid->Select(first, Gvt::COL_ADDRESS, last, Gvt::COL_ADDRESS);
    }

    std::uint32_t id = 0;
    qsizetype boxesBefore = 0;
};

// The first name is the table tab itself and is skipped by mid(1). The 12 element kinds and the
// table tab make the 13 tabs counted below.
TEST_F(GVTViewTest, TabsListTheModelsKindsAndElementTabsShowSymbolsOrSystemComments) {
    EXPECT_EQ(view->GetTabNames().mid(1),
              (QStringList{u"X"_qs, u"Y"_qs, u"M"_qs, u"S"_qs, u"T"_qs, u"C"_qs, u"SM"_qs, u"SD"_qs, u"Z"_qs,
                           u"D"_qs, u"R"_qs, u"W"_qs}));
    EXPECT_EQ(view->GetTabCtrl()->count(), 13);
    CGVTList* system = theApp.GetDataCenter()->GetSysElemList();
    system->ReleaseAll(); // comments of this test's own instead of the shipped ones
    system->Add(std::make_unique<CGVTItem>(u""_qs, u"SM0"_qs, u"Always on"_qs));
    system->Add(std::make_unique<CGVTItem>(u""_qs, u"SM1"_qs, u"First scan"_qs));
    AddRows({{u"Pulse"_qs, u"SM1"_qs}});

    view->SelectTab(1);
    // 1024 X elements and the header row.
    EXPECT_EQ(grid->Rows(), 1024 + 1);
    // X addresses count in octal. Row n holds element n - 1, so row 8 is X7 and row 9, element 8,
    // is X10.
    EXPECT_EQ(Cell(8, Gvt::COL_ADDRESS), u"X7"_qs);
    EXPECT_EQ(Cell(9, Gvt::COL_ADDRESS), u"X10"_qs);
    view->SelectTab(7); // SM
    EXPECT_EQ(Cell(1, Gvt::COL_COMMENT), u"Always on"_qs);
    // The table's row stands for its address, even with an empty comment.
    EXPECT_EQ(Cell(2, Gvt::COL_NAME), u"Pulse"_qs);
    // SM1 has the comment "First scan" in the system list, but the row Pulse exists for it in the
    // table and its empty comment wins. SM0 has no such row and falls back to the system comment.
    EXPECT_TRUE(Cell(2, Gvt::COL_COMMENT).isEmpty());
    // Light blue marks an address that has a row in the variable table, white one that has none.
    EXPECT_EQ(grid->CellBackColor(2, Gvt::COL_ADDRESS), QColor(173, 216, 230));
    EXPECT_EQ(grid->CellBackColor(1, Gvt::COL_ADDRESS), QColor(Qt::white));

    // A smaller model has neither R nor W.
    GetDocManager().CloseAllDocuments();
    ASSERT_NE(Open(NewProject(u"MR620"_qs, u"Small"_qs)), nullptr);
    // The tabs now end at R and number 12, one fewer than the 13 of the MR935.
    EXPECT_EQ(view->GetTabNames().back(), u"R"_qs);
    EXPECT_EQ(view->GetTabNames().size(), 12);
}

// First the name check alone, as a static function on single texts, then names and addresses typed
// into rows, where duplicates can be found as well.
TEST_F(GVTViewTest, NamesAndAddressesAreCheckedAsTyped) {
    const struct {
        QString name;
        // The exact set of bits expected, so a name without faults has 0 and a reserved name such
        // as D100 carries two bits at once.
        int bits;
    } names[] = {
        {u"Motor_1"_qs, 0},
        {u"D100"_qs, Gvt::CHECK_NAME_RESERVED | Gvt::CHECK_NAME_INVALID},
        {u"K4M0"_qs, Gvt::CHECK_NAME_RESERVED | Gvt::CHECK_NAME_INVALID},
        {QString(65, u'a'), Gvt::CHECK_NAME_TOO_LONG},
        {u"9lives"_qs, Gvt::CHECK_NAME_INVALID},
        {u"FB_x"_qs, Gvt::CHECK_NAME_INVALID},
    };
    for (const auto& c : names) {
        // All bits but CHECK_NAME_INVALID are compared here and that one bit below. Together the
        // two checks cover the whole result, and a failure tells which half differs.
        EXPECT_EQ(Gvt::CheckNameText(c.name) & ~Gvt::CHECK_NAME_INVALID, c.bits & ~Gvt::CHECK_NAME_INVALID)
            << c.name.toStdString();
        EXPECT_EQ(Gvt::CheckNameText(c.name) & Gvt::CHECK_NAME_INVALID, c.bits & Gvt::CHECK_NAME_INVALID)
            << c.name.toStdString();
    }
    // An empty name is neither too long nor reserved. Whether it counts as invalid is left open by
    // the mask.
    EXPECT_EQ(Gvt::CheckNameText(QString()) & (Gvt::CHECK_NAME_TOO_LONG | Gvt::CHECK_NAME_RESERVED), 0);

    // Row 1 is a valid address written with a leading zero. Rows 2 to 5 have addresses this model
    // doesn't accept: X18 holds a digit that octal lacks, and D99999 lies beyond the last D. Rows
    // 6 and 7 share D5, and rows 1 and 4 share a name but for its case.
    AddRows({{u"Speed"_qs, u"d0100"_qs, QString(130, u'c')},
             {u"D100"_qs, u"LM3"_qs},
             {u"Level"_qs, u"V0"_qs},
             {u"speed"_qs, u"X18"_qs},
             {u"Flow"_qs, u"D99999"_qs},
             {u"Temp"_qs, u"D5"_qs},
             {u"Press"_qs, u"d5"_qs}});
    // The typed address shows upper-cased; the table keeps its canonical form.
    EXPECT_EQ(Cell(1, Gvt::COL_ADDRESS), u"D0100"_qs);
    EXPECT_EQ(List()->GetAt(0)->GetAddress(), u"D100"_qs);
    // 130 characters were typed and the list keeps the first 127 places only.
    EXPECT_EQ(List()->GetAt(0)->GetComment().size(), 127);
    EXPECT_EQ(Bits(1) & Gvt::CHECK_ADDRESS_INVALID, 0);
    for (int row : {2, 3, 4, 5})
        EXPECT_TRUE(Bits(row) & Gvt::CHECK_ADDRESS_INVALID) << row;
    // Duplicates, names case-blind, addresses on both rows.
    EXPECT_TRUE(Bits(1) & Gvt::CHECK_NAME_DUPLICATE);
    EXPECT_TRUE(Bits(4) & Gvt::CHECK_NAME_DUPLICATE);
    EXPECT_TRUE(Bits(6) & Gvt::CHECK_ADDRESS_DUPLICATE);
    EXPECT_TRUE(Bits(7) & Gvt::CHECK_ADDRESS_DUPLICATE);
    // The check bits are kept twice, in the grid row and in the list item, and must agree: grid
    // row 7 is item 6.
    EXPECT_EQ(List()->GetAt(6)->GetCheckResult(), Bits(7));
    // Name faults mark the name cell, address faults the address cell.
    EXPECT_TRUE(grid->CellFontUnderline(2, Gvt::COL_NAME));
    EXPECT_EQ(grid->CellForeColor(2, Gvt::COL_NAME), QColor(125, 0, 0));
    EXPECT_TRUE(grid->CellFontUnderline(2, Gvt::COL_ADDRESS));
    EXPECT_FALSE(grid->CellFontUnderline(6, Gvt::COL_NAME));
    EXPECT_TRUE(grid->CellFontUnderline(6, Gvt::COL_ADDRESS));

    // Mending one duplicate clears the other.
    Type(7, Gvt::COL_ADDRESS, u"D6"_qs);
    EXPECT_FALSE(Bits(6) & Gvt::CHECK_ADDRESS_DUPLICATE);
    EXPECT_FALSE(grid->CellFontUnderline(6, Gvt::COL_ADDRESS));
    // The typed texts are undone as they were typed.
    view->Undo();
    // The cell shows D5 again, the upper-case form it had before the edit, and the list item
    // follows.
    EXPECT_EQ(Cell(7, Gvt::COL_ADDRESS), u"D5"_qs);
    EXPECT_EQ(List()->GetAt(6)->GetAddress(), u"D5"_qs);
}

// On an element tab each row stands for a fixed address, row n for D(n - 1), and edits go straight
// to the table's list without entering the history.
TEST_F(GVTViewTest, ElementTabsNameAddressesWithoutUndo) {
    AddRows({{u"Old"_qs, u"D0"_qs}});
    // Checked first, so that the empty history after SelectTab shows that changing the tab dropped
    // the steps.
    ASSERT_TRUE(view->GetHistory().CanUndo());
    // The rows added above already changed the document. With the flag cleared here, IsModified()
    // below can only come from what is done on the element tab.
    view->GetGVTDoc()->SetModifiedFlag(false);
    view->SelectTab(10); // D
    EXPECT_FALSE(view->GetHistory().CanUndo());
    // Row 3 is D2. The blanks around the name are dropped before it is stored.
    Type(3, Gvt::COL_NAME, u" Valve "_qs);
    Type(4, Gvt::COL_COMMENT, u"spare"_qs);
    EXPECT_EQ(Cell(3, Gvt::COL_NAME), u"Valve"_qs);
    EXPECT_EQ(grid->CellBackColor(3, Gvt::COL_ADDRESS), QColor(173, 216, 230));
    QString address;
    ASSERT_TRUE(List()->FindAddressByName(u"Valve"_qs, address));
    EXPECT_EQ(address, u"D2"_qs);
    QString comment;
    EXPECT_TRUE(List()->GetCommFromAddr(u"D3"_qs, comment));
    EXPECT_EQ(comment, u"spare"_qs);
    EXPECT_TRUE(view->GetGVTDoc()->IsModified());
    EXPECT_FALSE(view->GetHistory().CanUndo());
    // Only names and comments are edited there, and the table's row commands are off.
    grid->SetRow(3);
    grid->SetCol(Gvt::COL_ADDRESS);
    // Editable() answers for the current cell, so row and column are set before it is asked.
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
    EXPECT_FALSE(Enabled(Gvt::ID_APPEND_ROW));
    EXPECT_FALSE(Enabled(Gvt::ID_INSERT_ROW));

    // Each address named or commented there has its row on the table tab.
    view->SelectTab(0);
    // The header, Old at D0, Valve at D2 and the nameless D3, which has a row because of its
    // comment.
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(Cell(2, Gvt::COL_NAME), u"Valve"_qs);
    EXPECT_EQ(Cell(3, Gvt::COL_ADDRESS), u"D3"_qs);
}

// The start address is taken from the first selected row. With step 2 from D100 the next three
// rows get D102, D104 and D106.
TEST_F(GVTViewTest, FillAddressesStepsThroughTheModelsElementsAsOneUndoStep) {
    AddRows({{u"a"_qs, u"D100"_qs}, {u"b"_qs}, {u"c"_qs}, {u"d"_qs}});
    SelectAddresses(1, 4);
    ASSERT_TRUE(Enabled(Gvt::ID_FILL_STEP2));
    // Typing the rows left steps of its own, so the fill is measured against this count and must
    // add exactly one.
    const int steps = view->GetHistory().GetUndoCount();
    view->ExecuteCommand(Gvt::ID_FILL_STEP2);
    QStringList filled;
    for (int row = 1; row <= 4; ++row)
        filled << Cell(row, Gvt::COL_ADDRESS);
    EXPECT_EQ(filled, (QStringList{u"D100"_qs, u"D102"_qs, u"D104"_qs, u"D106"_qs}));
    EXPECT_EQ(List()->GetAt(3)->GetAddress(), u"D106"_qs);
    EXPECT_EQ(view->GetHistory().GetUndoCount(), steps + 1);
    view->Undo();
    // One undo takes back all three filled rows, in the grid as well as in the list. The last of
    // them is looked at here.
    EXPECT_TRUE(Cell(4, Gvt::COL_ADDRESS).isEmpty());
    EXPECT_TRUE(List()->GetAt(3)->GetAddress().isEmpty());

    // Past the model's last D the rows stay as they were; X counts in octal.
    Type(1, Gvt::COL_ADDRESS, u"D7998"_qs);
    SelectAddresses(1, 4);
    view->ExecuteCommand(Gvt::ID_FILL_STEP1);
    EXPECT_EQ(Cell(2, Gvt::COL_ADDRESS), u"D7999"_qs);
    EXPECT_TRUE(Cell(3, Gvt::COL_ADDRESS).isEmpty());
    // Elements 6, 7 and 8 are X6, X7 and X10. Row 2 still holds D7999 from the fill before, so a
    // filled row may have had an address already.
    Type(1, Gvt::COL_ADDRESS, u"X6"_qs);
    SelectAddresses(1, 3);
    view->ExecuteCommand(Gvt::ID_FILL_STEP1);
    EXPECT_EQ(Cell(3, Gvt::COL_ADDRESS), u"X10"_qs);

    // A fill can't start from K4M0, a name or LM1, and the command is off before anything is
    // written.
    for (const QString& first : {u"K4M0"_qs, u"Tank"_qs, u"LM1"_qs}) {
        Type(1, Gvt::COL_ADDRESS, first);
        SelectAddresses(1, 4);
        EXPECT_FALSE(Enabled(Gvt::ID_FILL_STEP1)) << first.toStdString();
    }
    Type(1, Gvt::COL_ADDRESS, u"D1"_qs);
    // D1 is a valid start, but one row leaves nothing below it to fill.
    SelectAddresses(1, 1);
    EXPECT_FALSE(Enabled(Gvt::ID_FILL_STEP1));
}

TEST_F(GVTViewTest, RowsAreAppendedByKeysAndTheLastRowIsEmptiedInsteadOfDeleted) {
    AddRows({{u"Only"_qs, u"M1"_qs, u"note"_qs}});
    grid->SetRow(1);
    grid->SetCol(Gvt::COL_NAME);
    view->ExecuteCommand(Gvt::ID_DELETE_ROWS);
    // The header and the one row remain: deleting the only row empties its cells, so the table
    // keeps a row to type into.
    ASSERT_EQ(grid->Rows(), 2);
    EXPECT_TRUE(Cell(1, Gvt::COL_NAME).isEmpty());
    EXPECT_TRUE(List()->GetAt(0)->GetAddress().isEmpty());
    view->Undo();
    EXPECT_EQ(Cell(1, Gvt::COL_NAME), u"Only"_qs);
    EXPECT_EQ(Cell(1, Gvt::COL_COMMENT), u"note"_qs);
    EXPECT_EQ(List()->GetAt(0)->GetAddress(), u"M1"_qs);
    view->Redo();
    EXPECT_TRUE(Cell(1, Gvt::COL_ADDRESS).isEmpty());

    // Enter in the comment column of the last row appends one and goes to its name; Down appends too.
    grid->setFocus();
    grid->SetRow(1);
    grid->SetCol(Gvt::COL_COMMENT);
    // Row 1 is both current and last. Enter in its comment column makes row 2 and moves on to the
    // name cell there.
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), Gvt::COL_NAME);
    grid->SetCol(Gvt::COL_ADDRESS);
    // Down keeps the column, so the new row 3 is entered in its address cell.
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), Gvt::COL_ADDRESS);
    // Both keys added items to the list too: four grid rows less the header.
    EXPECT_EQ(List()->GetSize(), 3);

    // A row inserted above the current one is an undo step of its own.
    grid->SetRow(2);
    // The new row takes number 2 and the rows below move down one, so their numbers have to be
    // written again.
    view->ExecuteCommand(Gvt::ID_INSERT_ROW);
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(Cell(2, Gvt::COL_ROW).trimmed(), u"2"_qs);
    EXPECT_EQ(List()->GetSize(), 4);
    // Only the inserted row goes. Were the insertion joined to the step before it, this undo would
    // take an appended row along and leave fewer than 3 items.
    view->Undo();
    EXPECT_EQ(List()->GetSize(), 3);

    // Removing rows takes them out of the table, and undo puts them back.
    Type(2, Gvt::COL_NAME, u"Second"_qs);
    Type(3, Gvt::COL_NAME, u"Third"_qs);
    // Rows 2 and 3 are selected while row 1 stays, so this time the rows are really removed. A
    // single undo returns both, names included.
    grid->Select(2, Gvt::COL_NAME, 3, Gvt::COL_COMMENT);
    view->ExecuteCommand(Gvt::ID_DELETE_ROWS);
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(List()->GetSize(), 1);
    view->Undo();
    EXPECT_EQ(List()->GetSize(), 3);
    EXPECT_EQ(Cell(3, Gvt::COL_NAME), u"Third"_qs);
    EXPECT_EQ(List()->GetAt(2)->GetName(), u"Third"_qs);
}

// Cells remember the column they were copied from. Pasting them into another column is refused
// with a box and changes nothing.
TEST_F(GVTViewTest, PasteStartsInTheColumnItWasCopiedFrom) {
    AddRows({{u"A1"_qs, u"D1"_qs}, {u"A2"_qs, u"D2"_qs}});
    grid->Select(1, Gvt::COL_NAME, 2, Gvt::COL_NAME);
    view->Copy();
    grid->Select(2, Gvt::COL_ADDRESS, 2, Gvt::COL_ADDRESS);
    // The answer is queued before the command, because the box appears while the command is
    // running.
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    EXPECT_EQ(Boxes(), QStringList{u"210259"_qs});
    EXPECT_EQ(Cell(2, Gvt::COL_ADDRESS), u"D2"_qs);
    // Into the name column it fills on, appending the rows it needs, as one step.
    grid->Select(2, Gvt::COL_NAME, 2, Gvt::COL_NAME);
    view->ExecuteCommand(CTableView::ID_EDIT_PASTE);
    // Two names pasted from row 2 on need rows 2 and 3, and the table had only two, so one is
    // appended. A1 then stands in rows 1 and 2, which marks both as duplicates.
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(Cell(2, Gvt::COL_NAME), u"A1"_qs);
    EXPECT_EQ(Cell(3, Gvt::COL_NAME), u"A2"_qs);
    EXPECT_TRUE(Bits(1) & Gvt::CHECK_NAME_DUPLICATE);
    EXPECT_TRUE(Bits(2) & Gvt::CHECK_NAME_DUPLICATE);
    // The appended row and the overwritten name go back together.
    view->Undo();
    EXPECT_EQ(grid->Rows(), 3);
    EXPECT_EQ(Cell(2, Gvt::COL_NAME), u"A2"_qs);
    EXPECT_EQ(List()->GetSize(), 2);
}

TEST_F(GVTViewTest, CsvExportAndImportKeepTheRows) {
    AddRows({{u"Pump"_qs, u"Y1"_qs, u"on, off"_qs}, {u"Tank"_qs, u"D10"_qs, u"Füllstand"_qs}});
    QTemporaryDir dir;
    const QString utf8 = dir.filePath(u"utf8.csv"_qs);
    const QString ansi = dir.filePath(u"ansi.csv"_qs);
    // The chosen filter decides the encoding: entry 1 writes UTF-8 with a byte order mark, entry 0
    // the legacy code page without one.
    for (const auto& [path, filter] :
         {std::pair{utf8, CsvFileFilters()[1].first}, {ansi, CsvFileFilters()[0].first}}) {
        Dialogs().ExpectPrompt({true, path, {}, filter});
        Dialogs().ExpectBox(platform::IDOK);
        view->ExecuteCommand(Gvt::ID_EXPORT);
    }
    EXPECT_EQ(Boxes(), (QStringList{u"210916"_qs, u"210916"_qs}));
    QFile file(utf8);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header =
        (Cell(0, Gvt::COL_NAME) + u',' + Cell(0, Gvt::COL_ADDRESS) + u',' + Cell(0, Gvt::COL_COMMENT))
            .toUtf8();
    // Lines end in CR LF, and only the field that contains a comma is quoted. The ü is the two
    // bytes C3 BC.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF") + header +
                                  "\r\nPump,Y1,\"on, off\"\r\nTank,D10,F\xC3\xBCllstand\r\n");
    QFile legacy(ansi);
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
    EXPECT_FALSE(legacy.readAll().startsWith("\xEF\xBB\xBF"));

    // Both read back to the same rows, their bits checked again.
    for (const QString& path : {utf8, ansi}) {
        // D1 is a reserved name, so row 1 now differs from the file and carries check bits. The
        // import must replace the name and bring the bits back to 0, or the round would prove
        // nothing.
        Type(1, Gvt::COL_NAME, u"D1"_qs);
        // No filter is given for either file, yet the ü must come back from both, so reading can't
        // depend on a chosen filter.
        Dialogs().ExpectPrompt({true, path, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        view->ExecuteCommand(Gvt::ID_IMPORT);
        ASSERT_EQ(List()->GetSize(), 2);
        EXPECT_EQ(List()->GetAt(0)->GetName(), u"Pump"_qs);
        EXPECT_EQ(List()->GetAt(0)->GetCheckResult(), 0);
        EXPECT_EQ(List()->GetAt(1)->GetComment(), u"Füllstand"_qs);
        EXPECT_EQ(Cell(2, Gvt::COL_ADDRESS), u"D10"_qs);
        // An import that succeeds replaces the rows and drops the history with them.
        EXPECT_FALSE(view->GetHistory().CanUndo());
    }
    EXPECT_EQ(Boxes().mid(2), (QStringList{u"210917"_qs, u"210917"_qs}));
}

// Two imports and two exports that must fail. Each shows one box, and the single row has to
// outlast all of them.
TEST_F(GVTViewTest, FilesThatCannotBeReadOrWrittenLeaveTheTableAsItWas) {
    AddRows({{u"Keep"_qs, u"D1"_qs}});
    QTemporaryDir dir;
    const QString headerOnly = dir.filePath(u"header.csv"_qs);
    // A file with nothing but the header counts as unreadable, just like a missing one: importing
    // it must not empty the table.
    ASSERT_TRUE(CCsvDataManager::SaveData(QList<tagCsvData>{{{u"Name"_qs, u"Address"_qs, u"Comment"_qs}}},
                                          headerOnly, 0));
    for (const QString& path : {headerOnly, dir.filePath(u"missing.csv"_qs)}) {
        Dialogs().ExpectPrompt({true, path, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        view->ExecuteCommand(Gvt::ID_IMPORT_CSV);
    }
    // A file stands where the export's folder should be.
    QFile blocker(dir.filePath(u"blocker"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path runs through a plain file, so neither the folder nor the file in it can be created.
    Dialogs().ExpectPrompt({true, dir.filePath(u"blocker/x.csv"_qs), {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(Gvt::ID_EXPORT_CSV);
    // A character the legacy code page cannot hold fails the export rather than turning into "?".
    Type(1, Gvt::COL_COMMENT, u"\u6E29\u5EA6 \U0001F600"_qs);
    Dialogs().ExpectPrompt({true, dir.filePath(u"legacy.csv"_qs), {}, CsvFileFilters()[0].first});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(Gvt::ID_EXPORT_CSV);
    // In order: 211024 for each failed import, 211023 for each failed export.
    EXPECT_EQ(Boxes(), (QStringList{u"211024"_qs, u"211024"_qs, u"211023"_qs, u"211023"_qs}));
    ASSERT_EQ(List()->GetSize(), 1);
    EXPECT_EQ(List()->GetAt(0)->GetName(), u"Keep"_qs);
    EXPECT_TRUE(view->GetHistory().CanUndo());
}

TEST_F(GVTViewTest, MonitoringLocksEditingButNotExport) {
    AddRows({{u"Run"_qs, u"M0"_qs}});
    view->SetMonitorMode(1);
    // Commands that change rows are off while monitoring is on. Export only reads the table and
    // stays available.
    for (int command : {int(Gvt::ID_APPEND_ROW), int(Gvt::ID_INSERT_ROW), int(Gvt::ID_DELETE_ROWS),
                        int(Gvt::ID_IMPORT), int(CTableView::ID_EDIT_CUT)})
        EXPECT_FALSE(Enabled(command)) << command;
    EXPECT_TRUE(Enabled(Gvt::ID_EXPORT));
    grid->SetRow(1);
    grid->SetCol(Gvt::COL_NAME);
    EXPECT_EQ(grid->Editable(), CVSFlexGrid::EditNone);
    view->SetMonitorMode(0);
    // Online editing locks the table by itself, with monitoring already off. Both modes have to be
    // off before rows can be appended again.
    view->SetOnlineEditMode(1);
    EXPECT_FALSE(view->IsEditable());
    view->SetOnlineEditMode(0);
    EXPECT_TRUE(Enabled(Gvt::ID_APPEND_ROW));
}

TEST_F(GVTViewTest, TheContextMenuRunsTheTablesCommands) {
    QStringList offered;
    // Takes the place of the real menu, which would wait for a user. It notes the texts offered
    // and returns the append action as the one chosen, or null when that action is missing or
    // disabled.
    const ContextMenuShower previous = SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) {
        QAction* append = nullptr;
        for (QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            offered << action->text();
            if (action->data().toInt() == Gvt::ID_APPEND_ROW && action->isEnabled())
                append = action;
        }
        return append;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), view->mapToGlobal(QPoint(20, 20)));
    QCoreApplication::sendEvent(view, &event);
    // Restored before any check, since the lambda refers to the local list offered and must not be
    // called after this test ends.
    SetContextMenuShower(previous);
    EXPECT_TRUE(offered.contains(u"&Append Row"_qs)) << offered.join(u'|').toStdString();
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(List()->GetSize(), 1);
}

TEST_F(GVTViewTest, SortingByAddressOrdersNumbersAndTheTableFollows) {
    AddRows({{u"c"_qs, u"D100"_qs}, {u"a"_qs, u"D9"_qs}, {u"b"_qs, u"D10"_qs}});
    // The numbers are compared, giving D9, D10, D100. Compared as text the order would be D10,
    // D100, D9.
    view->SortByColumn(Gvt::COL_ADDRESS);
    QStringList names;
    for (int i = 0; i < List()->GetSize(); ++i)
        names << List()->GetAt(i)->GetName();
    EXPECT_EQ(names, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
    EXPECT_EQ(Cell(1, Gvt::COL_ADDRESS), u"D9"_qs);
    // Sorting moves the list items themselves and drops the earlier undo steps.
    EXPECT_FALSE(view->GetHistory().CanUndo());
    QString address;
    ASSERT_TRUE(List()->FindAddressByName(u"c"_qs, address));
    EXPECT_EQ(address, u"D100"_qs);

    // On an element tab, clearing names takes the symbols away without an undo step.
    view->SelectTab(10);
    // Rows 10 and 11 are D9 and D10, the addresses of a and b. D100 lies outside the selection, so
    // c must survive.
    grid->Select(10, Gvt::COL_NAME, 11, Gvt::COL_COMMENT);
    view->ExecuteCommand(CTableView::ID_EDIT_CLEAR);
    EXPECT_TRUE(Cell(10, Gvt::COL_NAME).isEmpty());
    EXPECT_FALSE(List()->FindAddressByName(u"a"_qs, address));
    EXPECT_FALSE(List()->FindAddressByName(u"b"_qs, address));
    EXPECT_TRUE(List()->FindAddressByName(u"c"_qs, address));
    EXPECT_FALSE(view->GetHistory().CanUndo());
}

TEST_F(GVTViewTest, TheDefineVariablesServiceShowsTheDefinitionDialog) {
    tagPdoObject operand;
    operand.strText = u"Speed"_qs;
    operand.dwType = ZQM_DATA_INT;
    // Set up before DefineVariables(), which shows the dialog modally and returns only when it is
    // closed. The answer checks that the operand's name was filled in and then presses OK.
    AnswerNextModal([](QWidget* shown) {
        auto* dialog = qobject_cast<CDefineVariableDlg*>(shown);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetGrid()->TextMatrix(1, CDefineVariableDlg::COL_NAME), u"Speed"_qs);
        QTest::mouseClick(Control<QPushButton>(shown, CScrollDialog::IDOK), Qt::LeftButton);
    });
    ASSERT_TRUE(DefineVariables({operand}, nullptr));
    // The name counts as used only once the dialog has really stored the variable.
    EXPECT_TRUE(IsNameUsed(u"Speed"_qs, false, {}));
}

TEST_F(GVTViewTest, ImportOnAnElementTabNamesAndClearsByAddress) {
    AddRows({{u"Old"_qs, u"D1"_qs, u"old one"_qs}, {u"Kept"_qs, u"D2"_qs}});
    QTemporaryDir dir;
    const QString path = dir.filePath(u"d.csv"_qs);
    // Rows are matched by address, not by position. The first d7 names D7 whatever its case, the
    // empty D1 clears Old, Lost has no address and is skipped, and the second D7 comes too late to
    // replace the first.
    ASSERT_TRUE(CCsvDataManager::SaveData(QList<tagCsvData>{{{u"Name"_qs, u"Address"_qs, u"Comment"_qs}},
                                                            {{u"Valve"_qs, u"d7"_qs, u"open"_qs}},
                                                            {{QString(), u"D1"_qs, QString()}},
                                                            {{u"Lost"_qs}},
                                                            {{u"Second"_qs, u"D7"_qs, u"ignored"_qs}}},
                                          path, 0));
    view->SelectTab(10);
    Dialogs().ExpectPrompt({true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    view->ExecuteCommand(Gvt::ID_IMPORT);
    EXPECT_EQ(Boxes(), QStringList{u"210917"_qs});
    // Row 8 is D7, row 2 is D1 and row 3 is D2. D2 isn't in the file, so Kept stays.
    EXPECT_EQ(Cell(8, Gvt::COL_NAME), u"Valve"_qs);
    EXPECT_EQ(Cell(8, Gvt::COL_COMMENT), u"open"_qs);
    EXPECT_TRUE(Cell(2, Gvt::COL_NAME).isEmpty());
    EXPECT_EQ(Cell(3, Gvt::COL_NAME), u"Kept"_qs);
    QString address;
    EXPECT_FALSE(List()->FindAddressByName(u"Old"_qs, address));
    ASSERT_TRUE(List()->FindAddressByName(u"Valve"_qs, address));
    EXPECT_EQ(address, u"D7"_qs);
    EXPECT_TRUE(view->GetGVTDoc()->IsModified());
}

} // namespace

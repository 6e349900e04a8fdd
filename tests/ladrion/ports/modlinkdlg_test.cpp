// The link table dialog on its grid: cells typed through the grid's editor, the buttons and the row menu,
// the radix, OK's rebuild and the CSV export and import, on a fake model (D and M 0-7999, no R).

#include "portfixture.h"
#include "widgetdriver.h"

#include "ladrion/ports/modlinkdlg.h"
#include "ladrion/shell/framemenus.h"

#include "baslet/widgets/dialogcontrols.h"
#include "baslet/widgets/filedialogs.h"
#include "baslet/widgets/flexgrid.h"
#include "platform/formatter.h"

#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace modlink;

// The tests lean on one numbering: grid row 0 holds the titles, so row n shows the table's entry n
// - 1. Open must come first in a test, as Cell, Entry and Dlg all read the dialog it shows.
class ModLinkDlgTest : public PortFixture {
protected:
    // The limit of 3 entries is set after the base set-up. Tests that need more or fewer entries
    // change it before Open.
    void SetUp() override {
        PortFixture::SetUp();
        model.progLimit.MaxPID = 3;
    }
    // The grid belongs to the dialog just shown, so the pointer is taken again on every call; the
    // export test opens several dialogs in one run and must not read the previous one's grid.
    CMOD_MBCLinkDlg& Open(const CModLinkArray& table = {}) {
        CMOD_MBCLinkDlg& dialog = Show(std::make_unique<CMOD_MBCLinkDlg>(table, &model));
        grid = dialog.GetGrid();
        return dialog;
    }
    // The cast is unchecked and holds only while the dialog last shown is a link table dialog.
    CMOD_MBCLinkDlg& Dlg() const { return *static_cast<CMOD_MBCLinkDlg*>(Dialog()); }
    // The index counts from 0, one less than the grid row, and must lie inside the table because
    // the result of GetAt is dereferenced at once.
    const CMODLINKItem& Entry(int index) const { return *Dlg().GetTable().GetAt(index); }
    QString Cell(int row, int col) const { return grid->TextMatrix(row, col); }
    // Stations run 1, 2, 3 and so on, so an entry can still be recognised after a move or a
    // delete. The other fields keep the values of a new CMODLINKItem, and the tests count on some
    // of them: count 1, remote address 2000, trigger M2000.
    static CModLinkArray Entries(int count) {
        CModLinkArray table;
        for (int i = 0; i < count; ++i) {
            auto item = std::make_unique<CMODLINKItem>();
            item->byStation = quint8(i + 1);
            table.Add(std::move(item));
        }
        return table;
    }
    QString Csv(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Borrowed from the shown dialog and null until Open has run.
    CVSFlexGrid* grid = nullptr;
};

TEST_F(ModLinkDlgTest, AddAndInsertStopAtTheModelsEntryLimit) {
    Open();
    // The insert button says what it does, not the editor's insert-mode mark.
    EXPECT_EQ(Dialog()->findChild<QPushButton*>(QString::number(CMOD_MBCLinkDlg::IDC_INSERT))->text(),
              Text("3996600"));
    EXPECT_EQ(grid->Rows(), 1) << "an empty table shows the title row alone";
    EXPECT_EQ(grid->Cols(), kColumns);
    Click(CMOD_MBCLinkDlg::IDC_ADD);
    Click(CMOD_MBCLinkDlg::IDC_ADD);
    EXPECT_EQ(grid->Row(), 2) << "the added row is current";
    // With row 1 current the new entry goes in above it, and the old row 2 becomes row 3. Its
    // number cell then reads 2, since that column counts from 0.
    grid->Select(1, 1);
    Click(CMOD_MBCLinkDlg::IDC_INSERT);
    EXPECT_EQ(grid->Row(), 1);
    ASSERT_EQ(Dlg().GetTable().GetSize(), 3);
    EXPECT_EQ(Cell(3, ColRow), u"2"_qs);
    // Boxes() lists the message boxes since this mark. Each expected box is announced before the
    // click that raises it, because the click does not return until the box is answered.
    MarkBoxes();
    ExpectBox();
    Click(CMOD_MBCLinkDlg::IDC_ADD);
    ExpectBox();
    Click(CMOD_MBCLinkDlg::IDC_INSERT);
    EXPECT_EQ(Boxes(), (QStringList{u"210911"_qs, u"210911"_qs}));
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210911"), 3));
    EXPECT_EQ(Dlg().GetTable().GetSize(), 3);
}

// A refused value must leave the cell and the entry in step: both go back to what the entry held
// before the edit.
TEST_F(ModLinkDlgTest, RefusedCellShowsWhatTheEntryKeepsAndTheMessageNamesTheColumn) {
    Open(Entries(1));
    MarkBoxes();
    // Builds the expected message in two steps: the range text gets its two bounds, then the outer
    // text gets the column's name, taken from the title row, and that range. The count column
    // gives 1 and 120, the station column 1 and 255.
    const auto refusal = [&](int col, int first, int last) {
        return platform::FormatText(Text("3996601"), FieldName(grid->TextMatrix(0, col)),
                                    platform::FormatText(Text("210315"), first, last));
    };
    ExpectBox();
    EditCellText(*grid, 1, ColCount, u"200"_qs);
    EXPECT_EQ(Dialogs().Boxes().back().text, refusal(ColCount, 1, 120));
    EXPECT_TRUE(Dialogs().Boxes().back().text.startsWith(FieldName(grid->TextMatrix(0, ColCount))));
    EXPECT_EQ(Cell(1, ColCount), u"1"_qs);
    EXPECT_EQ(Entry(0).wCount, 1);
    ExpectBox();
    // 256 is the first value past the station's range of 1 to 255.
    EditCellText(*grid, 1, ColStation, u"256"_qs);
    EXPECT_EQ(Boxes(), (QStringList{u"210315"_qs, u"210315"_qs}));
    EXPECT_EQ(Dialogs().Boxes().back().text, refusal(ColStation, 1, 255));
    EXPECT_EQ(Cell(1, ColStation), u"1"_qs);
    EXPECT_EQ(Entry(0).byStation, 1);
    // The refused cell stays current and the grid keeps the focus, so the value can be typed again
    // straight away.
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), ColStation);
    EXPECT_EQ(Dialog()->focusWidget(), grid);

    EditCellText(*grid, 1, ColStation, u"9"_qs);
    EXPECT_EQ(Entry(0).byStation, 9);
    EditCellText(*grid, 1, ColLocal, u"d123"_qs);
    EXPECT_EQ(Cell(1, ColLocal), u"D123"_qs) << "element names show upper case";
    EXPECT_EQ(Entry(0).wLocalElem, 123);
    ExpectBox();
    EditCellText(*grid, 1, ColLocal, u"R10"_qs);
    EXPECT_EQ(Boxes().back(), u"210880"_qs);
    EXPECT_EQ(Entry(0).wLocalElem, 123);
}

TEST_F(ModLinkDlgTest, KindWithoutMElementEmptiesTheTriggerColumn) {
    Open(Entries(1));
    EXPECT_EQ(Cell(1, ColTrigger), u"M2000"_qs);
    // This kind sets byTrigger to 0 and blanks the trigger cell, but wTriggerM keeps its 2000
    // underneath, as the check after the refused M5 shows.
    EditCellText(*grid, 1, ColKind, Text("210896"));
    EXPECT_TRUE(Cell(1, ColTrigger).isEmpty());
    EXPECT_EQ(Entry(0).byTrigger, 0);
    MarkBoxes();
    ExpectBox();
    EditCellText(*grid, 1, ColTrigger, u"M5"_qs);
    EXPECT_EQ(Boxes(), QStringList{u"210884"_qs});
    EXPECT_TRUE(Cell(1, ColTrigger).isEmpty());
    EXPECT_EQ(Entry(0).wTriggerM, 2000);
    // Going back to the kind with an M element starts from M0; the 2000 kept until now is not
    // brought back.
    EditCellText(*grid, 1, ColKind, Text("210897"));
    EXPECT_EQ(Cell(1, ColTrigger), u"M0"_qs);
    EXPECT_EQ(Entry(0).wTriggerM, 0);
    EXPECT_EQ(Entry(0).byTrigger, 1);
}

TEST_F(ModLinkDlgTest, RadixChangesTheDisplayOnly) {
    CModLinkArray table = Entries(2);
    table.GetAt(1)->wRemoteAddr = 0x10;
    Open(table);
    EXPECT_TRUE(Ctl<QRadioButton>(CMOD_MBCLinkDlg::IDC_HEX)->isChecked());
    // 2000 is 7D0 in hexadecimal, padded to four digits behind the 16# prefix.
    EXPECT_EQ(Cell(1, ColRemote), u"16#07D0"_qs);
    // Titles returns the whole title row joined by bars, so the column number picks the piece. The
    // title of the remote address differs between the two radices.
    EXPECT_EQ(Cell(0, ColRemote), Titles(false).split(u'|')[ColRemote]);
    // Dropping ABC leaves 0011, read as hexadecimal: 0x11, which the decimal display further down
    // shows as 17.
    EditCellText(*grid, 2, ColRemote, u"ABC0011"_qs);
    EXPECT_EQ(Entry(1).wRemoteAddr, 0x11) << "the first three characters are skipped whatever they are";
    // Row 2 is made current on purpose: a refill that went back to the first row would show up in
    // the check after the click.
    grid->Select(2, ColCount);
    Click(CMOD_MBCLinkDlg::IDC_DECIMAL);
    EXPECT_EQ(Cell(1, ColRemote), u"2000"_qs);
    EXPECT_EQ(Cell(2, ColRemote), u"17"_qs);
    EXPECT_EQ(Cell(0, ColRemote), Titles(true).split(u'|')[ColRemote]);
    EXPECT_EQ(grid->Row(), 2) << "the current row stays";
    EXPECT_EQ(Entry(0).wRemoteAddr, 2000);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Dlg().GetTable().byDecimal, 1);
}

TEST_F(ModLinkDlgTest, ButtonsMoveDeleteAndClearEntries) {
    model.progLimit.MaxPID = 10;
    Open(Entries(4));
    // The stations start as 1, 2, 3, 4. Moving row 2 up gives 2, 1, 3, 4, and moving row 3 down
    // then gives 2, 1, 4, 3. The current row follows the moved entry both times.
    grid->Select(2, 1);
    Click(CMOD_MBCLinkDlg::IDC_UP);
    EXPECT_EQ(Entry(0).byStation, 2);
    EXPECT_EQ(grid->Row(), 1);
    Click(CMOD_MBCLinkDlg::IDC_UP);
    EXPECT_EQ(Entry(0).byStation, 2) << "the first row goes no higher";
    grid->Select(3, 1);
    Click(CMOD_MBCLinkDlg::IDC_DOWN);
    EXPECT_EQ(Entry(3).byStation, 3);
    EXPECT_EQ(grid->Row(), 4);
    Click(CMOD_MBCLinkDlg::IDC_DOWN);
    EXPECT_EQ(grid->Row(), 4) << "the last row goes no lower";

    // The selection is drawn upwards, from row 4 to row 3, so the delete has to cope with a
    // current row below the selection's other end. Stations 2 and 1 remain.
    grid->Select(4, 1, 3, 1);
    Click(CMOD_MBCLinkDlg::IDC_DELETE);
    ASSERT_EQ(Dlg().GetTable().GetSize(), 2);
    EXPECT_EQ(grid->Row(), 2) << "the row before the deleted ones when none follows";
    Click(CMOD_MBCLinkDlg::IDC_CLEAR);
    EXPECT_EQ(Dlg().GetTable().GetSize(), 0);
    EXPECT_EQ(grid->Rows(), 1);
    Click(CMOD_MBCLinkDlg::IDC_DELETE); // no data row: nothing happens
    // An empty table is a valid result and OK takes it.
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Dlg().GetTable().GetSize(), 0);
}

TEST_F(ModLinkDlgTest, RowMenuAndFillDown) {
    model.progLimit.MaxPID = 10;
    Open(Entries(5));
    grid->Select(2, 1);
    QMenu* menu = Dlg().BuildContextMenu();
    // Separators are recorded as 0, so the list checks the grouping as well as the order of the
    // commands.
    QList<int> commands;
    for (QAction* action : menu->actions())
        commands << (action->isSeparator() ? 0 : action->data().toInt());
    EXPECT_EQ(commands, (QList<int>{framemenu::kRowFillDown, 0, 57642, framemenu::kRowInsert,
                                    framemenu::kRowDelete, framemenu::kRowAppend}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "fill down needs a selection beyond the current row";
    EXPECT_EQ(menu->actions()[0]->text(), Text("200178"));

    // A count of 7 differs from the 1 that the other rows hold, so a copied cell can be told from
    // an untouched one.
    EditCellText(*grid, 2, ColCount, u"7"_qs);
    grid->Select(2, ColStation, 5, ColCount);
    // The menu is built anew here because the state of its actions depends on the selection at
    // that moment.
    EXPECT_TRUE(Dlg().BuildContextMenu()->actions()[0]->isEnabled());
    // Columns 1 and 6 of rows 2-5, the columns between included: each copied cell is checked.
    Dlg().OnFillDown();
    for (int row = 3; row <= 5; ++row) {
        EXPECT_EQ(Cell(row, ColStation), u"2"_qs) << row;
        EXPECT_EQ(Cell(row, ColCount), u"7"_qs) << row;
        EXPECT_EQ(Entry(row - 1).byStation, 2) << row;
        EXPECT_EQ(Entry(row - 1).wCount, 7) << row;
    }
    EXPECT_EQ(Entry(0).byStation, 1) << "rows above the selection stay";

    // Selecting everything begins at row 1, which leaves the title row out, and runs to the last
    // column.
    Dlg().OnSelectAll();
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->RowSel(), 5);
    EXPECT_EQ(grid->ColSel(), kColumns - 1);
}

TEST_F(ModLinkDlgTest, OkRebuildsFromTheGridAndClosesUpEmptiedRows) {
    model.progLimit.MaxPID = 10;
    Open(Entries(3));
    // SetTextMatrix writes past the editor, so the entries do not change yet and OK has to read
    // the grid itself. With these six cells blank the row counts as empty, even though its trigger
    // cell still has text.
    for (const int col : {ColStation, ColKind, ColFunction, ColRemote, ColCount, ColLocal})
        grid->SetTextMatrix(2, col, QString());
    grid->SetTextMatrix(3, ColCount, QString());
    PressOk();
    ASSERT_TRUE(Accepted());
    const CModLinkArray& table = Dlg().GetTable();
    ASSERT_EQ(table.GetSize(), 2);
    EXPECT_EQ(table.GetAt(1)->byStation, 3);
    // The entry from row 3 now sits at index 1, yet wReserved is 2, the number row 3 shows in the
    // grid, not the new position.
    EXPECT_EQ(table.GetAt(1)->wReserved, 2);
    EXPECT_EQ(table.GetAt(1)->wCount, 1) << "an emptied cell takes the new entry's value";
}

TEST_F(ModLinkDlgTest, OkRefusesAFailingCellAndATableBeyondTheLimit) {
    Open(Entries(2));
    // The bad text goes in directly, past the editor, so it is OK that has to find it. It stops
    // there and makes the failing cell current.
    grid->SetTextMatrix(2, ColFunction, u"no such function"_qs);
    MarkBoxes();
    PressOk();
    EXPECT_FALSE(Accepted());
    EXPECT_TRUE(Boxes().isEmpty()) << "an unknown function text stops without a message";
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), ColFunction);
    grid->SetTextMatrix(2, ColFunction, FunctionText(4));
    // The function is valid again, so the check gets as far as the count: 121 is one past the 120
    // allowed.
    grid->SetTextMatrix(2, ColCount, u"121"_qs);
    ExpectBox();
    PressOk();
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(Boxes(), QStringList{u"210315"_qs}) << "function 4 carries at most 120 registers";
}

TEST_F(ModLinkDlgTest, ExportThenImportGivesTheSameTableInBothFileTypes) {
    model.progLimit.MaxPID = 2;
    CModLinkArray table = Entries(3);
    // A leading plus sign, a comma and quotation marks would each upset a carelessly written CSV
    // field, so this comment shows whether quoting survives the round trip.
    table.GetAt(0)->strComment = u"+1, \"quoted\""_qs;
    table.GetAt(1)->byFunction = 65;
    table.GetAt(2)->byTrigger = 0;
    // Two radices times the file types offered; the trace names the pair that failed.
    for (const bool decimal : {false, true}) {
        for (const auto& [type, patterns] : CsvFileFilters()) {
            SCOPED_TRACE(type.toStdString() + (decimal ? " decimal" : " hex"));
            table.byDecimal = decimal;
            Open(table);
            const QString path = Csv("Modbus.csv");
            // The same path serves every pass, so the file of the pass before is removed first.
            QFile::remove(path);
            MarkBoxes();
            // The filter chosen in the prompt decides which file type is written.
            Dialogs().ExpectPrompt({true, path, {}, type});
            ExpectBox();
            Click(CMOD_MBCLinkDlg::IDC_EXPORT);
            EXPECT_EQ(Boxes(), QStringList{u"3996604"_qs});
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // Only the second file type starts with the UTF-8 byte order mark, EF BB BF; for the
            // others the comparison demands that it is absent.
            EXPECT_EQ(file.readAll().startsWith("\xEF\xBB\xBF"), type == CsvFileFilters()[1].first);
            file.close();

            // Imported into a table of the other radix: the file's title decides.
            CModLinkArray other;
            other.byDecimal = !decimal;
            Open(other);
            MarkBoxes();
            Dialogs().ExpectPrompt({true, path, {}, {}});
            ExpectBox();
            Click(CMOD_MBCLinkDlg::IDC_IMPORT);
            EXPECT_EQ(Boxes(), QStringList{u"3996605"_qs});
            EXPECT_EQ(Ctl<QRadioButton>(CMOD_MBCLinkDlg::IDC_DECIMAL)->isChecked(), decimal);
            // Three entries on a model of two: imported whole, refused at OK until trimmed.
            ASSERT_EQ(Dlg().GetTable().GetSize(), 3);
            ExpectBox();
            PressOk();
            EXPECT_EQ(Boxes().back(), u"210911"_qs);
            grid->Select(3, 1);
            Click(CMOD_MBCLinkDlg::IDC_DELETE);
            PressOk();
            ASSERT_TRUE(Accepted());
            const CModLinkArray& back = Dlg().GetTable();
            ASSERT_EQ(back.GetSize(), 2);
            EXPECT_EQ(back.byDecimal, decimal);
            // Row 3 was deleted to get past the limit, so the first two entries are compared: the
            // one with the quoted comment and the one with function 65.
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(back.GetAt(i)->byStation, table.GetAt(i)->byStation);
                EXPECT_EQ(back.GetAt(i)->byFunction, table.GetAt(i)->byFunction);
                EXPECT_EQ(back.GetAt(i)->wRemoteAddr, table.GetAt(i)->wRemoteAddr);
                EXPECT_EQ(back.GetAt(i)->strComment, table.GetAt(i)->strComment);
            }
        }
    }
}

TEST_F(ModLinkDlgTest, UnreadableAndUnwritableFilesChangeNothing) {
    Open(Entries(2));
    const QString empty = Csv("empty.csv");
    // Opening for writing creates the file with no content, and the temporary QFile closes it at
    // the end of the statement.
    QFile(empty).open(QIODevice::WriteOnly);
    MarkBoxes();
    Dialogs().ExpectPrompt({true, empty, {}, {}});
    ExpectBox();
    Click(CMOD_MBCLinkDlg::IDC_IMPORT);
    EXPECT_EQ(Boxes(), QStringList{u"211024"_qs});
    EXPECT_EQ(Dlg().GetTable().GetSize(), 2);
    // The title row and both entries are still there after the failed import.
    EXPECT_EQ(grid->Rows(), 3);

    Dialogs().ExpectPrompt({true, empty + u"/out.csv"_qs, {}, {}}); // below a file: no folder can be made
    ExpectBox();
    Click(CMOD_MBCLinkDlg::IDC_EXPORT);
    EXPECT_EQ(Boxes().back(), u"211023"_qs);
}

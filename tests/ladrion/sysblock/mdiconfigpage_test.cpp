// The inverter page: the row checks over the row texts, what OK writes, the maker and model lists, and the
// row commands from keys, mouse and the context menu.

#include "optionalpagesfixture.h"

#include "ladrion/shell/framemenus.h"
#include "ladrion/sysblock/mdiconfigpage.h"

#include <QComboBox>
#include <QMenu>

namespace {

std::vector<MDIRowText> Rows(std::initializer_list<MDIRowText> rows) {
    return rows;
}

// Rows and columns are counted as in the grid: row 1 is the first below the header, and the
// columns are station, model and port. A row with some cells filled must have all three, so an
// empty station beside a model and a port is an error and not a blank row.
TEST(MDIRowChecks, TheFirstFailingRowAndTestEndsTheCheck) {
    const struct {
        std::vector<MDIRowText> rows;
        // -1 means that no maker is chosen, and then a model text is not compared with a list.
        // With maker 0 the model VS is refused, with maker 1 it passes and the check goes on to
        // the port.
        int maker;
        int row, col;
        const char* key;
        // The numbers that go with the message: the row first, then for a station out of range the
        // limits 1 and 247. For a duplicate they are the earlier and the later row, and the error
        // points at the later one.
        std::vector<int> numbers;
    } cases[] = {
        {Rows({{u"1"_qs, u"VS"_qs, u"COM1"_qs}, {u""_qs, u"VS"_qs, u"COM1"_qs}}), -1, 2, 0, "210685", {2}},
        {Rows({{u"0"_qs, u"VS"_qs, u"COM1"_qs}}), -1, 1, 0, "210687", {1, 1, 247}},
        {Rows({{u"248"_qs, u"VS"_qs, u"COM1"_qs}}), -1, 1, 0, "210687", {1, 1, 247}},
        {Rows({{u"12a"_qs, u"VS"_qs, u"COM1"_qs}}), -1, 1, 0, "210687", {1, 1, 247}},
        {Rows({{u"3"_qs, u""_qs, u"COM1"_qs}}), -1, 1, 1, "210686", {1}},
        {Rows({{u"3"_qs, u"VS"_qs, u"COM1"_qs}}), 0, 1, 1, "210801", {1}},
        {Rows({{u"3"_qs, u"VS"_qs, u""_qs}}), 1, 1, 2, "210695", {1}},
        // Every row is checked before the duplicates.
        {Rows({{u"5"_qs, u"VS"_qs, u"COM1"_qs}, {u"5"_qs, u"VS"_qs, u"COM1"_qs}, {u"9"_qs, u""_qs, u""_qs}}),
         -1,
         3,
         1,
         "210686",
         {3}},
        {Rows({{u"5"_qs, u"VS"_qs, u"COM1"_qs},
               {u"6"_qs, u"VS"_qs, u"COM1"_qs},
               {u" 5 "_qs, u"VS"_qs, u"COM1"_qs}}),
         -1,
         3,
         0,
         "210696",
         {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        CMDIConfigList list;
        // The entry with station 99 is there beforehand to show whether a refused table has
        // touched the list.
        list.AddItem(1, 99, 3);
        const std::optional<MDIRowError> error = BuildMDIConfig(c.rows, c.maker, list);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->row, c.row);
        EXPECT_EQ(error->col, c.col);
        EXPECT_STREQ(error->key, c.key);
        EXPECT_EQ(error->numbers, c.numbers);
        ASSERT_EQ(list.Items().size(), 1u) << "a refused table leaves the list";
        EXPECT_EQ(list.Items()[0]->wStation, 99);
    }
}

TEST(MDIRowChecks, AcceptedRowsGoCom1FirstWithTheirCodes) {
    CMDIConfigList list;
    // The blank second row is skipped, and station 5 may appear twice because its two rows name
    // different ports. COM1 rows come first and each port keeps its row order, so 12 and 5 precede
    // 7 and 5. A model the table does not know, such as Other, gets code 0.
    const auto error = BuildMDIConfig(Rows({{u"7"_qs, u"VB190"_qs, u"COM2"_qs},
                                            {u""_qs, u""_qs, u""_qs},
                                            {u" 12 "_qs, u"VA2000"_qs, u"COM1"_qs},
                                            {u"5"_qs, u"Other"_qs, u"COM2"_qs},
                                            {u"5"_qs, u"VP200"_qs, u"COM1"_qs}}),
                                      -1, list);
    ASSERT_FALSE(error.has_value());
    EXPECT_EQ(list.byCom1Count, 2);
    EXPECT_EQ(list.byCom2Count, 2);
    std::vector<std::pair<int, int>> items;
    for (const auto& item : list.Items())
        items.emplace_back(item->wStation, item->wType);
    EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{12, 2}, {5, 32}, {7, 18}, {5, 0}}));

    // More than thirty on one port.
    std::vector<MDIRowText> many;
    for (int i = 1; i <= 31; ++i)
        many.push_back({QString::number(i), u"VS"_qs, u"COM2"_qs});
    // The stations 1 to 31 are distinct and in range, and VS belongs to maker 1, so only the limit
    // of 30 per port can refuse them. The list keeps the four entries of the accepted table.
    const auto full = BuildMDIConfig(many, 1, list);
    ASSERT_TRUE(full.has_value());
    EXPECT_STREQ(full->key, "210353");
    EXPECT_EQ(full->numbers, std::vector<int>{30});
    EXPECT_EQ(list.Items().size(), 4u);
}

class MDIConfigPageTest : public OptionalPagesFixture {
protected:
    CMDIConfigList& Section() { return Info().MDIConfigs; }
    // Tests that need rows fill Section() before this call, as the page takes its rows from the
    // section when it opens.
    CMDIConfigPage* OpenPage() {
        UseModel({{"MDIConfigSupport", 1}});
        Open();
        return Show<CMDIConfigPage>(SysBlockPage::MDIConfig);
    }
};

TEST_F(MDIConfigPageTest, AnEmptySectionOpensWithFiveRowsAndStaysEmpty) {
    CMDIConfigPage* page = OpenPage();
    ASSERT_NE(page, nullptr);
    CVSFlexGrid* grid = page->GetGrid();
    // Five blank rows and the header. OK skips blank rows, so nothing reaches the section.
    EXPECT_EQ(grid->Rows(), 6);
    EXPECT_EQ(grid->TextMatrix(0, 0), Text("210684").split(u'|').value(0));
    EXPECT_EQ(grid->ColComboList(2), u"COM1|COM2"_qs);
    EXPECT_EQ(page->GetMaker()->currentIndex(), -1);
    EXPECT_TRUE(grid->ColComboList(1).isEmpty());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_TRUE(Section().Items().empty());
    EXPECT_EQ(Section().byCom1Count + Section().byCom2Count, 0);
}

TEST_F(MDIConfigPageTest, TheRowsShowTheSectionAndOkWritesWhatWasTyped) {
    // The arguments are port, station and model code. This COM2 entry is added first but is shown
    // last, since COM1 entries come first.
    Section().AddItem(2, 8, 18);
    Section().AddItem(1, 3, 99); // a code the table lacks shows no model
    Section().AddItem(1, 4, 20);
    CMDIConfigPage* page = OpenPage();
    CVSFlexGrid* grid = page->GetGrid();
    EXPECT_EQ(Column(grid, 0), (QStringList{u"3"_qs, u"4"_qs, u"8"_qs}));
    EXPECT_EQ(Column(grid, 1), (QStringList{QString(), u"VB180"_qs, u"VB190"_qs}));
    EXPECT_EQ(Column(grid, 2), (QStringList{u"COM1"_qs, u"COM1"_qs, u"COM2"_qs}));
    // The first model of a maker's list chooses the maker; the model list follows a change of maker.
    EXPECT_EQ(page->GetMaker()->currentIndex(), 0);
    EXPECT_EQ(grid->ColComboList(1), MDIMakerModels()[0]);
    page->GetMaker()->setCurrentIndex(1);
    EXPECT_EQ(grid->ColComboList(1), MDIMakerModels()[1]);
    page->GetMaker()->setCurrentIndex(0);

    // Row 1 lacks its model: the first failure ends OK on its cell.
    Dialogs().ExpectBox(platform::IDOK);
    PressOk();
    // The refused OK leaves the sheet open, so the cells can be corrected in the same grid and OK
    // pressed again.
    EXPECT_FALSE(Accepted());
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210686"_qs});
    EXPECT_EQ(std::pair(grid->Row(), grid->Col()), std::pair(1, 1));
    TypeIntoCell(*grid, 1, 1, u"VG300"_qs);
    TypeIntoCell(*grid, 2, 0, u" 12 "_qs);
    SaveWindowPicture("LADRION_INVERTERS_PICTURE", sheet.get());
    PressOk();
    ASSERT_TRUE(Accepted());
    std::vector<std::pair<int, int>> items;
    for (const auto& item : Section().Items())
        items.emplace_back(item->wStation, item->wType);
    // VG300 typed into row 1 became code 19, and the station typed with spaces was stored as 12.
    // The untouched cells keep their codes 20 and 18.
    EXPECT_EQ(items, (std::vector<std::pair<int, int>>{{3, 19}, {12, 20}, {8, 18}}));
    EXPECT_EQ(Section().byCom1Count, 2);
    EXPECT_EQ(Section().byCom2Count, 1);
}

TEST_F(MDIConfigPageTest, RowsFollowTheKeysTheMouseAndTheMenu) {
    CMDIConfigPage* page = OpenPage();
    CVSFlexGrid* grid = page->GetGrid();
    grid->setFocus();
    // Down on the last row appends one and keeps the column.
    grid->Select(5, 2);
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(grid->Rows(), 7);
    EXPECT_EQ(grid->Col(), 2);
    // Delete empties the selection.
    grid->SetTextMatrix(2, 0, u"4"_qs);
    grid->SetTextMatrix(3, 1, u"VS"_qs);
    grid->Select(2, 0, 3, 1);
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(grid->TextMatrix(2, 0), QString());
    EXPECT_EQ(grid->TextMatrix(3, 1), QString());
    // A right press outside the selection moves it there; inside it keeps it.
    grid->Select(1, 0, 2, 1);
    // Presses and releases at the centre of the cell; the release keeps the button from staying
    // down for the next press.
    const auto press = [grid](int row, int col) {
        QTest::mousePress(grid->viewport(), Qt::RightButton, {},
                          grid->visualRect(grid->GetModel()->index(row, col)).center());
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {},
                            grid->visualRect(grid->GetModel()->index(row, col)).center());
    };
    press(2, 1);
    // Cell (2, 1) lies in the selected block of rows 1 to 2 and columns 0 to 1, so the block
    // stays. Cell (4, 2) lies outside it and becomes the whole selection.
    EXPECT_EQ(std::tuple(grid->Row(), grid->RowSel(), grid->ColSel()), std::tuple(1, 2, 1));
    press(4, 2);
    EXPECT_EQ(std::tuple(grid->Row(), grid->Col(), grid->RowSel(), grid->ColSel()), std::tuple(4, 2, 4, 2));

    // The menu: the five items, of which the page acts on insert, delete and append.
    QMenu* menu = page->BuildContextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QList<int> commands;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) {
            texts << action->text();
            commands << action->data().toInt();
        }
    EXPECT_EQ(texts,
              (QStringList{Text("200178"), Text("200043"), Text("200045"), Text("200046"), Text("200049")}));
    EXPECT_EQ(commands, (QList<int>{33083, 57642, 33109, 33110, 33111}));
    grid->SetTextMatrix(4, 0, u"44"_qs);
    // The press above left row 4 current. Insert puts the blank row there and pushes the row with
    // 44 down to 5.
    page->OnCommand(CMDIConfigPage::ID_ROW_INSERT);
    EXPECT_EQ(grid->Rows(), 8);
    EXPECT_EQ(grid->TextMatrix(4, 0), QString());
    EXPECT_EQ(grid->TextMatrix(5, 0), u"44"_qs);
    // Delete takes all rows of the selection, so two go at once and 8 rows become 6.
    grid->Select(4, 0, 5, 0);
    page->OnCommand(CMDIConfigPage::ID_ROW_DELETE);
    EXPECT_EQ(grid->Rows(), 6);
    grid->Select(0, 0);
    page->OnCommand(CMDIConfigPage::ID_ROW_DELETE);
    EXPECT_EQ(grid->Rows(), 6) << "the header row stays";

    // Sixty inverters fill the table.
    while (grid->Rows() < CMDIConfigPage::kMaxRows)
        page->OnCommand(CMDIConfigPage::ID_ROW_APPEND);
    // Once the table is full, append and insert each show the same message and add nothing; one
    // answer is queued for each command. Rows() includes the header, and so does the limit it is
    // compared with.
    for (int command : {int(CMDIConfigPage::ID_ROW_APPEND), int(CMDIConfigPage::ID_ROW_INSERT)}) {
        Dialogs().ExpectBox(platform::IDOK);
        page->OnCommand(command);
        EXPECT_EQ(grid->Rows(), CMDIConfigPage::kMaxRows);
    }
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210688"_qs, u"210688"_qs}));
}

} // namespace

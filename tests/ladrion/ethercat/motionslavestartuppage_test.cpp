// The start-up parameter page and its object picker over the fixture dictionary and the drive's file.

#include "motionfixture.h"
#include "widgetdriver.h"

#include "ladrion/ethercat/ethobjectsdlg.h"
#include "ladrion/ethercat/motionslavestartuppage.h"

#include "baslet/widgets/flexgrid.h"

#include <QLineEdit>
#include <QTest>

namespace {

using StartupPage = CMotionSlaveStartupPage;

// Tests fill the start parameters of Slave(0), open the page for a vendor whose description names
// the objects, and check the grid and the list that Store writes to the sheet's copy.
class StartupPageTest : public MotionFixture {
protected:
    void SetUp() override {
        MotionFixture::SetUp();
        StartProject();
    }
    // The vendor and any start parameters must be set before the sheet is built. The returned page
    // belongs to the sheet member, so another Open invalidates it.
    StartupPage* Open(quint32 vendor) {
        Slave(0).dwVendorId = vendor;
        sheet = ShowSheet(0);
        return ShowPage<StartupPage>(*sheet, StartupPage::IDD);
    }
    static QStringList Column(CVSFlexGrid* grid, int col) {
        QStringList texts;
        // Row 0 is the header and is skipped.
        for (int row = 1; row < grid->Rows(); ++row)
            texts << grid->TextMatrix(row, col);
        return texts;
    }
    // Clicks the page's Add; act runs on the picker and closes it.
    static void Pick(StartupPage* page, const std::function<void(CEthObjectsDlg*)>& act) {
        // The callback has to be armed before Add is pressed, because that press does not return
        // until the picker closes.
        AnswerNextModal([act](QWidget* dialog) {
            auto* picker = qobject_cast<CEthObjectsDlg*>(dialog);
            ASSERT_NE(picker, nullptr);
            act(picker);
            // Pressing OK in the picker adds a row and keeps it open, so Cancel is what ends the
            // modal loop.
            Press(picker, CEthObjectsDlg::IDCANCEL);
        });
        Press(page, StartupPage::IDC_ADD);
    }
    std::unique_ptr<CMotionSlaveDlg> sheet;
};

TEST_F(StartupPageTest, ShowsTheListWithDictionaryNamesBySubIndex) {
    // The third number packs size and access: 0x80 means writable and the rest is the bit count.
    // 0x90 is therefore RW with 16 bits, 0x08 is RO with 8, 0x88 is RW with 8 and 0x10 is RO with
    // 16.
    Slave(0).lstStartParam = {{0x2000, 2, 0x90, 0, 0x1F, 0, 0, {}, {}},
                              {0x2100, 0, 0x08, 0, 3, 0, 0, {}, {}},
                              {0x6060, 0, 0x88, 0, 8, 0, 0, {}, {}},
                              {0x3000, 1, 0x10, 0, 0xABC, 0, 0, {}, {}}};
    StartupPage* page = Open(kFixtureVendor);
    CVSFlexGrid* grid = page->GetGrid();
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(Column(grid, 0), (QStringList{u"2000:02"_qs, u"2100:00"_qs, u"6060:00"_qs, u"3000:01"_qs}));
    // The dictionary has no 3000:01, so its name and type stay blank while its value, size and
    // access still come from the stored parameter.
    EXPECT_EQ(Column(grid, 1), (QStringList{u"Offset"_qs, u"Count"_qs, u"Modes of operation"_qs, {}}));
    EXPECT_EQ(Column(grid, 2), (QStringList{u"1F"_qs, u"3"_qs, u"8"_qs, u"ABC"_qs}));
    EXPECT_EQ(Column(grid, 3), (QStringList{u"16"_qs, u"8"_qs, u"8"_qs, u"16"_qs}));
    EXPECT_EQ(Column(grid, 4), (QStringList{u"RW"_qs, u"RO"_qs, u"RW"_qs, u"RO"_qs}));
    EXPECT_EQ(Column(grid, 5), (QStringList{u"INT"_qs, u"USINT"_qs, u"SINT"_qs, {}}));
    // One text holds the column titles, separated by a vertical bar.
    EXPECT_EQ(grid->TextMatrix(0, 0), Text("210859").section(u'|', 0, 0));
}

TEST_F(StartupPageTest, PickerListsTheRangeAndAddsRowsUntilClosed) {
    StartupPage* page = Open(kFixtureVendor);
    QStringList listed;
    int added = 0;
    Pick(page, [&](CEthObjectsDlg* picker) {
        listed = Column(picker->GetGrid(), 0);
        EXPECT_EQ(Control<QLineEdit>(picker, CEthObjectsDlg::IDC_INDEX)->text(), u"2000"_qs);
        CVSFlexGrid* grid = picker->GetGrid();
        // The row must be scrolled into view first, since the click goes to its visible rectangle.
        // Row 8 is the eighth object, 6060:00, as row 0 is the header.
        grid->scrollTo(grid->model()->index(8, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(8, 1)).center());
        EXPECT_EQ(Control<QLineEdit>(picker, CEthObjectsDlg::IDC_INDEX)->text(), u"6060"_qs);
        EXPECT_EQ(Control<QLineEdit>(picker, CEthObjectsDlg::IDC_VALUE)->text(), u"8"_qs);
        Press(picker, CEthObjectsDlg::IDOK);
        Control<QLineEdit>(picker, CEthObjectsDlg::IDC_VALUE)->setText(u"1a"_qs);
        Press(picker, CEthObjectsDlg::IDOK);
        EXPECT_TRUE(picker->isVisible());
        // G is not a hexadecimal digit, so this third OK shows a box and adds nothing.
        Control<QLineEdit>(picker, CEthObjectsDlg::IDC_VALUE)->setText(u"1G"_qs);
        Dialogs().ExpectBox(platform::IDOK);
        Press(picker, CEthObjectsDlg::IDOK);
        // Counted while the picker is still open, which shows that rows arrive with each accepted
        // OK and not at closing.
        added = page->GetGrid()->Rows() - 1;
    });
    EXPECT_EQ(listed, (QStringList{u"2000:01"_qs, u"2000:02"_qs, u"2000:03"_qs, u"2100:00"_qs, u"2100:01"_qs,
                                   u"6040:00"_qs, u"6050:00"_qs, u"6060:00"_qs}));
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Dialogs().Keys().last(), u"210861"_qs);
    CVSFlexGrid* grid = page->GetGrid();
    // The typed 1a is shown in capitals.
    EXPECT_EQ(Column(grid, 2), (QStringList{u"8"_qs, u"1A"_qs}));
    EXPECT_EQ(Column(grid, 4), (QStringList{u"RW"_qs, u"RW"_qs}));
    page->Store();
    ASSERT_EQ(sheet->GetCopy().lstStartParam.size(), 2);
    EXPECT_EQ(sheet->GetCopy().lstStartParam[1].dwValue, 0x1Au);
    // 8 bits plus the writable flag 0x80.
    EXPECT_EQ(sheet->GetCopy().lstStartParam[1].wBitSize, 0x88);
}

TEST_F(StartupPageTest, StoresRowsEditsValuesAndMovesThem) {
    StartupPage* page = Open(kFixtureVendor);
    page->AppendPickedRow(u"2000"_qs, u"01"_qs, u"Gain"_qs, u"FF"_qs, u"8"_qs, u"RW"_qs, u"UINT"_qs);
    // An empty value is stored as 0, and the lower-case ro still counts as read-only, so the
    // stored size is 0x08 without the flag.
    page->AppendPickedRow(u"6060"_qs, u"00"_qs, u"Modes"_qs, u""_qs, u"8"_qs, u"ro"_qs, u"SINT"_qs);
    CVSFlexGrid* grid = page->GetGrid();
    // Only the value column is edited; a non-hexadecimal value is refused.
    Dialogs().ExpectBox(platform::IDOK);
    EditCellText(*grid, 2, 2, u"x1"_qs);
    // The refused edit leaves the cell as it was, here empty.
    EXPECT_EQ(grid->TextMatrix(2, 2), u""_qs);
    EXPECT_EQ(Dialogs().Keys().last(), u"210861"_qs);
    page->Store();
    const auto& params = sheet->GetCopy().lstStartParam;
    ASSERT_EQ(params.size(), 2);
    EXPECT_EQ(params[0].wIndex, 0x2000);
    EXPECT_EQ(params[0].bySub, 1);
    EXPECT_EQ(params[0].wBitSize, 0x88);
    EXPECT_EQ(params[0].dwValue, 255u);
    EXPECT_EQ(params[1].wBitSize, 0x08);
    EXPECT_EQ(params[1].dwValue, 0u);

    // Up on the first row and Down on the last must change nothing. Row 1 is the first data row.
    grid->Select(1, 0);
    Press(page, StartupPage::IDC_UP);
    EXPECT_EQ(Column(grid, 0), (QStringList{u"2000:01"_qs, u"6060:00"_qs}));
    grid->Select(2, 0);
    Press(page, StartupPage::IDC_DOWN);
    EXPECT_EQ(Column(grid, 0), (QStringList{u"2000:01"_qs, u"6060:00"_qs}));
    grid->Select(1, 3);
    Press(page, StartupPage::IDC_DOWN);
    EXPECT_EQ(Column(grid, 0), (QStringList{u"6060:00"_qs, u"2000:01"_qs}));
    // The selection follows the moved row and keeps its column, so the Delete below removes
    // 2000:01 and not the row that took its place.
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), 3);
    Press(page, StartupPage::IDC_DELETE);
    EXPECT_EQ(Column(grid, 0), QStringList{u"6060:00"_qs});
}

TEST_F(StartupPageTest, AVendorWithoutDescriptionOpensEmpty) {
    // The parameter is listed even though no dictionary can name it.
    Slave(0).lstStartParam = {{0x2000, 1, 0x88, 0, 255, 0, 0, {}, {}}};
    StartupPage* page = Open(kNoFileVendor);
    EXPECT_TRUE(page->GetDictionary().isEmpty());
    EXPECT_EQ(page->GetGrid()->TextMatrix(1, 1), u""_qs);
    // Starts at -1, so the check below fails if the picker never opened.
    int rows = -1;
    Pick(page, [&](CEthObjectsDlg* picker) {
        rows = picker->GetGrid()->Rows();
        EXPECT_TRUE(Control<QLineEdit>(picker, CEthObjectsDlg::IDC_INDEX)->text().isEmpty());
        // With an empty index OK adds no row; the two rows counted at the end are the header and
        // the stored parameter.
        Press(picker, CEthObjectsDlg::IDOK);
    });
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(page->GetGrid()->Rows(), 2);
}

} // namespace

/*
 * Exercises the page that sets what the outputs do, from the packing of its check boxes into bytes
 * to the stored section. The first test covers the packing functions alone. The others give the
 * model a SaveGroupNum, open the page over the section in Info(), click as a user would, confirm,
 * and read the section back. The stored mode is 0 for freeze, 1 for forbid and 2 for configure.
 */
#include "sysblockfixture.h"

#include "ladrion/sysblock/outputtablepage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace {

using OutputTablePageTest = SysBlockFixture;

TEST(OutputRowTest, RowsPackColumnZeroFirstAndSitInTheirWordsHalves) {
    EXPECT_EQ(PackOutputRow({true, false, false, false, false, false, false, false}), 0x80);
    EXPECT_EQ(PackOutputRow({false, false, false, false, false, false, false, true}), 0x01);
    tagOutputPoint section;
    SetOutputRowByte(section, 0, 0x80);
    SetOutputRowByte(section, 1, 0x01);
    // Word 0 holds row 0 in its high byte, row 1 in its low byte.
    EXPECT_EQ(quint16(section.byOutputs[0] | section.byOutputs[1] << 8), 0x8001);
    EXPECT_EQ(OutputRowByte(section, 0), 0x80);
    EXPECT_EQ(COutputTablePage::CheckBoxId(0, 0), 1074);
    // The ids do not simply run on from 1074, which would give 1089 here, so a box has to be
    // looked up through CheckBoxId.
    EXPECT_EQ(COutputTablePage::CheckBoxId(1, 7), 1131);
    EXPECT_EQ(COutputTablePage::CheckBoxId(15, 6), 1193);
    EXPECT_EQ(COutputTablePage::CheckBoxId(15, 7), 1201);
}

TEST_F(OutputTablePageTest, ConfigureStoresTheMarkedOutputsAndForbidStoresNone) {
    UseModel({{"SaveGroupNum", 2}});
    const struct {
        int row, column;
        int byteRow;
        quint8 value;
    } cases[] = {{0, 0, 0, 0x80}, {1, 7, 1, 0x01}, {15, 7, 15, 0x01}};
    for (const auto& c : cases) {
        // Starts from a cleared section, so that marks stored by the previous case cannot show up
        // in this one.
        Info().OutputPoint = tagOutputPoint();
        Open(1);
        // Configure has to be chosen first: the boxes can be disabled in other modes, and click()
        // does nothing on a disabled button.
        Ctl<QRadioButton>(COutputTablePage::IDC_CONFIGURE)->click();
        Ctl<QCheckBox>(COutputTablePage::CheckBoxId(c.row, c.column))->click();
        PressOk();
        ASSERT_TRUE(Accepted());
        EXPECT_EQ(Info().OutputPoint.wMode, 2);
        for (int row = 0; row < 16; ++row)
            EXPECT_EQ(OutputRowByte(Info().OutputPoint, row), row == c.byteRow ? c.value : 0) << row;
    }

    // Forbid and back keeps the marks on screen; confirming in forbid stores none.
    Open(1);
    // The last case stored only row 15, column 7, so this box opens unmarked and one click marks
    // it.
    auto* y0 = Ctl<QCheckBox>(COutputTablePage::CheckBoxId(0, 0));
    EXPECT_TRUE(Ctl<QRadioButton>(COutputTablePage::IDC_CONFIGURE)->isChecked());
    y0->click();
    Ctl<QRadioButton>(COutputTablePage::IDC_FORBID)->click();
    EXPECT_FALSE(y0->isEnabled());
    EXPECT_EQ(Ctl<QLabel>(COutputTablePage::IDC_NOTE)->text(), Text("210345"));
    Ctl<QRadioButton>(COutputTablePage::IDC_CONFIGURE)->click();
    EXPECT_TRUE(y0->isChecked());
    Ctl<QRadioButton>(COutputTablePage::IDC_FORBID)->click();
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().OutputPoint.wMode, 1);
    // The mark stored earlier for row 15 is gone too, not just the one made on screen.
    EXPECT_EQ(Info().OutputPoint.byOutputs, (std::array<quint8, 16>{}));
}

TEST_F(OutputTablePageTest, TheStoredModeAndTheModelsOutputGroupsDecideWhatShows) {
    UseModel({{"SaveGroupNum", 1}});
    Info().OutputPoint.wMode = 0;
    // Every output is marked in the stored bytes, yet in freeze mode the boxes show up unmarked
    // and disabled.
    Info().OutputPoint.byOutputs.fill(0xFF);
    Open(1);
    EXPECT_TRUE(Ctl<QRadioButton>(COutputTablePage::IDC_FREEZE)->isChecked());
    for (int id : {COutputTablePage::CheckBoxId(0, 0), COutputTablePage::CheckBoxId(7, 7)}) {
        EXPECT_FALSE(Ctl<QCheckBox>(id)->isChecked());
        EXPECT_FALSE(Ctl<QCheckBox>(id)->isEnabled());
    }
    EXPECT_FALSE(Ctl<QGroupBox>(1408)->isVisible()) << "SaveGroupNum 1: Y0 to Y77";
    EXPECT_TRUE(Ctl<QGroupBox>(1419)->isVisible());

    // With 3 only row 0 remains: the box of row 1, column 0 is hidden as well.
    UseModel({{"SaveGroupNum", 3}});
    Info().OutputPoint.wMode = 9; // no mode the page knows: nothing selected, OK stores configure
    Open(1);
    EXPECT_FALSE(Ctl<QGroupBox>(1408)->isVisible());
    EXPECT_FALSE(Ctl<QCheckBox>(COutputTablePage::CheckBoxId(1, 0))->isVisible());
    EXPECT_TRUE(Ctl<QCheckBox>(COutputTablePage::CheckBoxId(0, 7))->isVisible()) << "Y0 to Y7 stay";
    for (int id :
         {COutputTablePage::IDC_FORBID, COutputTablePage::IDC_FREEZE, COutputTablePage::IDC_CONFIGURE})
        EXPECT_FALSE(Ctl<QRadioButton>(id)->isChecked());
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Info().OutputPoint.wMode, 2);
}

} // namespace

// The axis-group panes: members chosen among the bus and pulse axes, one position each, and the group's
// limits.

#include "axisfixture.h"

#include "ladrion/ethercat/axisgroupbasedlg.h"
#include "ladrion/ethercat/axisgroupparamdlg.h"

namespace {

using GroupBase = CAxisGroupBaseDlg;

// The eight member lists of a group depend on each other, so the tests look at all positions after
// changing one.
class AxisGroupTest : public AxisFixture {
protected:
    static QComboBox* Member(CEtherCATPane* pane, int position) {
        return Item<QComboBox>(pane, GroupBase::kMemberIds[size_t(position)]);
    }
};

// The encoder axis is never offered. An axis chosen at one position leaves the other seven lists,
// stays in its own, and returns everywhere once that position is set back to none.
TEST_F(AxisGroupTest, PositionsOfferBusAndPulseAxesOnceEach) {
    NewAxis(0, AXIS_BUS);
    NewAxis(1, AXIS_PULSE, 0);
    NewAxis(2, AXIS_ENCODER, 0);
    NewGroup(3, {});
    CEtherCATPane* pane = ShowPane(OpenGroup(3), ETHERCAT_PANE_GROUP_BASE);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Item<QLineEdit>(pane, GroupBase::IDC_NUMBER)->text(), u"3"_qs);
    EXPECT_TRUE(Item<QLineEdit>(pane, GroupBase::IDC_NUMBER)->isReadOnly());
    const QStringList all{Text("210949"), u"Axis_0"_qs, u"Axis_1"_qs};
    for (int position = 0; position < 8; ++position)
        EXPECT_EQ(ListTexts(Member(pane, position)), all) << position;

    ChooseText(Member(pane, 0), u"Axis_0"_qs);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[0], 0x10000u);
    EXPECT_EQ(Member(pane, 0)->currentText(), u"Axis_0"_qs);
    for (int position = 1; position < 8; ++position)
        EXPECT_EQ(ListTexts(Member(pane, position)), (QStringList{Text("210949"), u"Axis_1"_qs})) << position;
    EXPECT_TRUE(ProjectModified());

    ChooseText(Member(pane, 0), Text("210949"));
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[0], 0u);
    EXPECT_EQ(ListTexts(Member(pane, 7)), all);
}

// Axis 9 does not exist and axis 2 is an encoder axis, so both positions show entry 0 while
// 0x10009 stays stored. Choosing Axis_0 at position 5 then leaves 0x10000 there and 0 at the other
// seven, so the stale members go although their own lists were not touched.
TEST_F(AxisGroupTest, AMemberOfNoListedAxisShowsNoneAndIsClearedByTheNextChange) {
    NewAxis(0, AXIS_BUS);
    NewAxis(2, AXIS_ENCODER, 0);
    NewGroup(0, {-1, 9, 2});
    CEtherCATPane* pane = ShowPane(OpenGroup(0), ETHERCAT_PANE_GROUP_BASE);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Member(pane, 1)->currentIndex(), 0);
    EXPECT_EQ(Member(pane, 2)->currentIndex(), 0);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis[1], 0x10009u) << "showing changes nothing";
    ChooseText(Member(pane, 5), u"Axis_0"_qs);
    EXPECT_EQ(Bus().arrGroups[0].dwAxis, (std::array<quint32, 8>{0, 0, 0, 0, 0, 0x10000, 0, 0}));
}

// Each edit is stored while typing, with no Return needed and no range applied: -3 is kept as it
// is.
TEST_F(AxisGroupTest, TheParameterPaneStoresEveryEdit) {
    NewGroup(0, {});
    Bus().arrGroups[0].wStopMode = 1;
    CEtherCATPane* pane = ShowPane(OpenGroup(0), ETHERCAT_PANE_GROUP_PARAM);
    ASSERT_NE(pane, nullptr);
    // Compared as a number, so the way the edit formats 1000 does not matter.
    EXPECT_EQ(Item<QLineEdit>(pane, CAxisGroupParamDlg::IDC_MAX_SPEED)->text().toDouble(), 1000.0);
    auto* stop = Item<QComboBox>(pane, CAxisGroupParamDlg::IDC_STOP_MODE);
    EXPECT_EQ(stop->currentText(), Text("867"));
    // The stop mode is shown from the record but cannot be changed here.
    EXPECT_FALSE(stop->isEnabled());
    Retype(Item<QLineEdit>(pane, CAxisGroupParamDlg::IDC_MAX_ACC), u"2500.5"_qs);
    EXPECT_EQ(Bus().arrGroups[0].fMaxAcc, 2500.5f);
    // Text that is no number is stored as 0, not refused.
    Retype(Item<QLineEdit>(pane, CAxisGroupParamDlg::IDC_MAX_SPEED), u"fast"_qs);
    EXPECT_EQ(Bus().arrGroups[0].fMaxSpeed, 0.0f);
    Retype(Item<QLineEdit>(pane, CAxisGroupParamDlg::IDC_MAX_JERK), u"-3"_qs);
    EXPECT_EQ(Bus().arrGroups[0].fMaxJerk, -3.0f);
    EXPECT_TRUE(ProjectModified());
}

} // namespace

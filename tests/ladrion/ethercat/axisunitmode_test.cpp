// The unit and mode panes of an axis: scaling with its divisors held above 0, the device mode with its
// limits or period, the speed limits, the torque and the probes by axis kind.

#include "axisfixture.h"

#include "ladrion/ethercat/axisdevicemode.h"
#include "ladrion/ethercat/axismodedlg.h"
#include "ladrion/ethercat/axisprobes.h"
#include "ladrion/ethercat/axisunitdlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>

namespace {

// Works the unit and mode panes through their widgets and reads the result from the axis record. A
// test creates the axis with NewAxis, opens its pane by axis number with AxisPane, then types,
// chooses or clicks. Record and displayed text are checked separately because they can differ
// after a refused entry: the unit pane stores 1 and leaves the typed text, while the speed and
// torque fields put the old value back.
class AxisUnitModeTest : public AxisFixture {
protected:
    static QLineEdit* Edit(CEtherCATPane* pane, int id) { return Item<QLineEdit>(pane, id); }
};

TEST_F(AxisUnitModeTest, DivisorsOfZeroOrBelowStoreOneAndKeepTheText) {
    NewAxis(0, AXIS_PULSE, 0);
    CEtherCATPane* pane = AxisPane(0, ETHERCAT_PANE_AXIS_UNIT);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Edit(pane, CAxisUnitDlg::IDC_PULSES)->text(), u"10000"_qs);
    Retype(Edit(pane, CAxisUnitDlg::IDC_PULSES), u"131072"_qs);
    EXPECT_EQ(AxisNo(0).dwPulsePerRev, 131072u);

    // The pointer to member lets one loop apply the same rule to three different float fields of
    // the record.
    struct Case {
        int id;
        float tagEtherCATAxis::*field;
    };
    for (const Case& c : {Case{CAxisUnitDlg::IDC_GEAR_NUM, &tagEtherCATAxis::fGearNum},
                          Case{CAxisUnitDlg::IDC_GEAR_DEN, &tagEtherCATAxis::fGearDen},
                          Case{CAxisUnitDlg::IDC_TRAVEL, &tagEtherCATAxis::fTravelPerRev}}) {
        for (const QString& text : {u"0"_qs, u"-2.5"_qs, u"abc"_qs}) {
            // Seeded anew for each text, because the previous round left 1 there and a missing
            // write would go unnoticed.
            AxisNo(0).*c.field = 7.0f;
            Retype(Edit(pane, c.id), text);
            // Zero, a negative number and unreadable text all end as 1, so no divisor of 0 reaches
            // the record.
            EXPECT_EQ(AxisNo(0).*c.field, 1.0f) << c.id << " " << text.toStdString();
            EXPECT_EQ(Edit(pane, c.id)->text(), text);
        }
        Retype(Edit(pane, c.id), u"2.5"_qs);
        EXPECT_EQ(AxisNo(0).*c.field, 2.5f);
    }
    pane->OnUpdate();
    // Compared as a number, so the check does not depend on how the refreshed pane formats its
    // decimals.
    EXPECT_EQ(Edit(pane, CAxisUnitDlg::IDC_TRAVEL)->text().toDouble(), 2.5);
    EXPECT_TRUE(ProjectModified());

    auto* reverse = Item<QCheckBox>(pane, CAxisUnitDlg::IDC_REVERSE);
    ASSERT_TRUE(reverse->isEnabled());
    // The click goes near the left edge, onto the box itself; the middle of a wide check box can
    // lie outside its clickable area.
    QTest::mouseClick(reverse, Qt::LeftButton, {}, QPoint(6, reverse->height() / 2));
    EXPECT_EQ(AxisNo(0).byReverse, 1);
}

TEST_F(AxisUnitModeTest, VirtualAndEncoderAxesCannotReverse) {
    NewAxis(1, AXIS_VIRTUAL);
    NewAxis(2, AXIS_ENCODER, 0);
    for (quint16 id : {1, 2}) {
        // The flag is set first, so an unchecked box shows that the pane ignores the stored value
        // for these kinds and not merely that it was 0.
        AxisNo(id).byReverse = 1;
        CEtherCATPane* pane = AxisPane(id, ETHERCAT_PANE_AXIS_UNIT);
        ASSERT_NE(pane, nullptr);
        auto* reverse = Item<QCheckBox>(pane, CAxisUnitDlg::IDC_REVERSE);
        EXPECT_FALSE(reverse->isEnabled()) << id;
        EXPECT_FALSE(reverse->isChecked()) << id;
        // Neither lists the mode pane.
        EXPECT_FALSE(ItemPanes(pane->GetDocument()->GetView()).contains(ETHERCAT_PANE_AXIS_MODE));
    }
}

TEST_F(AxisUnitModeTest, RotaryTurnsTheNegativeLimitIntoTheRotationPeriod) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = AxisPane(0, ETHERCAT_PANE_AXIS_MODE);
    ASSERT_NE(pane, nullptr);
    // One edit serves two record fields: fNegLimit in device mode 0 and fRotatePeriod in mode 1.
    // The mode decides which one is shown and written.
    QLineEdit* lower = Edit(pane, CAxisDeviceMode::IDC_LOWER);
    // These two group boxes take turns with the mode, 1394 for the limits and 1397 for the period,
    // while the edit stays visible in both.
    auto* limits = Item<QGroupBox>(pane, 1394);
    auto* period = Item<QGroupBox>(pane, 1397);
    EXPECT_TRUE(limits->isVisible());
    EXPECT_FALSE(period->isVisible());
    EXPECT_EQ(lower->text().toDouble(), 0.0);
    Retype(lower, u"-50"_qs);
    EXPECT_EQ(AxisNo(0).fNegLimit, -50.0f);

    Choose(Item<QComboBox>(pane, CAxisDeviceMode::IDC_MODE), 1);
    EXPECT_EQ(AxisNo(0).byDeviceMode, 1);
    EXPECT_FALSE(limits->isVisible());
    EXPECT_FALSE(Edit(pane, CAxisDeviceMode::IDC_UPPER)->isVisible());
    EXPECT_FALSE(Item<QCheckBox>(pane, CAxisModeDlg::IDC_SOFT_LIMIT)->isVisible());
    EXPECT_TRUE(period->isVisible());
    EXPECT_TRUE(lower->isVisible());
    // 360 is the record's own period, not something derived from the -50 typed before the switch.
    EXPECT_EQ(lower->text().toDouble(), 360.0);
    // A period has to be above 0, whereas the same edit accepted -50 as a limit. A refused entry
    // leaves 360 in the record.
    for (const QString& refused : {u"0"_qs, u"-90"_qs}) {
        Retype(lower, refused);
        EXPECT_EQ(AxisNo(0).fRotatePeriod, 360.0f) << refused.toStdString();
    }
    Retype(lower, u"720"_qs);
    EXPECT_EQ(AxisNo(0).fRotatePeriod, 720.0f);
    // Typing a period must not touch the hidden limit; switching back to mode 0 below brings -50
    // up again.
    EXPECT_EQ(AxisNo(0).fNegLimit, -50.0f);

    Choose(Item<QComboBox>(pane, CAxisDeviceMode::IDC_MODE), 0);
    EXPECT_TRUE(limits->isVisible());
    EXPECT_EQ(lower->text().toDouble(), -50.0);
}

TEST_F(AxisUnitModeTest, SpeedLimitsAndTorqueOutOfRangeAreRefused) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = AxisPane(0, ETHERCAT_PANE_AXIS_MODE);
    ASSERT_NE(pane, nullptr);
    QLineEdit* speed = Edit(pane, CAxisModeDlg::IDC_MAX_SPEED);
    // Too large: the record keeps 1000, the text returns to it, and the cursor ends up behind the
    // last digit.
    Retype(speed, u"10000000"_qs);
    EXPECT_EQ(AxisNo(0).fMaxSpeed, 1000.0f);
    EXPECT_EQ(speed->text().toDouble(), 1000.0);
    EXPECT_EQ(speed->cursorPosition(), speed->text().size());
    // 0 is a valid maximum speed but is not passed on to the profile. A positive value such as
    // 1500 below is written to both places.
    Retype(speed, u"0"_qs);
    EXPECT_EQ(AxisNo(0).fMaxSpeed, 0.0f);
    EXPECT_EQ(AxisNo(0).convert.dTargetSpeed, 1000.0) << "0 leaves the profile's target speed";
    Retype(speed, u"1500"_qs);
    EXPECT_EQ(AxisNo(0).fMaxSpeed, 1500.0f);
    EXPECT_EQ(AxisNo(0).convert.dTargetSpeed, 1500.0);
    Retype(Edit(pane, CAxisModeDlg::IDC_MAX_JERK), u"-1"_qs);
    EXPECT_EQ(AxisNo(0).fMaxJerk, 500.0f);
    // Just below the 10000000 refused for the speed. A float holds this integer exactly, since it
    // is under 2^24, so the equality check is sound.
    Retype(Edit(pane, CAxisModeDlg::IDC_MAX_ACC), u"9999999"_qs);
    EXPECT_EQ(AxisNo(0).fMaxAcc, 9999999.0f);
    Retype(Edit(pane, CAxisModeDlg::IDC_ABNORMAL_DEC), u"2500"_qs);
    EXPECT_EQ(AxisNo(0).fAbnormalDec, 2500.0f);
    // Unlike the divisors of the unit pane, this field may hold 0, so unreadable text is stored as
    // 0 and not as 1.
    Retype(Edit(pane, CAxisModeDlg::IDC_FOLLOW_ERROR), u"x"_qs);
    EXPECT_EQ(AxisNo(0).fFollowError, 0.0f) << "an unreadable number reads 0";

    QLineEdit* torque = Edit(pane, CAxisModeDlg::IDC_MAX_TORQUE);
    ASSERT_TRUE(torque->isVisible());
    // The answer has to be queued before the typing, because the message box comes up during
    // Retype.
    Dialogs().ExpectBox(platform::IDOK);
    // One above the limit of 30000. The entry is undone to 5000 and the focus stays in the field;
    // 30000 itself is accepted below.
    Retype(torque, u"30001"_qs);
    ASSERT_FALSE(Dialogs().Boxes().empty());
    EXPECT_EQ(Dialogs().Boxes().back().key, u"210365"_qs);
    EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"30000"_qs));
    EXPECT_EQ(torque->text(), u"5000"_qs);
    EXPECT_TRUE(torque->hasFocus());
    EXPECT_EQ(AxisNo(0).wMaxTorque, 5000);
    Retype(torque, u"30000"_qs);
    EXPECT_EQ(AxisNo(0).wMaxTorque, 30000);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

TEST_F(AxisUnitModeTest, APulseAxisSetsProbesAndPulseOutputABusAxisItsTorque) {
    NewAxis(0, AXIS_PULSE, 0);
    CEtherCATPane* pane = AxisPane(0, ETHERCAT_PANE_AXIS_MODE);
    ASSERT_NE(pane, nullptr);
    // The axis kind decides what is visible: a pulse axis shows the probes and the pulse output
    // and hides the torque, and the bus axis at the end shows the reverse.
    EXPECT_TRUE(Item<QGroupBox>(pane, CAxisProbes::IDC_GROUP)->isVisible());
    EXPECT_TRUE(Item<QComboBox>(pane, CAxisModeDlg::IDC_PULSE_OUTPUT)->isVisible());
    EXPECT_FALSE(Edit(pane, CAxisModeDlg::IDC_MAX_TORQUE)->isVisible());
    EXPECT_TRUE(Edit(pane, CAxisModeDlg::IDC_FOLLOW_ERROR)->isVisible());

    auto* enable = Item<QCheckBox>(pane, CAxisProbes::kIds[1].enable);
    auto* input = Item<QComboBox>(pane, CAxisProbes::kIds[1].input);
    EXPECT_FALSE(input->isEnabled());
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
    // The top bit of a probe word is the enable flag and the low bits hold the chosen input, so
    // input 5 makes it 0x80000005.
    EXPECT_EQ(AxisNo(0).dwProbe[1], 0x80000000u);
    EXPECT_TRUE(input->isEnabled());
    Choose(input, 5);
    EXPECT_EQ(AxisNo(0).dwProbe[1], 0x80000005u);
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(6, enable->height() / 2));
    // Disabling clears the top bit alone. The input number 5 survives, although its list can no
    // longer be changed.
    EXPECT_EQ(AxisNo(0).dwProbe[1], 5u);
    EXPECT_FALSE(input->isEnabled());
    Choose(Item<QComboBox>(pane, CAxisModeDlg::IDC_PULSE_OUTPUT), 2);
    EXPECT_EQ(AxisNo(0).dwPulseOutMode, 2u);

    NewAxis(1, AXIS_BUS);
    CEtherCATPane* bus = AxisPane(1, ETHERCAT_PANE_AXIS_MODE);
    EXPECT_FALSE(Item<QGroupBox>(bus, CAxisProbes::IDC_GROUP)->isVisible());
    EXPECT_FALSE(Item<QComboBox>(bus, CAxisModeDlg::IDC_PULSE_OUTPUT)->isVisible());
    EXPECT_TRUE(Edit(bus, CAxisModeDlg::IDC_MAX_TORQUE)->isVisible());
}

} // namespace

// The acceleration profile pane: both forms of the S-curve through the edits, sliders and radios, the
// speed in Unit/s and motor r/min, the refusals, and Copy and Paste of the Edit menu.

#include "axisfixture.h"

#include "ladrion/ethercat/axisconvertdlg.h"
#include "ladrion/ethercat/profileconvert.h"
#include "ladrion/shell/frameids.h"

#include "widgetdriver.h"

#include "baslet/widgets/dialogcontrols.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <cmath>

namespace {

using ConvertDlg = CAxisConvertDlg;

// Checks the acceleration profile pane against the values stored in axis 0. In the times form the
// user gives speed V, time T and smoothing s, and the pane derives A = V / T * (1 + s) and the
// jerk J = A² / (V * s). In the direct form A and J are given, and T = V / A + A / J follows. An
// edit counts when Return is pressed, after which the derived fields and stored values are
// compared.
class AxisConvertTest : public AxisFixture {
protected:
    CEtherCATPane* Profile(quint16 id) { return AxisPane(id, ETHERCAT_PANE_PROFILE); }
    static QLineEdit* Edit(CEtherCATPane* pane, int id) { return Item<QLineEdit>(pane, id); }
    static double Value(CEtherCATPane* pane, int id) { return Edit(pane, id)->text().toDouble(); }
    static void Finish(QLineEdit* edit, const QString& text) {
        Retype(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    // Clicks near the left edge at half height, where the indicator is. The centre of a wide radio
    // button or check box may lie beside its text, where a click has no effect.
    static void Click(QAbstractButton* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    const tagAccDecConvert& Stored() { return AxisNo(0).convert; }
};

TEST_F(AxisConvertTest, AStoredZeroOpensFiniteWithItsFieldMarked) {
    NewAxis(0, AXIS_BUS);
    // Set before the pane opens, because the division by this time happens when the fields are
    // first filled.
    AxisNo(0).convert.dAccTime = 0;
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    for (const int id :
         {ConvertDlg::IDC_ACC, ConvertDlg::IDC_DEC, ConvertDlg::IDC_JERK, ConvertDlg::IDC_ACC_TIME})
        EXPECT_TRUE(std::isfinite(Value(pane, id))) << Edit(pane, id)->text().toStdString();
    EXPECT_TRUE(IsFieldMarked(Edit(pane, ConvertDlg::IDC_ACC_TIME)));
    // Just the field with the unusable value is marked, not those derived from it.
    EXPECT_FALSE(IsFieldMarked(Edit(pane, ConvertDlg::IDC_TARGET_SPEED)));
    EXPECT_EQ(Edit(pane, ConvertDlg::IDC_ACC_TIME)->toolTip(), Text("3998000"));

    // A usable time clears the mark and derives the rest again.
    Finish(Edit(pane, ConvertDlg::IDC_ACC_TIME), u"1"_qs);
    EXPECT_FALSE(IsFieldMarked(Edit(pane, ConvertDlg::IDC_ACC_TIME)));
    // With V 1000, a time of 1 and full smoothing the acceleration is 1000 / 1 * 2 = 2000.
    EXPECT_EQ(Stored().dAcc, 2000.0);
}

TEST_F(AxisConvertTest, TheDefaultsShowTheirDirectFormAndTheDirectFormFallsBack) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_ACC), 2000.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_DEC), 2000.0);
    // 2000² / 1000 = 4000, the jerk at full smoothing.
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_JERK), 4000.0);
    // 1000 Unit/s at one unit per motor turn is 60000 turns per minute.
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_MOTOR_SPEED), 60000.0);
    EXPECT_EQ(Item<QLabel>(pane, ConvertDlg::IDC_ACC_SMOOTH_TEXT)->text(), u"100.00"_qs);
    EXPECT_EQ(Item<QSlider>(pane, ConvertDlg::IDC_DEC_SMOOTH)->value(), 100);
    EXPECT_TRUE(Edit(pane, ConvertDlg::IDC_ACC)->isReadOnly());
    EXPECT_FALSE(Edit(pane, ConvertDlg::IDC_ACC_TIME)->isReadOnly());

    // The radio changes what can be edited, nothing else.
    AxisNo(0).convert.dAcc = 1500.0;
    Click(Item<QRadioButton>(pane, ConvertDlg::IDC_DIRECT));
    EXPECT_EQ(Stored().nMode, 1);
    EXPECT_EQ(Stored().dAcc, 1500.0);
    EXPECT_FALSE(Edit(pane, ConvertDlg::IDC_ACC)->isReadOnly());
    EXPECT_FALSE(Edit(pane, ConvertDlg::IDC_JERK)->isReadOnly());
    EXPECT_TRUE(Edit(pane, ConvertDlg::IDC_ACC_TIME)->isReadOnly());
    EXPECT_FALSE(Item<QSlider>(pane, ConvertDlg::IDC_ACC_SMOOTH)->isEnabled());

    // Set directly: A 2000, J 4000 at V 1000 is Ta 1 at 100 %.
    Finish(Edit(pane, ConvertDlg::IDC_ACC), u"2000"_qs);
    // 1000 / 2000 + 2000 / 4000 = 1. Both parts are equal, which means full smoothing.
    EXPECT_DOUBLE_EQ(Stored().dAccTime, 1.0);
    EXPECT_DOUBLE_EQ(Stored().dAccSmooth, 100.0);
    // A²/J above V refuses the acceleration.
    Finish(Edit(pane, ConvertDlg::IDC_ACC), u"3000"_qs);
    EXPECT_EQ(Stored().dAcc, 2000.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_ACC), 2000.0);
    // A lower speed leaves A²/J above it: the times rule and overwrite A and J.
    Finish(Edit(pane, ConvertDlg::IDC_TARGET_SPEED), u"500"_qs);
    EXPECT_DOUBLE_EQ(Stored().dAcc, 1000.0);
    EXPECT_DOUBLE_EQ(Stored().dJerk, 2000.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_JERK), 2000.0);
    EXPECT_TRUE(ProjectModified());
}

TEST_F(AxisConvertTest, SlidersAndTheDecelerationLimit) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    auto* accSlider = Item<QSlider>(pane, ConvertDlg::IDC_ACC_SMOOTH);
    auto* decSlider = Item<QSlider>(pane, ConvertDlg::IDC_DEC_SMOOTH);
    accSlider->setFocus();
    QTest::keyClick(accSlider, Qt::Key_Home);
    // The lower end stops just above 0, because the smoothing divides in the jerk formula. At 0.01
    // % the acceleration is 1000 * 1.0001 = 1000.1.
    EXPECT_DOUBLE_EQ(Stored().dAccSmooth, kLeastSmoothing);
    EXPECT_DOUBLE_EQ(Stored().dAcc, 1000.1);
    EXPECT_EQ(Item<QLabel>(pane, ConvertDlg::IDC_ACC_SMOOTH_TEXT)->text(), u"0.01"_qs);
    // Full smoothing is restored because the deceleration limit below is worked out from the jerk
    // of 4000.
    QTest::keyClick(accSlider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(Stored().dJerk, 4000.0);

    // Td 0.8 at 100 % asks for more than sqrt(V J) = 2000: after the edit the smoothing gives way.
    Finish(Edit(pane, ConvertDlg::IDC_DEC_TIME), u"0.8"_qs);
    EXPECT_DOUBLE_EQ(Stored().dDec, 2000.0);
    EXPECT_NEAR(Stored().dDecSmooth, 60.0, 1e-9);
    EXPECT_EQ(decSlider->value(), 60);
    // A slider move back to 100 % lets the time give way.
    decSlider->setFocus();
    QTest::keyClick(decSlider, Qt::Key_End);
    EXPECT_DOUBLE_EQ(Stored().dDecSmooth, 100.0);
    // With the deceleration still at 2000 and full smoothing, the time becomes 1000 * 2 / 2000 =
    // 1.
    EXPECT_DOUBLE_EQ(Stored().dDecTime, 1.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_DEC_TIME), 1.0);
}

TEST_F(AxisConvertTest, MotorSpeedFollowsTheScalingBothWays) {
    NewAxis(0, AXIS_PULSE, 0);
    // Set after the axis was created, so the motor speed has to be worked out when the pane opens:
    // 1000 / 10 * 2 * 60 = 12000.
    AxisNo(0).fTravelPerRev = 10.0f;
    AxisNo(0).fGearNum = 2.0f;
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_MOTOR_SPEED), 12000.0);
    EXPECT_EQ(Stored().dMotorSpeed, 12000.0);
    // The way back: 6000 / 60 / 2 * 10 = 500 Unit/s.
    Finish(Edit(pane, ConvertDlg::IDC_MOTOR_SPEED), u"6000"_qs);
    EXPECT_DOUBLE_EQ(Stored().dTargetSpeed, 500.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_TARGET_SPEED), 500.0);
    Finish(Edit(pane, ConvertDlg::IDC_TARGET_SPEED), u"250"_qs);
    EXPECT_DOUBLE_EQ(Stored().dMotorSpeed, 3000.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_MOTOR_SPEED), 3000.0);

    // Nothing at or below 0 is taken: the old text comes back.
    for (const auto& [id, text] : {std::pair{int(ConvertDlg::IDC_TARGET_SPEED), u"0"_qs},
                                   std::pair{int(ConvertDlg::IDC_MOTOR_SPEED), u"-5"_qs},
                                   std::pair{int(ConvertDlg::IDC_ACC_TIME), u"0"_qs},
                                   std::pair{int(ConvertDlg::IDC_DEC_TIME), u"-1"_qs}}) {
        // The text is taken anew for each field, as each has its own value to return to.
        const QString before = Edit(pane, id)->text();
        Finish(Edit(pane, id), text);
        EXPECT_EQ(Edit(pane, id)->text(), before) << id;
    }
    // The stored values are checked too, since a restored text alone would not show that the
    // refused number was kept out.
    EXPECT_DOUBLE_EQ(Stored().dTargetSpeed, 250.0);
    EXPECT_DOUBLE_EQ(Stored().dAccTime, 1.0);
}

TEST_F(AxisConvertTest, DecelerationEqualToAccelerationFollowsIt) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    Click(Item<QCheckBox>(pane, ConvertDlg::IDC_DEC_EQUAL));
    EXPECT_EQ(Stored().bDecEqualAcc, 1);
    EXPECT_TRUE(Edit(pane, ConvertDlg::IDC_DEC_TIME)->isReadOnly());
    EXPECT_FALSE(Item<QSlider>(pane, ConvertDlg::IDC_DEC_SMOOTH)->isEnabled());
    // Time 2 at full smoothing gives 1000 / 2 * 2 = 1000, and the deceleration side takes over
    // both the time and the result without being edited.
    Finish(Edit(pane, ConvertDlg::IDC_ACC_TIME), u"2"_qs);
    EXPECT_DOUBLE_EQ(Stored().dAcc, 1000.0);
    EXPECT_DOUBLE_EQ(Stored().dDec, 1000.0);
    EXPECT_DOUBLE_EQ(Stored().dDecTime, 2.0);
    EXPECT_EQ(Value(pane, ConvertDlg::IDC_DEC_TIME), 2.0);
    Click(Item<QRadioButton>(pane, ConvertDlg::IDC_DIRECT));
    // In the direct form the deceleration would be open for editing, but it stays locked as long
    // as it follows the acceleration.
    EXPECT_TRUE(Edit(pane, ConvertDlg::IDC_DEC)->isReadOnly());
}

TEST_F(AxisConvertTest, CopyAndPasteOfTheEditMenuGoToTheFocusedEdit) {
    NewAxis(0, AXIS_BUS);
    CEtherCATPane* pane = Profile(0);
    ASSERT_NE(pane, nullptr);
    QLineEdit* jerkless = Edit(pane, ConvertDlg::IDC_ACC_TIME);
    // The menu commands act on the edit with the focus, so it is set before each command.
    jerkless->setFocus();
    jerkless->selectAll();
    ASSERT_TRUE(TriggerCommand(frameid::kCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), jerkless->text());
    // Replaces the copied text with a different one, so the paste below cannot pass on what the
    // copy left behind.
    QApplication::clipboard()->setText(u"2"_qs);
    QLineEdit* target = Edit(pane, ConvertDlg::IDC_TARGET_SPEED);
    target->setFocus();
    // With the whole text selected, the paste replaces it instead of inserting into it.
    target->selectAll();
    ASSERT_TRUE(TriggerCommand(frameid::kPaste));
    EXPECT_EQ(target->text(), u"2"_qs);
    // Pasting changes just the text; the speed is stored when Return applies it, as with typed
    // input.
    QTest::keyClick(target, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(Stored().dTargetSpeed, 2.0);
}

} // namespace

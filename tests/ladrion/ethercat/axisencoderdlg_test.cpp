// The encoder and virtual axis pane: counter modes by channel, the split words of the counter signals and
// the compare output, and what a virtual axis shows.

#include "axisfixture.h"

#include "ladrion/ethercat/axisdevicemode.h"
#include "ladrion/ethercat/axisencoderdlg.h"
#include "ladrion/ethercat/axisprobes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTest>

namespace {

using EncoderDlg = CAxisEncoderModeDlg;

// The fixture of the encoder tests puts axis records straight into the system block and opens
// their pane through AxisPane; the tests then compare what the controls show with the words stored
// in the record.
class AxisEncoderTest : public AxisFixture {
protected:
    CEtherCATPane* Encoder(quint16 id) { return AxisPane(id, ETHERCAT_PANE_ENCODER_MODE); }
    static QString Inputs(CEtherCATPane* pane) { return Item<QLabel>(pane, EncoderDlg::IDC_INPUTS)->text(); }
    // The mode numbers come from the entries' item data, not from their texts, so the expected
    // lists do not depend on the interface language.
    static QList<quint32> Modes(CEtherCATPane* pane) {
        return ListData(Item<QComboBox>(pane, EncoderDlg::IDC_COUNTER_MODE));
    }
};

// The third argument of NewAxis is the encoder's channel here, although it is stored in wSlave.
// Channel 3 offers mode 5 alone and counts X3; channels 0 and 6 can pair with the next input, as
// in X6-A;X7-B.
TEST_F(AxisEncoderTest, TheChannelDecidesTheCounterModesAndInputs) {
    NewAxis(0, AXIS_ENCODER, 3);
    AxisNo(0).dwCounterMode = 5; // as choosing channel 3 leaves it
    NewAxis(1, AXIS_ENCODER, 0);
    NewAxis(2, AXIS_ENCODER, 6);
    AxisNo(2).dwCounterMode = 2;
    CEtherCATPane* odd = Encoder(0);
    ASSERT_NE(odd, nullptr);
    EXPECT_EQ(Modes(odd), QList<quint32>{5});
    EXPECT_EQ(Inputs(odd), u"( X3 )"_qs);
    CEtherCATPane* six = Encoder(2);
    EXPECT_EQ(Inputs(six), u"( X6-A;X7-B )"_qs);
    // The other encoder axis behind this one learns that its channel choice changed.
    CEtherCATView* other = OpenAxis(2)->GetView();
    CEtherCATPane* zero = Encoder(1);
    EXPECT_EQ(Modes(zero), (QList<quint32>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(Inputs(zero), u"( X0-A;X1-B )"_qs);
    // Checked before the choice, so that the pending refresh found afterwards can only come from
    // it.
    EXPECT_FALSE(other->IsRefreshPending());
    ChooseText(Item<QComboBox>(zero, EncoderDlg::IDC_COUNTER_MODE), Text("908"));
    EXPECT_EQ(AxisNo(1).dwCounterMode, 5u);
    // Mode 5 counts a single input, so the label drops X1-B and its channel letter.
    EXPECT_EQ(Inputs(zero), u"( X0 )"_qs);
    EXPECT_TRUE(other->IsRefreshPending());
    EXPECT_TRUE(ProjectModified());

    // With channel 1 taken by another encoder axis, channel 0 counts one input only.
    NewAxis(3, AXIS_ENCODER, 1);
    // The new record was appended behind the pane's back, so the pane has to read the bus again
    // before its list can shrink from six modes to one.
    zero->OnUpdate();
    EXPECT_EQ(Modes(zero), QList<quint32>{5});
}

// In these words the low half holds an input, output or width and the high half a flag, selection
// or unit. The whole 32-bit word is compared each time, so a control that disturbs the other half
// fails too.
TEST_F(AxisEncoderTest, EachControlOfASplitWordChangesItsOwnHalf) {
    NewAxis(0, AXIS_ENCODER, 2);
    tagEtherCATAxis& axis = AxisNo(0);
    // The high half is 1 here, so the reset input starts enabled; it is 0 in the enable and
    // compare words, whose number controls start disabled although a number is stored.
    axis.dwCounterReset = 0x00010005;
    axis.dwCounterEnable = 0x00000004;
    axis.dwCounterPreset = 0x00000003;
    axis.dwCompareOut = 0x00000002;
    axis.dwCompareWidth = 0x00000064;
    CEtherCATPane* pane = Encoder(0);
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(Item<QComboBox>(pane, EncoderDlg::IDC_RESET_INPUT)->isEnabled());
    EXPECT_FALSE(Item<QComboBox>(pane, EncoderDlg::IDC_ENABLE_INPUT)->isEnabled());
    EXPECT_FALSE(Item<QComboBox>(pane, EncoderDlg::IDC_COMPARE_OUTPUT)->isEnabled());
    EXPECT_EQ(Item<QLineEdit>(pane, EncoderDlg::IDC_WIDTH)->text(), u"100"_qs);

    // The word is a pointer to member, read through AxisNo after the action has run, so one loop
    // can check five different fields.
    struct Case {
        const char* name;
        std::function<void()> act;
        quint32 tagEtherCATAxis::*word;
        quint32 expected;
        int enabledId; // a control the change enables, 0 for none
    };
    // A check box reacts only on its indicator and label, so the click goes near the left edge;
    // the middle of a wide box could miss both.
    const auto click = [pane](int id) {
        auto* box = Item<QCheckBox>(pane, id);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    };
    const auto pick = [pane](int id, int index) { Choose(Item<QComboBox>(pane, id), index); };
    // The order matters, as each case starts from what the earlier ones left. The reset word goes
    // from 0x00010005 to 0x00020005, then 0x00020003, and last to 0x00000003. A flag comes before
    // the number control it enables.
    const std::vector<Case> cases{
        {"reset selection", [&] { pick(EncoderDlg::IDC_RESET, 2); }, &tagEtherCATAxis::dwCounterReset,
         0x00020005, 0},
        {"reset input", [&] { pick(EncoderDlg::IDC_RESET_INPUT, 3); }, &tagEtherCATAxis::dwCounterReset,
         0x00020003, 0},
        {"enable flag", [&] { click(EncoderDlg::IDC_ENABLE); }, &tagEtherCATAxis::dwCounterEnable, 0x00010004,
         EncoderDlg::IDC_ENABLE_INPUT},
        {"enable input", [&] { pick(EncoderDlg::IDC_ENABLE_INPUT, 6); }, &tagEtherCATAxis::dwCounterEnable,
         0x00010006, 0},
        {"preset flag", [&] { click(EncoderDlg::IDC_PRESET); }, &tagEtherCATAxis::dwCounterPreset, 0x00010003,
         EncoderDlg::IDC_PRESET_INPUT},
        {"preset input", [&] { pick(EncoderDlg::IDC_PRESET_INPUT, 7); }, &tagEtherCATAxis::dwCounterPreset,
         0x00010007, 0},
        {"compare flag", [&] { click(EncoderDlg::IDC_COMPARE); }, &tagEtherCATAxis::dwCompareOut, 0x00010002,
         EncoderDlg::IDC_COMPARE_OUTPUT},
        {"compare output", [&] { pick(EncoderDlg::IDC_COMPARE_OUTPUT, 4); }, &tagEtherCATAxis::dwCompareOut,
         0x00010004, 0},
        {"width unit", [&] { pick(EncoderDlg::IDC_WIDTH_UNIT, 1); }, &tagEtherCATAxis::dwCompareWidth,
         0x00010064, 0},
        {"width", [&] { Retype(Item<QLineEdit>(pane, EncoderDlg::IDC_WIDTH), u"250"_qs); },
         &tagEtherCATAxis::dwCompareWidth, 0x000100FA, 0},
        {"reset selection none", [&] { pick(EncoderDlg::IDC_RESET, 0); }, &tagEtherCATAxis::dwCounterReset,
         0x00000003, 0},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(AxisNo(0).*c.word, c.expected) << c.name;
        // Choose works on a disabled combo box too, so only this check shows that the flag really
        // opened the control.
        if (c.enabledId) {
            EXPECT_TRUE(Item<QWidget>(pane, c.enabledId)->isEnabled()) << c.name;
        }
    }
    // Selecting none disables the input but keeps its number, the 3 left in the low half.
    EXPECT_FALSE(Item<QComboBox>(pane, EncoderDlg::IDC_RESET_INPUT)->isEnabled());
    // The probes keep their enable in bit 31.
    click(CAxisProbes::kIds[0].enable);
    // Input 2 together with bit 31 gives 0x80000002, where the counter words above carry their
    // flag in bit 16.
    pick(CAxisProbes::kIds[0].input, 2);
    EXPECT_EQ(AxisNo(0).dwProbe[0], 0x80000002u);
}

// The width lies in the low half, from 1 to 1000. The stored 0x00010020 is width 32 with unit 1,
// and an accepted 1000 (0x3E8) gives 0x000103E8 with the unit untouched.
TEST_F(AxisEncoderTest, ACompareWidthOutOfRangeKeepsTheOldWidth) {
    NewAxis(0, AXIS_ENCODER, 0);
    AxisNo(0).dwCompareOut = 0x00010000;
    AxisNo(0).dwCompareWidth = 0x00010020;
    CEtherCATPane* pane = Encoder(0);
    ASSERT_NE(pane, nullptr);
    QLineEdit* width = Item<QLineEdit>(pane, EncoderDlg::IDC_WIDTH);
    for (const QString& refused : {u"0"_qs, u"1001"_qs}) {
        // The answer is arranged before typing, because the range check and its box run inside
        // Retype.
        Dialogs().ExpectBox(platform::IDOK);
        Retype(width, refused);
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().key, u"210365"_qs);
        EXPECT_TRUE(Dialogs().Boxes().back().text.contains(u"1000"_qs));
        EXPECT_EQ(width->text(), u"32"_qs);
        EXPECT_TRUE(width->hasFocus());
        EXPECT_EQ(AxisNo(0).dwCompareWidth, 0x00010020u);
    }
    Retype(width, u"1000"_qs);
    EXPECT_EQ(AxisNo(0).dwCompareWidth, 0x000103E8u);
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// Device mode 0 shows group 1905 and mode 1 shows group 1402 in its place.
TEST_F(AxisEncoderTest, AVirtualAxisShowsOnlyItsDeviceModeAndLimits) {
    NewAxis(0, AXIS_VIRTUAL);
    CEtherCATPane* pane = Encoder(0);
    ASSERT_NE(pane, nullptr);
    for (int group : {1394, int(CAxisProbes::IDC_GROUP), 1913, 1892})
        EXPECT_FALSE(Item<QGroupBox>(pane, group)->isVisible()) << group;
    // A visible control on the same pane proves that the pane itself is shown, so the groups above
    // are hidden on their own account.
    EXPECT_TRUE(Item<QComboBox>(pane, CAxisDeviceMode::IDC_MODE)->isVisible());
    EXPECT_TRUE(Item<QGroupBox>(pane, 1905)->isVisible());
    Choose(Item<QComboBox>(pane, CAxisDeviceMode::IDC_MODE), 1);
    EXPECT_FALSE(Item<QGroupBox>(pane, 1905)->isVisible());
    EXPECT_TRUE(Item<QGroupBox>(pane, 1402)->isVisible());
    // In mode 1 this edit sets the rotation period, not a lower limit.
    Retype(Item<QLineEdit>(pane, CAxisDeviceMode::IDC_LOWER), u"90"_qs);
    EXPECT_EQ(AxisNo(0).fRotatePeriod, 90.0f);
    // Back to mode 0 first, where the upper edit holds the positive limit.
    Choose(Item<QComboBox>(pane, CAxisDeviceMode::IDC_MODE), 0);
    Retype(Item<QLineEdit>(pane, CAxisDeviceMode::IDC_UPPER), u"400"_qs);
    EXPECT_EQ(AxisNo(0).fPosLimit, 400.0f);
}

} // namespace

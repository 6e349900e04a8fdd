// The weighing module dialog: the limits of its parameters, the sample rate of rack and slot modules, the
// channel word of a slot module, the automatic assignment from the shared operand table and the ways of
// closing.

#include "moduledialogfixture.h"

#include "ladrion/sysblock/extwtdlg.h"
#include "ladrion/sysblock/moduleoperands.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/widgets/buttondlg.h"
#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QCheckBox>
#include <QRadioButton>

namespace {

// Builds a rack record whose two channels hold values inside the limits: filter parameter 20 for
// mode 1, stability count 5, zero tracking time 1000 and zero bounds 10 and -10. A test changes
// just the fields it is about, so a changed value elsewhere comes from the dialog.
SpecModal WeighingRack() {
    SpecModal rack(u"WT2"_qs);
    rack.nKind = 34;
    for (size_t c = 0; c < 2; ++c) {
        rack.A[c] = 0x01;
        rack.B[c] = 0x01; // filter mode 1
        rack.V[1][c] = 20;
        rack.U[0][c] = 5;
        rack.U[1][c] = 1000;
        rack.V[4][c] = 10;
        rack.V[5][c] = -10;
    }
    return rack;
}

tagStartParam WeighParam(quint16 index, int sub, quint32 value) {
    tagStartParam param;
    param.wIndex = index;
    param.bySub = quint8(sub);
    param.dwValue = value;
    return param;
}

// The range depends on the filter mode: mode 1 takes 1 to 255, mode 2 takes 1 to 63 and mode 4
// takes 0 to 250, while mode 0 gives 0 and mode 7 passes the value through. Mode 3 limits two
// halves separately, the high one to 1 to 150 and the low one to 10 to 500. For example,
// 0x00C80005 is 200 and 5, which become 150 and 10, or 0x0096000A.
TEST(WeighingLimits, FilterParameterByMode) {
    const struct {
        int mode;
        quint32 value;
        quint32 stored;
    } cases[] = {
        {0, 77, 0},
        {1, 0, 1},
        {1, 255, 255},
        {1, 256, 255},
        {2, 0, 1},
        {2, 100, 63},
        {2, 63, 63},
        {3, 5, 0x1000A},
        {3, 0x00C80005, 0x0096000A},
        {3, 0x00960000 + 500, 0x00960000 + 500},
        {3, 0x000A0300, 0x000A01F4},
        {4, 0, 0},
        {4, 251, 250},
        {7, 123456, 123456},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LimitFilterParameter(c.mode, c.value), c.stored) << c.mode << " " << c.value;
}

// Unlike the filter parameter, these values are not moved to the nearest bound. One step outside
// the range gives a fixed replacement: a count of 501 becomes 5 and not 500, and a time of 4
// becomes 1000 and not 5.
TEST(WeighingLimits, ReplacementValuesAtAndBeyondTheBounds) {
    const std::pair<quint16, quint16> counts[] = {{0, 5}, {1, 1}, {500, 500}, {501, 5}};
    for (const auto& [value, stored] : counts)
        EXPECT_EQ(LimitStabilityCount(value), stored) << value;
    const std::pair<quint16, quint16> times[] = {{4, 1000}, {5, 5}, {1000, 1000}, {1001, 1000}};
    for (const auto& [value, stored] : times)
        EXPECT_EQ(LimitZeroTrackingTime(value), stored) << value;
    // The bounds are 0 and 8388607, which is 2^23 - 1. The lower limit mirrors this with 0 and
    // -8388607, and its replacement is -10.
    const std::pair<qint32, qint32> uppers[] = {{-1, 10}, {0, 0}, {8388607, 8388607}, {8388608, 10}};
    for (const auto& [value, stored] : uppers)
        EXPECT_EQ(LimitZeroUpper(value), stored) << value;
    const std::pair<qint32, qint32> lowers[] = {{1, -10}, {0, 0}, {-8388607, -8388607}, {-8388608, -10}};
    for (const auto& [value, stored] : lowers)
        EXPECT_EQ(LimitZeroLower(value), stored) << value;
}

class ExtWtDlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("MR740");
    }
    // The dialog edits either a slot module or a rack record. One of the two pointers is set and
    // the other is null, and the slot variant hides the operand edits.
    CExtWtDlg& ShowRack(SpecModal& rack) { return Show<CExtWtDlg>(nullptr, &rack); }
    CExtWtDlg& ShowSlot(tagEtherCATModule& slot) { return Show<CExtWtDlg>(&slot, nullptr); }
    bool Checked(int id) { return Ctl<QRadioButton>(id)->isChecked(); }
};

// The parameter edit is limited again whenever the mode changes, and closing stores the parameter
// for the chosen mode even if the edit is hidden. Channel 1 uses the control ids of channel 0 plus
// 1000.
TEST_F(ExtWtDlgTest, FilterParameterFollowsTheModeAndIsStoredEvenHidden) {
    SpecModal rack = WeighingRack();
    rack.B[0] = 0x03; // mode 3
    rack.V[1][0] = 5;
    rack.B[1] = 0x02; // mode 2
    rack.V[1][1] = 100;
    ShowRack(rack);
    EXPECT_EQ(TextOf(CExtWtDlg::IDC_FILTER_PARAM), u"65546"_qs) << "high half 1, low half 10";
    EXPECT_EQ(TextOf(1000 + CExtWtDlg::IDC_FILTER_PARAM), u"63"_qs);
    // Picked from the open list, as with the mouse: no mode in between.
    Ctl<QComboBox>(CExtWtDlg::IDC_FILTER_MODE)->setCurrentIndex(0);
    EXPECT_FALSE(Ctl(CExtWtDlg::IDC_FILTER_PARAM)->isVisible());
    EXPECT_FALSE(Ctl<QLabel>(CExtWtDlg::IDC_FILTER_PARAM_LABEL)->isVisible());
    // Mode 0 only hides the edit and leaves its 65546 alone, so mode 1 limits that number to 255.
    // Had mode 0 cleared the edit, mode 1 would show 1 here.
    Ctl<QComboBox>(CExtWtDlg::IDC_FILTER_MODE)->setCurrentIndex(1);
    EXPECT_TRUE(Ctl(CExtWtDlg::IDC_FILTER_PARAM)->isVisible());
    EXPECT_EQ(TextOf(CExtWtDlg::IDC_FILTER_PARAM), u"255"_qs);
    Pick(1000 + CExtWtDlg::IDC_FILTER_MODE, 0);
    // The entries that follow cover the limits at closing: 0 is below the count's range and gives
    // 5, 4 gives a time of 1000, and -8388608 gives -10. The 8388607 is the highest value allowed
    // and stays.
    Type(CExtWtDlg::IDC_STABLE_COUNT, u"0"_qs);
    Type(CExtWtDlg::IDC_ZERO_TIME, u"66536"_qs); // low 16 bits: 1000
    Type(1000 + CExtWtDlg::IDC_ZERO_TIME, u"4"_qs);
    Type(CExtWtDlg::IDC_ZERO_LOWER, u"-8388608"_qs);
    Type(1000 + CExtWtDlg::IDC_ZERO_UPPER, u"8388607"_qs);
    // This field has no range message or replacement; -2 is cut to its low 16 bits and read back
    // as 0xFFFE.
    Type(CExtWtDlg::IDC_DYN_SAMPLES, u"-2"_qs);
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(rack.V[1][0], 255);
    EXPECT_EQ(rack.V[1][1], 0) << "mode 0 stores 0 while the edit is hidden";
    EXPECT_EQ(rack.B[0], 0x01);
    EXPECT_EQ(rack.U[0][0], 5);
    EXPECT_EQ(rack.U[1][0], 1000);
    EXPECT_EQ(rack.U[1][1], 1000);
    EXPECT_EQ(rack.V[5][0], -10);
    EXPECT_EQ(rack.V[4][1], 8388607);
    EXPECT_EQ(rack.U[2][0], 0xFFFE);
}

TEST_F(ExtWtDlgTest, AnEntryStoredAsAnotherValueShowsThatValueAndTheMessageNamesFieldAndRange) {
    SpecModal rack = WeighingRack();
    // The stored count differs from the replacement value on purpose. After 900 is typed the edit
    // must show 5, which proves that the fixed replacement is used and not the previous entry 20.
    rack.U[0][0] = 20;
    ShowRack(rack);
    Dialog()->activateWindow();
    // An entry is checked when its edit loses the focus, and Qt moves the focus between widgets
    // only in an active window. Without this wait the setFocus calls below might not trigger the
    // check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
    // The message count is taken before the first entry, so the comparison after the loop shows
    // one box for each of the three bad entries and none for the valid 500.
    const size_t before = Dialogs().Boxes().size();
    const struct {
        int id, labelId;
        QString typed, kept, lowest, highest;
    } cases[] = {
        {CExtWtDlg::IDC_STABLE_COUNT, 2396, u"900"_qs, u"5"_qs, u"1"_qs, u"500"_qs},
        {1000 + CExtWtDlg::IDC_ZERO_TIME, 1000 + 2399, u"abc"_qs, u"1000"_qs, u"5"_qs, u"1000"_qs},
        {CExtWtDlg::IDC_ZERO_LOWER, 2401, u"12"_qs, u"-10"_qs, u"-8388607"_qs, u"0"_qs},
    };
    for (const auto& c : cases) {
        // The answer is queued before the focus moves, because the box opens while the focus is
        // changing.
        Dialogs().ExpectBox(platform::IDOK);
        Type(c.id, c.typed);
        Ctl(CExtWtDlg::IDC_RANGE_MAX)->setFocus();
        EXPECT_EQ(TextOf(c.id), c.kept) << c.typed.toStdString();
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().text,
                  platform::FormatText(platform::LookupText(u"3997502"_qs),
                                       FieldName(Ctl<QLabel>(c.labelId)->text()), c.lowest, c.highest,
                                       c.kept));
    }
    // A value of the range says nothing.
    Type(CExtWtDlg::IDC_STABLE_COUNT, u"500"_qs);
    Ctl(CExtWtDlg::IDC_RANGE_MAX)->setFocus();
    EXPECT_EQ(Dialogs().Boxes().size(), before + 3);
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(rack.U[0][0], 500);
    EXPECT_EQ(rack.U[1][1], 1000);
    EXPECT_EQ(rack.V[5][0], -10);
}

// Codes without a list entry or button are shown as the first one, and closing stores what is
// shown. The record therefore changes without any input: the rate code goes from 3 to 0, and 0x87
// in B, filter mode 7 with processing mode 2, becomes 0x00.
TEST_F(ExtWtDlgTest, UnknownCodesShowTheFirstItemAndStoreZero) {
    SpecModal rack = WeighingRack();
    ASSERT_EQ(SpecModal().byLayout1, 3) << "the record's reset rate code";
    rack.B[0] = 0x07 | 0x80; // filter mode 7, processing mode 2
    rack.E[0] = 5;
    rack.A[0] = 0xFF;
    ShowRack(rack);
    EXPECT_TRUE(Checked(CExtWtDlg::IDC_RATE_FIRST));
    EXPECT_EQ(Ctl<QComboBox>(CExtWtDlg::IDC_FILTER_MODE)->currentIndex(), 0);
    EXPECT_EQ(Ctl<QComboBox>(CExtWtDlg::IDC_PROCESSING)->currentIndex(), 0);
    EXPECT_EQ(Ctl<QComboBox>(CExtWtDlg::IDC_SENSITIVITY)->currentIndex(), 0);
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(rack.byLayout1, 0);
    EXPECT_EQ(rack.B[0], 0x00);
    EXPECT_EQ(rack.E[0], 0);
    EXPECT_EQ(rack.A[0], 0x1F) << "bits 5 to 7 of the flags are not the dialog's";

    SpecModal other = WeighingRack();
    other.byLayout1 = 1;
    ShowRack(other);
    EXPECT_TRUE(Checked(CExtWtDlg::IDC_RATE_FIRST + 1));
    Click(CExtWtDlg::IDC_RATE_FIRST + 2);
    Dialog()->close();
    EXPECT_EQ(other.byLayout1, 2);
}

// In a slot the sub-index is the channel number plus 1. Channel 1's word is 0x74FF: the second
// byte 0x74 has filter mode 4 in its low three bits and processing mode 1 in its top two, and the
// low byte holds the flags. Only parameters already in the list are written.
TEST_F(ExtWtDlgTest, SlotSampleRateIsWrittenOnlyWhereItsParameterExists) {
    tagEtherCATModule slot;
    slot.strName = u"WT2_1"_qs;
    slot.SetChannelCount(2);
    slot.lstStartParam = {WeighParam(0x8800, 1, 0x0101), WeighParam(0x8800, 2, 0x741F | 0xE0),
                          WeighParam(0x8811, 2, 1234), WeighParam(0x8812, 1, 0x00C80005)};
    // Kept for the comparison after closing, where just two of the four values may differ.
    const QList<tagStartParam> withoutRate = slot.lstStartParam;
    CExtWtDlg& dialog = ShowSlot(slot);
    EXPECT_TRUE(Checked(CExtWtDlg::IDC_RATE_FIRST));
    EXPECT_TRUE(Ctl<QCheckBox>(CExtWtDlg::IDC_FLAG_FIRST)->isChecked()) << "channel 0 enabled";
    EXPECT_EQ(Ctl<QComboBox>(CExtWtDlg::IDC_FILTER_MODE)->currentIndex(), 1);
    EXPECT_EQ(Ctl<QComboBox>(1000 + CExtWtDlg::IDC_FILTER_MODE)->currentIndex(), 4);
    EXPECT_EQ(Ctl<QComboBox>(1000 + CExtWtDlg::IDC_PROCESSING)->currentIndex(), 1);
    EXPECT_EQ(TextOf(1000 + CExtWtDlg::IDC_RANGE_MAX), u"1234"_qs);
    EXPECT_EQ(TextOf(CExtWtDlg::IDC_FILTER_PARAM), u"255"_qs) << "mode 1 limits what it shows";
    for (const tagModuleOperand& op : kWeighingOperands)
        EXPECT_FALSE(Ctl(op.editId)->isVisible()) << op.editId;
    // With the operand edits hidden, the channel group ends 10 below the trigger control instead
    // of leaving an empty area.
    EXPECT_EQ(Ctl<QWidget>(CExtModuleDlg::IDC_CHANNEL_GROUP)->geometry().bottom(),
              Ctl<QWidget>(CExtWtDlg::IDC_TRIGGER)->geometry().bottom() + 10);
    // The dialog takes the new rate, but the slot has no parameter for it yet, so closing drops
    // the choice.
    Click(CExtWtDlg::IDC_RATE_FIRST + 2);
    EXPECT_EQ(dialog.SampleRate(), 2);
    PressBar();
    ASSERT_TRUE(Accepted());
    QList<tagStartParam> expected = withoutRate;
    expected[1].dwValue = 0x741F; // one value: flags low byte (bits 5 to 7 dropped), modes second byte
    expected[3].dwValue = 255;
    EXPECT_EQ(slot.lstStartParam, expected) << "no sample-rate parameter is added";

    // Index 0x8801 with sub-index 1 is the sample rate. The same click now reaches the slot, and
    // the size check shows that the value went into the existing entry.
    slot.lstStartParam << WeighParam(0x8801, 1, 0);
    ShowSlot(slot);
    Click(CExtWtDlg::IDC_RATE_FIRST + 2);
    PressBar();
    ASSERT_EQ(slot.lstStartParam.size(), 5);
    EXPECT_EQ(slot.lstStartParam[4].dwValue, 2u);
}

// The dialog's button and AssignModuleOperands must give the same names, since both take their
// word positions from the shared table. The button fills only the edits; the record gets the names
// when the dialog closes.
TEST_F(ExtWtDlgTest, AutomaticAssignmentReadsTheSharedOperandTable) {
    SpecModal rack = WeighingRack();
    ShowRack(rack);
    // Edit 2338 takes the first operand, from which the others are counted.
    Type(2338, u"D100"_qs);
    Press(Dialog(), CExtModuleDlg::IDC_AUTO_ASSIGN);
    for (int c = 0; c < 2; ++c)
        for (const tagModuleOperand& op : kWeighingOperands)
            EXPECT_EQ(TextOf(op.editId + 1000 * c),
                      ModuleOperandText(u"D"_qs, 100, ModuleOperandWord(kWeighingLayout, c, op)));
    // Three words, D100 to D102, come before the channels, and each channel takes 24: the same
    // edit shows D103 on channel 0 and D127 on channel 1. Two channels make 3 + 2 * 24 = 51 words,
    // the count checked at the end. A gap of two, as from D104 to D106, marks a value of two
    // words.
    EXPECT_EQ(TextOf(2348), u"D103"_qs);
    EXPECT_EQ(TextOf(2349), u"D104"_qs);
    EXPECT_EQ(TextOf(2364), u"D106"_qs) << "the dynamic weight value follows the weight value";
    EXPECT_EQ(TextOf(3348), u"D127"_qs);
    EXPECT_EQ(TextOf(3360), u"D149"_qs);
    EXPECT_TRUE(rack.R[13][0].isEmpty());
    QTest::keyClick(Dialog(), Qt::Key_Escape);
    EXPECT_EQ(rack.R[13][0], u"D106"_qs);
    EXPECT_EQ(rack.strElem[2], u"D102"_qs);
    // The rack's register assignment gives the record the same names.
    SpecModal assigned = WeighingRack();
    AssignModuleOperands(assigned, kWeighingLayout, u"D"_qs, 100, 2);
    EXPECT_EQ(assigned.R, rack.R);
    EXPECT_EQ(assigned.strElem, rack.strElem);
    EXPECT_EQ(ModuleOperandWordCount(kWeighingLayout, 2), 51);
    EXPECT_EQ(ModuleOperandWordCount(kCounterLayout, 2), 53);
}

// The same edits are made on a fresh record for each way of closing. The expected values are
// checked on the first result only, and the loop at the end then requires the other results to
// equal it.
TEST_F(ExtWtDlgTest, EscapeAndTheCloseBoxStoreAsTheBar) {
    QList<SpecModal> results;
    for (int way = 0; way < 3; ++way) {
        SpecModal rack = WeighingRack();
        ShowRack(rack);
        Click(1000 + CExtWtDlg::IDC_FLAG_FIRST + 3);
        Pick(1000 + CExtWtDlg::IDC_DISPLAY, 1);
        Pick(CExtWtDlg::IDC_SENSITIVITY, 3);
        // 4000000000 does not fit a signed 32-bit number, and the record's field is signed. The
        // bits are kept, so the check below reads them back through quint32.
        Type(1000 + CExtWtDlg::IDC_DYN_FILTER, u"4000000000"_qs);
        Click(CExtWtDlg::IDC_RATE_FIRST + 1);
        if (way == 0)
            QTest::keyClick(Dialog(), Qt::Key_Escape);
        else if (way == 1)
            Dialog()->close();
        else
            PressBar();
        ASSERT_TRUE(Accepted()) << way;
        results << rack;
    }
    // Flag 3 adds 0x08 to the 0x01 already set, which gives 0x09. In B, display entry 1 adds 0x20
    // beside filter mode 1.
    EXPECT_EQ(results[0].A[1], 0x09);
    EXPECT_EQ(results[0].B[1], 0x21);
    EXPECT_EQ(results[0].E[0], 3);
    EXPECT_EQ(quint32(results[0].V[6][1]), 4000000000u);
    EXPECT_EQ(results[0].byLayout1, 1);
    for (const SpecModal& r : results) {
        EXPECT_EQ(r.A, results[0].A);
        EXPECT_EQ(r.B, results[0].B);
        EXPECT_EQ(r.E, results[0].E);
        EXPECT_EQ(r.V, results[0].V);
        EXPECT_EQ(r.U, results[0].U);
        EXPECT_EQ(r.byLayout1, results[0].byLayout1);
    }
}

} // namespace

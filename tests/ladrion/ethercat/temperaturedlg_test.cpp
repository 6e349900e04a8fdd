// The temperature module dialog: limits within the sensor's range, the offset and B value checks on
// leaving an edit and at the close, the unit conversion, the sensor lists, the module-wide codes and the
// element assignment of a thermocouple extension module.

#include "channeldialogfixture.h"

#include "ladrion/ethercat/temperaturedlg.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QRadioButton>

namespace {

using Pt = CEtherCATPtDlgNew;

// Opens the temperature dialog on a slave module's start parameters or on an extension module's
// block, works its controls as a user would and checks what is shown and what is written back at
// the close. Controls of a further channel have the first channel's id plus 1000 per channel, and
// a channel's parameters have its number plus one as sub-index. Temperatures are stored as whole
// tenths. Out-of-range limits and offsets raise a message box, whose answer must be queued with
// ExpectBox before the focus leaves the edit.
class TemperatureDlgTest : public ChannelDialogFixture {
protected:
    // Types into the edit, then moves the focus on as a person leaving it does.
    void TypeAndLeave(int id, const QString& text) {
        // Focus changes reach the edits only in the active window.
        if (!Dialog()->isActiveWindow()) {
            // Without an active window the edit would get no focus-out event, and the check under
            // test would not run.
            Dialog()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog()));
        }
        Type(id, text);
        Ctl<QWidget>(Pt::IDC_ENABLE)->setFocus();
    }
    // The fixture's Choose steps through the list with the arrow keys, so the sensors in between
    // are selected on the way and their ranges take effect too.
    void ChooseSensor(int channel, int code) { Choose(1000 * channel + Pt::IDC_SENSOR, code); }
};

TEST(SensorTypes, TextsAndRanges) {
    // The texts are the language table's; these keys' English texts are the sensor names.
    EXPECT_EQ(SensorTypes(true, false).size(), 8u);
    // The second argument adds three types, codes 8 to 10, after the usual eight.
    const std::vector<tagSensorType> all = SensorTypes(true, true);
    ASSERT_EQ(all.size(), 11u);
    EXPECT_EQ(all[8].code, 8);
    EXPECT_EQ(SensorRange(true, 3).low, 200);
    // An unknown code still gets a range instead of failing; here 99 is given one that ends at
    // 1200.
    EXPECT_EQ(SensorRange(true, 99).high, 1200);
    EXPECT_EQ(SensorRange(false, 9).low, -25);
    EXPECT_EQ(SensorRange(false, 4).high, 600) << "code 4 is no resistance sensor";
}

TEST_F(TemperatureDlgTest, SensorTextsOfTheTungstenThermocouples) {
    const std::vector<tagSensorType> all = SensorTypes(true, true);
    // Entries 9 and 10 have a long dash in their text where entry 8 has a plain hyphen, so the
    // exact character matters.
    EXPECT_TRUE(Text(all[9].key).contains(QChar(0x2014)));
    EXPECT_TRUE(Text(all[10].key).contains(QChar(0x2014)));
    EXPECT_TRUE(Text(all[8].key).contains(u'-'));
    EXPECT_FALSE(Text(all[8].key).contains(QChar(0x2014)));
}

TEST_F(TemperatureDlgTest, LimitsOffsetAndBValueOfAResistanceModule) {
    SetDisplayFilter(0);
    // Each entry is index, sub-index, value. In 0x8002 the low bits are the sensor code beside the
    // bit 0x80: 0x81 is code 1, PT100, and 0x09 is code 9, NTC-10K.
    tagEtherCATModule module = SlotModule("RTD4", kModuleResistanceTemperature, 2,
                                          {{0x8000, 1, 7},
                                           {0x8000, 2, 0},
                                           {0x8001, 1, 4100},
                                           {0x8002, 1, 0x81},
                                           {0x8003, 1, 5},
                                           {0x8004, 1, 0},
                                           {0x8005, 1, 7000},
                                           {0x8006, 1, 0xFFF6},
                                           {0x8007, 1, 0x0F},
                                           {0x8002, 2, 0x09},
                                           {0x8001, 2, 1500},
                                           {0x8003, 2, 140},
                                           {0x8005, 2, 1000}});
    Show<Pt>(&module, nullptr);
    EXPECT_EQ(Dialog()->windowTitle(), u"RTD4_2"_qs);
    EXPECT_TRUE(Checked(Pt::IDC_SAMPLE_250)) << "code 7 shows 250ms";
    EXPECT_TRUE(Checked(Pt::IDC_CELSIUS));
    EXPECT_EQ(TextOf(Pt::IDC_UPPER), u"600.0"_qs) << "7000 tenths lie above PT100's range";
    // 0xFFF6 is read as a signed 16-bit number: -10 tenths, shown as -1.0.
    EXPECT_EQ(TextOf(Pt::IDC_LOWER), u"-1.0"_qs);
    EXPECT_EQ(Ctl<QLabel>(Pt::IDC_UPPER_RANGE)->text(), u"(-150.0-600.0)"_qs);
    EXPECT_FALSE(Shown(Pt::IDC_B_VALUE)) << "PT100 has no B value";
    EXPECT_TRUE(Checked(Pt::IDC_OVER_LIMIT));
    EXPECT_FALSE(Checked(Pt::IDC_UNDERFLOW));
    EXPECT_FALSE(Shown(Pt::IDC_TEMP_ELEM));
    // Channel 1: NTC-10K with an out-of-range B value and a filter time without entry.
    EXPECT_TRUE(Shown(1000 + Pt::IDC_B_VALUE));
    // The stored 1500 is out of range and is replaced by the default 3950 as soon as the dialog
    // opens.
    EXPECT_EQ(TextOf(1000 + Pt::IDC_B_VALUE), u"3950"_qs);
    EXPECT_EQ(Ctl<QComboBox>(1000 + Pt::IDC_FILTER)->currentIndex(), -1);
    EXPECT_EQ(Ctl<QComboBox>(Pt::IDC_FILTER)->currentText(), u"5s"_qs);

    Dialogs().ExpectBox(platform::IDOK);
    // An offset has to fit -2048 to 2047 tenths, so 250 is held at 204.7.
    TypeAndLeave(Pt::IDC_OFFSET, u"250"_qs);
    EXPECT_EQ(TextOf(Pt::IDC_OFFSET), u"204.7"_qs);
    TypeAndLeave(1000 + Pt::IDC_B_VALUE, u"1500"_qs);
    EXPECT_EQ(TextOf(1000 + Pt::IDC_B_VALUE), u"3950"_qs);
    TypeAndLeave(1000 + Pt::IDC_B_VALUE, u"4200"_qs);
    ChooseSensor(0, 9);
    EXPECT_TRUE(Shown(Pt::IDC_B_VALUE)) << "NTC-10K shows the B value";
    // The arrow keys passed CU50 (up to 120) and KTY84 (from 0) on the way.
    EXPECT_EQ(TextOf(Pt::IDC_UPPER), u"120.0"_qs);
    EXPECT_EQ(TextOf(Pt::IDC_LOWER), u"0.0"_qs);
    // Going back to PT100 widens the range again but does not bring back the old limits: 120.0 and
    // 0.0 are what gets stored below.
    ChooseSensor(0, 1);
    EXPECT_FALSE(Shown(Pt::IDC_B_VALUE));
    // The sample buttons have consecutive ids and stand for the codes 2, 3 and 4, so the third one
    // stores 4.
    Click(Pt::IDC_SAMPLE_250 + 2);
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(module, 0x8000, 1), 4);
    EXPECT_EQ(Param(module, 0x8000, 2), 0);
    EXPECT_EQ(Param(module, 0x8001, 1), 3950) << "a PT sensor stores 3950";
    EXPECT_EQ(Param(module, 0x8002, 1), 0x81);
    EXPECT_EQ(Param(module, 0x8004, 1), 2047);
    EXPECT_EQ(Param(module, 0x8005, 1), 1200);
    EXPECT_EQ(Param(module, 0x8006, 1), 0);
    EXPECT_EQ(Param(module, 0x8007, 1), 0x07) << "under/overflow is written 0";
    EXPECT_EQ(Param(module, 0x8001, 2), 4200);
    EXPECT_EQ(Param(module, 0x8003, 2), 140) << "a filter time without entry comes back unchanged";
}

TEST_F(TemperatureDlgTest, OffsetIsTruncatedAlsoWhenEscClosesWithTheFocusInIt) {
    tagEtherCATModule module = SlotModule("RTD4", kModuleResistanceTemperature, 2,
                                          {{0x8002, 1, 1}, {0x8004, 1, 0}, {0x8004, 2, 0}, {0x8005, 2, 300}});
    Show<Pt>(&module, nullptr);
    TypeAndLeave(Pt::IDC_OFFSET, u"12.34"_qs);
    EXPECT_EQ(TextOf(Pt::IDC_OFFSET), u"12.3"_qs);
    Type(1000 + Pt::IDC_OFFSET, u"-300"_qs);
    // Queued for the offset typed just before: its box appears when the next line moves the focus
    // to the upper limit.
    Dialogs().ExpectBox(platform::IDOK);     // leaving the offset
    Type(1000 + Pt::IDC_UPPER, u"12.34"_qs); // still focused at the close
    // Esc closes this dialog like a confirmation, storing the values, so the edit that still has
    // the focus must be evaluated as well: 12.34 becomes 123 tenths.
    Esc();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(module, 0x8004, 1), 123);
    EXPECT_EQ(Param(module, 0x8005, 2), 123);
    EXPECT_EQ(Param(module, 0x8004, 2), quint32(-2048)) << "clamped though never left";
}

TEST_F(TemperatureDlgTest, AnEntryOutsideItsRangeIsKeptAtItsEndAndTheMessageNamesFieldAndRange) {
    tagEtherCATModule module =
        SlotModule("RTD4", kModuleResistanceTemperature, 1,
                   {{0x8002, 1, 1}, {0x8004, 1, 0}, {0x8005, 1, 3000}, {0x8006, 1, 100}});
    Show<Pt>(&module, nullptr);
    // Counting from here lets the end of the test prove that the three bad entries gave one box
    // each and the good one gave none.
    const size_t before = Dialogs().Boxes().size();
    const struct {
        int id, labelId;
        QString typed, kept, lowest, highest;
    } cases[] = {
        {Pt::IDC_OFFSET, 2394, u"999"_qs, u"204.7"_qs, u"-204.8"_qs, u"204.7"_qs},
        {Pt::IDC_LOWER, 2392, u"abc"_qs, u"0.0"_qs, u"-150.0"_qs, u"300.0"_qs},
        {Pt::IDC_UPPER, 2393, u"-500"_qs, u"0.0"_qs, u"0.0"_qs, u"600.0"_qs},
    };
    // The cases share one dialog and their order matters. Text that is no number counts as 0, so
    // "abc" sets the lower limit to 0.0, and that is the lowest value the upper limit may then
    // take. The lower limit in turn may go no higher than the current upper limit of 300.0.
    for (const auto& c : cases) {
        Dialogs().ExpectBox(platform::IDOK);
        TypeAndLeave(c.id, c.typed);
        EXPECT_EQ(TextOf(c.id), c.kept) << c.typed.toStdString();
        ASSERT_FALSE(Dialogs().Boxes().empty());
        EXPECT_EQ(Dialogs().Boxes().back().text,
                  platform::FormatText(Text("3997502"), FieldName(Ctl<QLabel>(c.labelId)->text()), c.lowest,
                                       c.highest, c.kept));
    }
    // A number of the range, however many digits it has, says nothing.
    TypeAndLeave(Pt::IDC_OFFSET, u"-12.34"_qs);
    EXPECT_EQ(Dialogs().Boxes().size(), before + 3);
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(module, 0x8004, 1), quint32(-123));
    EXPECT_EQ(Param(module, 0x8006, 1), 0) << "the kept lower limit is stored";
}

TEST_F(TemperatureDlgTest, FahrenheitConvertsTheLimitsButNotTheOffset) {
    tagEtherCATModule module = SlotModule("RTD4", kModuleResistanceTemperature, 1,
                                          {{0x8000, 1, 3},
                                           {0x8000, 2, 0},
                                           {0x8002, 1, 1},
                                           {0x8004, 1, 55},
                                           {0x8005, 1, 5000},
                                           {0x8006, 1, quint32(-1000)}});
    Show<Pt>(&module, nullptr);
    EXPECT_TRUE(Checked(Pt::IDC_SAMPLE_250 + 1)) << "code 3 shows 500ms";
    Click(Pt::IDC_FAHRENHEIT);
    // Limits are converted as temperatures: -100.0 x 9 / 5 + 32 = -148.0 and 500.0 x 9 / 5 + 32 =
    // 932.0. The offset is a correction and keeps its number.
    EXPECT_EQ(TextOf(Pt::IDC_LOWER), u"-148.0"_qs);
    EXPECT_EQ(TextOf(Pt::IDC_UPPER), u"932.0"_qs);
    EXPECT_EQ(Ctl<QLabel>(Pt::IDC_LOWER_RANGE)->text(), u"(-238.0-1112.0)"_qs);
    EXPECT_EQ(TextOf(Pt::IDC_OFFSET), u"5.5"_qs);
    PressBar();
    EXPECT_EQ(Param(module, 0x8000, 2), 1);
    EXPECT_EQ(Param(module, 0x8000, 1), 3);
    // The limit is stored in the chosen unit, 932.0 as 9320 tenths, so it has to be read together
    // with the unit in 0x8000, sub-index 2.
    EXPECT_EQ(Param(module, 0x8005, 1), 9320);
}

TEST_F(TemperatureDlgTest, ThermocoupleExtensionModule) {
    SetDisplayFilter(0);
    SpecModal ext = Extension(32);
    ext.byLayout1 = 7;
    // The list offers only eight types here, so code 9 has no entry and the first one, K, is shown
    // and later saved.
    ext.A[0] = 0x89; // code 9 without the tungsten types
    ext.W[1][0] = 4000;
    ext.C[1] = 0x08;
    ext.strElem = {u""_qs, u""_qs, u""_qs, u"Cold0"_qs, u""_qs};
    Show<Pt>(nullptr, &ext);
    EXPECT_EQ(Ctl<QComboBox>(Pt::IDC_SENSOR)->currentText(), u"K"_qs);
    EXPECT_EQ(Ctl<QComboBox>(Pt::IDC_SENSOR)->count(), 8);
    EXPECT_TRUE(Ctl(2345)->isEnabled());
    EXPECT_EQ(Ctl<QLabel>(2403)->text(), Text("53") + u" INT(D,R,W,Var)"_qs);
    EXPECT_EQ(Ctl<QLabel>(Pt::IDC_TEMP_LABEL)->text(), Text("52") + u" REAL(D,R,W,Var)"_qs);
    Type(2342, u"D200"_qs);
    // The button numbers the edits on from the address in the first one. An INT takes one
    // register, a REAL two, so the last four advance from D205 in steps of two.
    Click(2488);
    QStringList names;
    for (int id : {2342, 2343, 2344, 2345, 2346, 2347, 3347, 4347, 5347})
        names << TextOf(id);
    EXPECT_EQ(names.join(u' '), u"D200 D201 D202 D203 D204 D205 D207 D209 D211"_qs);
    Type(1000 + Pt::IDC_TEMP_ELEM, u"Oven"_qs);
    PressBar();
    EXPECT_EQ(ext.A[0], 0x80) << "K, written 0";
    // Code 7 is shown as 250ms but written back as 2, the code that button stands for.
    EXPECT_EQ(ext.byLayout1, 2) << "250ms";
    EXPECT_EQ(ext.W[1][0], 3950) << "a thermocouple always stores 3950";
    EXPECT_EQ(ext.C[1], 0) << "under/overflow written 0";
    EXPECT_EQ(ext.strElem[3], u"D203"_qs);
    EXPECT_EQ(ext.R[0][1], u"Oven"_qs);
    // Only the variable name is offered as a new element; the D addresses are not.
    ASSERT_EQ(OfferedNames(), QStringList{u"Oven"_qs});
    EXPECT_EQ(offered[0].dwType, quint32(ZQM_DATA_REAL));

    // A resistance module's cold junctions stay disabled and take no number.
    SpecModal rtd = Extension(31);
    Show<Pt>(nullptr, &rtd);
    EXPECT_FALSE(Ctl(2345)->isEnabled());
    Type(2342, u"D200"_qs);
    Click(2488);
    EXPECT_EQ(TextOf(2345), QString());
    // The first three edits take D200 to D202. The disabled ones are passed over without leaving a
    // gap, so the first REAL starts at D203.
    EXPECT_EQ(TextOf(2347), u"D203"_qs);
    EXPECT_EQ(TextOf(3347), u"D205"_qs);
}

} // namespace

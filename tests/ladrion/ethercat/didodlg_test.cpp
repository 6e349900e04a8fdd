// The digital module dialog on slot modules and extension modules: the channel counts of each kind and
// type, the start-parameter classes with and without inputs, the 4-point channels, the filter entries, the
// automatic assignment, the variables offered and the closes that all store.

#include "channeldialogfixture.h"

#include "ladrion/ethercat/didodlg.h"

#include <QGroupBox>
#include <QRadioButton>

namespace {

using Dlg = CEtherCATDiDoDlg;

// Opens the digital module dialog on one of two record types and checks what closing it writes
// back. A slot module keeps its settings in start parameters, which Param() reads with the slot
// offset added; an extension module keeps them in the arrays A, B and C and its names in strElem.
// A test builds the record, shows it, works the controls, closes with PressBar or Esc, and then
// looks at the same record, which the dialog holds by pointer and which must therefore outlive it.
class DiDoDlgTest : public ChannelDialogFixture {
protected:
    Dlg& ShowSlot(tagEtherCATModule& module) { return Show<Dlg>(&module, nullptr); }
    Dlg& ShowExt(SpecModal& module) { return Show<Dlg>(nullptr, &module); }
    void ClickRadio(int channel, int point, int which) { Click(Dlg::RadioId(channel, point, which)); }
};

TEST(DiDoChannels, ByKindAndTypeCode) {
    // The count matters for the EtherCAT kinds only; an extension type code fixes its own
    // channels, so those rows carry 0.
    const struct {
        bool ethercat;
        int code, count;
        // Input channels, output channels, points per channel. Kind 3 shares its count between
        // both directions, rounding down and stopping at 4: 3 gives 1 and 1, 12 gives 4 and 4.
        // Type 25 has no channels and still reports 8 points.
        tagDiDoChannels expected;
    } cases[] = {
        {true, 1, 2, {0, 2, 8}},   {true, 2, 3, {3, 0, 8}},   {true, 5, 2, {0, 2, 4}},
        {true, 3, 3, {1, 1, 8}},   {true, 3, 12, {4, 4, 8}},  {true, 2, 9, {4, 0, 8}},
        {true, 7, 4, {2, 2, 8}},   {false, 20, 0, {0, 1, 8}}, {false, 21, 0, {0, 2, 8}},
        {false, 22, 0, {1, 0, 8}}, {false, 23, 0, {2, 0, 8}}, {false, 24, 0, {1, 1, 8}},
        {false, 36, 0, {0, 1, 4}}, {false, 37, 0, {2, 2, 8}}, {false, 38, 0, {0, 4, 8}},
        {false, 39, 0, {4, 0, 8}}, {false, 25, 0, {0, 0, 8}},
    };
    for (const auto& c : cases) {
        const tagDiDoChannels got =
            c.ethercat ? DiDoChannelsOfKind(quint32(c.code), quint32(c.count)) : DiDoChannelsOfType(c.code);
        EXPECT_EQ(got, c.expected) << c.code << " " << c.count;
    }
}

TEST_F(DiDoDlgTest, FilterEntriesAndTheirTexts) {
    EXPECT_EQ(FilterTimeText(0), Text("41"));
    // An entry is its number times 0.25 ms, so 4 gives 1.00 ms and the last one, 255, gives 63.75
    // ms. Entry 0 has a text of its own.
    EXPECT_EQ(FilterTimeText(4), u"4 - 1.00ms"_qs);
    EXPECT_EQ(FilterTimeText(255), u"255 - 63.75ms"_qs);
    // Kind 3 with three channels: one input and one output channel.
    tagEtherCATModule module = SlotModule("DIO16", kModuleDigitalInOut, 3,
                                          {{0x8000, 1, 4}, {0x8000, 2, 300}, {0x8001, 1, 0}, {0x8002, 1, 0}});
    ShowSlot(module);
    EXPECT_EQ(Dialog()->windowTitle(), u"DIO16_2"_qs);
    EXPECT_TRUE(Shown(1968));
    EXPECT_FALSE(Shown(1969));
    EXPECT_TRUE(Shown(1972));
    EXPECT_FALSE(Shown(2016));
    auto* list = Ctl<QComboBox>(1971);
    EXPECT_EQ(list->count(), 256);
    EXPECT_EQ(list->currentText(), u"4 - 1.00ms"_qs);
    // The entries end at 255, so this list stays without a selection. Storing has to tell that
    // state from a real choice, or the 300 would be lost.
    EXPECT_EQ(Ctl<QComboBox>(2011)->currentIndex(), -1) << "300 has no entry";
    EXPECT_EQ(Ctl<QGroupBox>(1968)->title(), platform::FormatText(Text("42"), 0));
    // The name field and the assign button are for extension modules; a slot module leaves them
    // disabled.
    EXPECT_FALSE(Ctl<QLineEdit>(2338)->isEnabled());
    EXPECT_FALSE(Ctl<QPushButton>(2488)->isEnabled());
    EXPECT_FALSE(Shown(2));
    Pick(1971, 8);
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(module, 0x8000, 1), 8);
    EXPECT_EQ(Param(module, 0x8000, 2), 300) << "a value the list cannot show comes back unchanged";
}

TEST_F(DiDoDlgTest, ClassesOfAModuleWithInputsAndOfAnOutputModule) {
    // Two inputs and two outputs: 0x8001 the mode masks, 0x8002 the value masks.
    tagEtherCATModule inout = SlotModule(
        "DIO32", kModuleDigitalInOut, 4,
        {{0x8001, 2, 0x05}, {0x8002, 2, 0x100}, {0x8001, 0, 0x77}, {0x8001, 5, 0x66}, {0x8003, 1, 9}});
    ShowSlot(inout);
    // Sub-index 2 belongs to channel 1. Its mode mask 0x05 has bits 0 and 2, so points 0 and 2 are
    // SET and point 1 is HOLD. The value mask 0x100 has none of the bits 0 to 7, so point 0 is
    // OFF.
    EXPECT_TRUE(Checked(Dlg::RadioId(1, 0, Dlg::RADIO_SET)));
    EXPECT_TRUE(Checked(Dlg::RadioId(1, 1, Dlg::RADIO_HOLD)));
    EXPECT_TRUE(Checked(Dlg::RadioId(1, 2, Dlg::RADIO_SET)));
    EXPECT_TRUE(Checked(Dlg::RadioId(1, 0, Dlg::RADIO_OFF)));
    // Adds bit 1 to the mode mask, 0x05 to 0x07. The click after it puts bit 7 into the value
    // mask, giving 0x80.
    ClickRadio(1, 1, Dlg::RADIO_SET);
    ClickRadio(1, 7, Dlg::RADIO_ON);
    EXPECT_TRUE(Checked(Dlg::RadioId(1, 0, Dlg::RADIO_SET))) << "each point keeps its own pair";
    Esc();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(inout, 0x8001, 2), 0x07);
    EXPECT_EQ(Param(inout, 0x8002, 2), 0x80) << "bit 8 is no point";
    // Sub-indexes 0 and 5 match no output channel and 0x8003 is neither mask, so these parameters
    // must come back untouched.
    EXPECT_EQ(Param(inout, 0x8001, 0), 0x77);
    EXPECT_EQ(Param(inout, 0x8001, 5), 0x66);
    EXPECT_EQ(Param(inout, 0x8003, 1), 9);

    // Outputs only: 0x8000 the mode mask, 0x8001 the value mask, 0x8002 nothing.
    tagEtherCATModule outputs = SlotModule("DO16", kModuleDigitalOutputs8, 2,
                                           {{0x8000, 1, 0x81}, {0x8001, 1, 0x02}, {0x8002, 1, 0x33}});
    ShowSlot(outputs);
    EXPECT_FALSE(Shown(1968)) << "no filter group";
    EXPECT_TRUE(Checked(Dlg::RadioId(0, 7, Dlg::RADIO_SET)));
    // Mode and value are independent: bit 1 is missing from the mode mask 0x81, so point 1 is on
    // HOLD, yet its ON is shown and stored again.
    EXPECT_TRUE(Checked(Dlg::RadioId(0, 1, Dlg::RADIO_ON)));
    // Clears bit 0 of the mode mask, 0x81 to 0x80, and leaves the value mask at 0x02.
    ClickRadio(0, 0, Dlg::RADIO_HOLD);
    PressBar();
    EXPECT_EQ(Param(outputs, 0x8000, 1), 0x80);
    EXPECT_EQ(Param(outputs, 0x8001, 1), 0x02);
    EXPECT_EQ(Param(outputs, 0x8002, 1), 0x33);
}

TEST_F(DiDoDlgTest, FourPointChannelsShowTheShortHeaderAndDropTheUpperBits) {
    tagEtherCATModule module =
        SlotModule("DO8R", kModuleDigitalOutputs4, 2, {{0x8000, 1, 0xFF}, {0x8001, 2, 0xFF}});
    ShowSlot(module);
    EXPECT_EQ(Ctl<QLabel>(1976)->text(),
              u"________________  Bit0  ________  Bit1  ________  Bit2  ________  Bit3  ________________"_qs);
    EXPECT_TRUE(Shown(Dlg::RadioId(0, 3, Dlg::RADIO_HOLD)));
    EXPECT_FALSE(Shown(Dlg::RadioId(0, 4, Dlg::RADIO_HOLD)));
    PressBar();
    // Nothing was clicked, but closing rebuilds both masks from the four visible points, which
    // cuts 0xFF to 0x0F.
    EXPECT_EQ(Param(module, 0x8000, 1), 0x0F);
    EXPECT_EQ(Param(module, 0x8001, 2), 0x0F);

    SpecModal ext = Extension(36);
    // For an extension module A holds the mode masks and C the value masks, one element per output
    // channel. 0xF3 in C comes back as 0x03.
    ext.A[0] = 0xFF;
    ext.C[0] = 0xF3;
    ext.A[1] = 0x55; // no second channel
    ShowExt(ext);
    EXPECT_EQ(Ctl<QLabel>(1976)->text(), Ctl<QLabel>(2019)->text());
    EXPECT_FALSE(Shown(2016));
    PressBar();
    EXPECT_EQ(ext.A[0], 0x0F);
    EXPECT_EQ(ext.C[0], 0x03);
    // Elements beyond the type's channels are not rewritten, so the upper bits survive here.
    EXPECT_EQ(ext.A[1], 0x55);
}

TEST_F(DiDoDlgTest, ExtensionModuleAssignsAddressesAndOffersNewNames) {
    SpecModal ext = Extension(24);
    // B holds the filter entry of the input channel; 12 selects entry 12 of the list.
    ext.B[0] = 12;
    ext.A[0] = 0x03;
    ext.C[0] = 0x02;
    // The dialog edits the first three names. The last two are there to show that closing leaves
    // the rest of the list alone.
    ext.strElem = {u"Old"_qs, u"D7"_qs, u""_qs, u"X1"_qs, u"X2"_qs};
    ShowExt(ext);
    EXPECT_EQ(Dialog()->windowTitle(), u"MR-MODULE"_qs) << "a name without a text shows itself";
    EXPECT_EQ(TextOf(2338), u"Old"_qs);
    EXPECT_EQ(Ctl<QLabel>(2388)->text(), Text("48") + u" INT(D,R,W,Var)"_qs);
    EXPECT_EQ(Ctl<QPushButton>(2488)->text(), Text("59"));
    EXPECT_EQ(Ctl<QComboBox>(1971)->currentIndex(), 12);
    // None of these is a D address to count from, so the button changes nothing and the second
    // field still reads D7.
    for (const char* text : {"X10", "Word", "D1x"}) {
        Type(2338, QString::fromLatin1(text));
        Click(2488);
        EXPECT_EQ(TextOf(2339), u"D7"_qs) << text;
    }
    // The start address is turned to upper case and the following fields count up by one from it.
    // An empty start, tried next, counts from D0.
    Type(2338, u"d100"_qs);
    Click(2488);
    EXPECT_EQ((QStringList{TextOf(2338), TextOf(2339), TextOf(2340)}),
              (QStringList{u"D100"_qs, u"D101"_qs, u"D102"_qs}));
    Type(2338, QString());
    Click(2488);
    EXPECT_EQ((QStringList{TextOf(2338), TextOf(2339), TextOf(2340)}),
              (QStringList{u"D0"_qs, u"D1"_qs, u"D2"_qs}));
    // Surrounding blanks are removed when the name is stored, and the trimmed name is the one
    // offered as a new variable.
    Type(2340, u"  Fault "_qs);
    QTest::keyClick(Ctl(2340), Qt::Key_Return);
    EXPECT_TRUE(Dialog()->isVisible()) << "Enter does nothing";
    Esc();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(ext.strElem[2], u"Fault"_qs);
    EXPECT_EQ(ext.strElem[3], u"X1"_qs) << "only the dialog's three names";
    EXPECT_EQ(ext.B[0], 12);
    EXPECT_EQ(ext.A[0], 0x03);
    EXPECT_EQ(ext.C[0], 0x02);
    EXPECT_EQ(OfferedNames(), QStringList{u"Fault"_qs}) << "addresses are not offered";
    // value(0) yields a default object if nothing was offered, so the check fails cleanly where an
    // index would run out of range.
    EXPECT_EQ(offered.value(0).dwType, quint32(ZQM_DATA_INT));
}

TEST_F(DiDoDlgTest, WithoutARecordNothingShowsAndNothingIsWritten) {
    // With neither record given the dialog still has to open and close as accepted, with its
    // channel groups hidden and no variable offered.
    Show<Dlg>(nullptr, nullptr);
    for (int id : {1968, 1971, 1972, 1976, Dlg::RadioId(0, 0, Dlg::RADIO_HOLD)})
        EXPECT_FALSE(Shown(id)) << id;
    PressBar();
    EXPECT_TRUE(Accepted());
    EXPECT_TRUE(offered.isEmpty());
}

} // namespace

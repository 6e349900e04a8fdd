// The analog input and output module dialogs: the range lists of each signal variant, the first-order
// filter of the style table, the carried monitoring flags, the channel copies, the preset conversion with
// its clamping and the automatic assignment of the channel elements.

#include "channeldialogfixture.h"

#include "ladrion/ethercat/analoginputdlg.h"
#include "ladrion/ethercat/analogoutputdlg.h"
#include "ladrion/ethercat/modulechannels.h"

#include "platform/messagebox.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <memory>

namespace {

using Ad = CEtherCATAdDlgNew;
using Da = CEtherCATDaDlgNew;

// Drives the analog input and output dialogs through their controls and checks what they store.
// Each dialog is built on either a slot module or an extension block, with the other pointer null.
// Stored values go in before the dialog is shown, since showing it fills the controls. The test
// then edits controls and closes the dialog, and only then reads the parameters or block fields
// back. The controls of channel n have the id of channel 0 plus 1000 * n.
class AnalogModuleDlgTest : public ChannelDialogFixture {
protected:
    // Collects the entries in list order, so a comparison checks both the content and the order of
    // a range list.
    QStringList Items(int id) const {
        QStringList items;
        for (int i = 0; i < Ctl<QComboBox>(id)->count(); ++i)
            items << Ctl<QComboBox>(id)->itemText(i);
        return items;
    }
};

// The result is 1 for a current module, 2 for a voltage module and 0 when the name carries neither
// mark. A name with both marks gives 1, so the current mark has to take precedence over the
// voltage mark.
TEST(AnalogSignalVariant, ByModuleName) {
    EXPECT_EQ(AnalogSignalVariant(u"AI4-I_2"_qs), 1);
    EXPECT_EQ(AnalogSignalVariant(u"AI4-V_2"_qs), 2);
    EXPECT_EQ(AnalogSignalVariant(u"AI4-V-I_2"_qs), 1) << "current wins";
    EXPECT_EQ(AnalogSignalVariant(u"AI4_2"_qs), 0);
}

TEST_F(AnalogModuleDlgTest, AChannelCountPastTheDialogsIsCappedAndItsFileNamed) {
    // 2^31 turned negative, a count that hangs the dialog, and one just past the cap.
    for (const quint32 count : {0x80000000u, 100000u, quint32(kMaxModuleChannels + 1)}) {
        tagEtherCATModule module = SlotModule("AI4", kModuleAnalogInputs, 1, {});
        // The count is overwritten after the module was built with one channel, so the dialog
        // meets a count that does not match its parameters.
        module.SetChannelCount(count);
        for (const bool input : {true, false}) {
            std::unique_ptr<CModuleDialogBase> dialog;
            if (input)
                dialog = std::make_unique<Ad>(&module, nullptr);
            else
                dialog = std::make_unique<Da>(&module, nullptr);
            dialog->SetDeviceFile(u"Odd_Module.xml"_qs);
            // The answer is queued before show() because the message comes up while the dialog is
            // being shown.
            Dialogs().ExpectBox(platform::IDOK);
            dialog->show();
            ASSERT_EQ(Dialogs().Keys().last(), u"3998007"_qs) << count;
            const QString message = Dialogs().Boxes().back().text;
            EXPECT_TRUE(message.contains(u"Odd_Module.xml"_qs) && message.contains(QString::number(count)))
                << message.toStdString();
            // The dialog goes on with the capped count instead of refusing the module.
            EXPECT_EQ(dialog->ChannelCount(), kMaxModuleChannels);
        }
    }
    EXPECT_TRUE(Dialogs().AllAnswered());
}

// The low bits of 0x8000 hold the range code, bit 5 the -32000~32000 choice and bit 7 the enable.
// Channel 0 starts at 0xE0, which is code 0 with bits 5, 6 and 7 set. Channel 1 starts at 0x82,
// which is code 2, enabled.
TEST_F(AnalogModuleDlgTest, CurrentOnlyInputListsTheCurrentRanges) {
    SetDisplayFilter(0);
    tagEtherCATModule module =
        SlotModule("AI4-I", kModuleAnalogInputs, 2,
                   {{0x8000, 1, 0xE0}, {0x8001, 1, 300}, {0x8000, 2, 0x82}, {0x8002, 2, 0x0F}});
    Show<Ad>(&module, nullptr);
    EXPECT_EQ(Items(Ad::IDC_RANGE), (QStringList{u"-20mA~20mA"_qs, u"4mA~20mA"_qs}));
    // A current-only module lists codes 1 and 2, so row and code differ by one here. The unlisted
    // code 0 falls back to row 0, and closing then stores it as code 1.
    EXPECT_EQ(Ctl<QComboBox>(Ad::IDC_RANGE)->currentIndex(), 0) << "code 0 is not in the list";
    EXPECT_TRUE(Checked(Ad::IDC_DIGITAL_32000));
    EXPECT_FALSE(Shown(Ad::IDC_FIRST_ORDER)) << "DisplayFilter bit 0 clear";
    EXPECT_FALSE(Shown(Ad::IDC_SAMPLE_ELEM));
    EXPECT_FALSE(Shown(Ad::IDC_WIRE_BREAK));
    // The check box is hidden but still carries bit 1 of the stored 0x0F, so the flag can survive
    // a close without being shown.
    EXPECT_TRUE(Ctl<QCheckBox>(1000 + Ad::IDC_WIRE_BREAK)->isChecked());
    // Leaving 4mA~20mA clears channel 1's wire-break flag; channel 0's flags stay as loaded.
    Pick(1000 + Ad::IDC_RANGE, 0);
    EXPECT_FALSE(Ctl<QCheckBox>(1000 + Ad::IDC_WIRE_BREAK)->isChecked());
    EXPECT_FALSE(Ctl<QCheckBox>(1000 + Ad::IDC_WIRE_BREAK)->isEnabled());
    PressBar();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(Param(module, 0x8000, 1), 0xA1) << "code 1, enabled, -32000~32000, bit 6 dropped";
    EXPECT_EQ(Param(module, 0x8001, 1), 300) << "a filter parameter without entry comes back unchanged";
    EXPECT_EQ(Param(module, 0x8000, 2), 0x81);
    // 0x0F without bit 1 is 0x0D. The other three flags have no visible control here and must come
    // back as they were loaded.
    EXPECT_EQ(Param(module, 0x8002, 2), 0x0D) << "the hidden flags but wire break";
}

TEST_F(AnalogModuleDlgTest, FirstOrderFilterFollowsTheStyleTable) {
    SetDisplayFilter(1);
    tagEtherCATModule module =
        SlotModule("AI4", kModuleAnalogInputs, 1, {{0x8000, 1, 0x42}, {0x8002, 1, 0x02}});
    Show<Ad>(&module, nullptr);
    // A name without a current or voltage mark gets all three ranges, so code 2 selects the third
    // row, 4mA~20mA.
    EXPECT_EQ(Items(Ad::IDC_RANGE).size(), 3);
    EXPECT_TRUE(Shown(Ad::IDC_FIRST_ORDER));
    EXPECT_TRUE(Checked(Ad::IDC_FIRST_ORDER));
    EXPECT_EQ(Ctl<QComboBox>(Ad::IDC_RANGE)->currentText(), u"4mA~20mA"_qs);
    Click(Ad::IDC_ENABLE);
    SetDisplayFilter(0); // read again at the close
    Esc();
    // The stored 0x42 is code 2 with the filter bit 6. The click on enable adds bit 7, giving
    // 0xC2, and the filter setting, now 0 at the close, removes bit 6, which leaves 0x82.
    EXPECT_EQ(Param(module, 0x8000, 1), 0x82);
    EXPECT_EQ(Param(module, 0x8002, 1), 0x02) << "4mA~20mA left alone keeps the wire-break flag";
}

// Extension 26 has eight channels, so the last group sits at offset 7000 and nothing exists at
// offset 8000. Extension 25 is then used for the element edits, their automatic numbering and the
// stored blocks.
TEST_F(AnalogModuleDlgTest, EightChannelsOneStepApartAndTheirAssignment) {
    SpecModal ext = Extension(26);
    Show<Ad>(nullptr, &ext);
    ASSERT_NE(Ctl<QCheckBox>(9188), nullptr);
    EXPECT_EQ(Ctl<QCheckBox>(10188), nullptr);
    // The expected distance is taken from the real height of the channel group plus a gap of 10,
    // so the check does not depend on the font or style.
    const int step = Ctl<QWidget>(2158)->height() + 10;
    for (int c = 1; c < 8; ++c)
        EXPECT_EQ(Ctl<QWidget>(2188 + 1000 * c)->y() - Ctl<QWidget>(2188 + 1000 * (c - 1))->y(), step) << c;
    EXPECT_EQ(Ctl<QGroupBox>(9158)->title(), platform::FormatText(Text("0"), 7));
    EXPECT_EQ(Items(Ad::IDC_RANGE).size(), 2);

    SpecModal four = Extension(25);
    four.A[1] = 0x92;
    four.B[1] = 17;
    four.R[0][3] = u"Old"_qs;
    Show<Ad>(nullptr, &four);
    EXPECT_TRUE(Shown(3000 + Ad::IDC_SAMPLE_ELEM));
    EXPECT_EQ(TextOf(3000 + Ad::IDC_SAMPLE_ELEM), u"Old"_qs);
    EXPECT_EQ(Ctl<QLabel>(Ad::IDC_SAMPLE_LABEL)->text(), Text("51") + u" INT(D,R,W,Var)"_qs);
    Type(2338, u"D100"_qs);
    // The button counts up from the element in the first edit. The first three ids are single
    // edits, and the last four are one per channel, 1000 apart. It also replaces the "Old" loaded
    // for channel 3.
    Click(2488);
    QStringList names;
    for (int id : {2338, 2339, 2340, 2341, 3341, 4341, 5341})
        names << TextOf(id);
    EXPECT_EQ(names.join(u' '), u"D100 D101 D102 D103 D104 D105 D106"_qs);
    // Typed after the assignment, so it replaces the numbered element of channel 1 and proves that
    // a later edit by hand is what gets stored.
    Type(1000 + Ad::IDC_SAMPLE_ELEM, u"Level"_qs);
    PressBar();
    EXPECT_EQ(four.A[1], 0x82) << "bit 4 is not kept";
    EXPECT_EQ(four.B[1], 17);
    EXPECT_EQ(four.R[0][1], u"Level"_qs);
    // Just the symbolic name is offered as a variable; the numbered D elements from the assignment
    // are left out.
    EXPECT_EQ(OfferedNames(), QStringList{u"Level"_qs});
}

// In 0x8001 the value 2 selects a preset and 1 holds the output. With neither bit 5 nor bit 6 set,
// the voltage range maps -10~10 V to -20000~20000, so one volt is 2000 steps and the stored -20000
// is shown as -10 V.
TEST_F(AnalogModuleDlgTest, OutputPresetIsConvertedAndClampedAtTheClose) {
    tagEtherCATModule module = SlotModule("AO4", kModuleAnalogOutputs, 3,
                                          {{0x8000, 1, 0x80},
                                           {0x8001, 1, 2},
                                           {0x8002, 1, 0xABCDB1E0}, // low 16 bits -20000
                                           {0x8000, 2, 0x42},
                                           {0x8001, 2, 1},
                                           {0x8002, 2, 777},
                                           {0x8000, 3, 0x60},
                                           {0x8001, 3, 2},
                                           {0x8002, 3, 0}});
    Show<Da>(&module, nullptr);
    EXPECT_EQ(TextOf(Da::IDC_ANALOG), u"-10.000000"_qs);
    EXPECT_EQ(TextOf(Da::IDC_DIGITAL), u"-20000"_qs);
    EXPECT_TRUE(Ctl(Da::IDC_ANALOG)->isEnabled());
    // In preset mode the analog edit is the input, and the digital edit just shows the value
    // converted from it.
    EXPECT_FALSE(Ctl(Da::IDC_DIGITAL)->isEnabled());
    EXPECT_EQ(Ctl<QLabel>(Da::IDC_UNIT)->text(), Text("3967001"));
    EXPECT_FALSE(Ctl(1000 + Da::IDC_ANALOG)->isEnabled()) << "hold: no preset";
    EXPECT_TRUE(Checked(1000 + Da::IDC_DIGITAL_27648)) << "the hidden radio shows a stored bit 6";
    EXPECT_TRUE(Checked(2000 + Da::IDC_DIGITAL_32000)) << "bit 5 wins over bit 6";

    Type(Da::IDC_ANALOG, u"25"_qs);
    EXPECT_EQ(TextOf(Da::IDC_ANALOG), u"25"_qs);
    EXPECT_EQ(TextOf(Da::IDC_DIGITAL), u"50000"_qs) << "shown while typing";
    // A number past what the digital value holds stops at its end, with its own sign.
    Type(Da::IDC_ANALOG, u"99999999999999999999"_qs);
    EXPECT_EQ(TextOf(Da::IDC_DIGITAL), u"2147483647"_qs);
    Type(Da::IDC_ANALOG, u"-99999999999999999999"_qs);
    EXPECT_EQ(TextOf(Da::IDC_DIGITAL), u"-2147483648"_qs);
    // Typed again so that the close has a plain out-of-range value to clamp, after the two
    // overflowing ones.
    Type(Da::IDC_ANALOG, u"25"_qs);
    // Channel 2: 4mA~20mA keeps 15 and starts the digital range at 0.
    Type(2000 + Da::IDC_ANALOG, u"15"_qs);
    Pick(2000 + Da::IDC_RANGE, 2);
    EXPECT_EQ(TextOf(2000 + Da::IDC_ANALOG), u"15"_qs);
    // The range 4~20 spans 16 mA over 32000 steps, so (15 - 4) / 16 * 32000 = 22000. With 20000
    // steps the same 15 mA gives 13750.
    EXPECT_EQ(TextOf(2000 + Da::IDC_DIGITAL), u"22000"_qs);
    Click(2000 + Da::IDC_DIGITAL_20000);
    EXPECT_EQ(TextOf(2000 + Da::IDC_DIGITAL), u"13750"_qs);
    EXPECT_EQ(Ctl<QLabel>(2000 + Da::IDC_UNIT)->text(), Text("3967000"));
    PressBar();
    ASSERT_TRUE(Accepted());
    // The limit is applied at the close and not while typing: 25 V was shown as 50000 but is
    // stored as 10 V, which is 20000.
    EXPECT_EQ(Param(module, 0x8002, 1), 20000) << "25 V clamped to 10 V";
    EXPECT_EQ(Param(module, 0x8000, 1), 0x80);
    EXPECT_EQ(Param(module, 0x8002, 2), 0) << "hold stores preset 0";
    EXPECT_EQ(Param(module, 0x8000, 2), 0x42) << "the hidden radio keeps bit 6";
    EXPECT_EQ(Param(module, 0x8000, 3), 0x02) << "code 2, bits 5 and 6 clear";
    EXPECT_EQ(Param(module, 0x8002, 3), 13750);
}

TEST_F(AnalogModuleDlgTest, OutputExtensionModuleStoresItsBlocksAndAssigns) {
    SpecModal ext = Extension(28);
    ext.A[0] = 0x20;
    ext.C[0] = 2;
    // The block field is an unsigned 16-bit word, so -16000 is held as 49536 and must be read back
    // as signed. Bit 5 in A selects 32000 steps for 10 V, which makes it -5 V.
    ext.W[0][0] = quint16(-16000);
    ext.C[1] = 0;
    ext.W[0][1] = 500;
    Show<Da>(nullptr, &ext);
    EXPECT_EQ(TextOf(Da::IDC_ANALOG), u"-5.000000"_qs);
    // Below the range on purpose: the close has to clamp it to -10 V, stored as -32000.
    Type(Da::IDC_ANALOG, u"-12"_qs);
    Type(2340, u"R10"_qs);
    Click(2488);
    QStringList names;
    for (int id : {2340, 2341, 2342, 2343, 3343, 4343, 5343})
        names << TextOf(id);
    EXPECT_EQ(names.join(u' '), u"R10 R11 R12 R13 R14 R15 R16"_qs);
    // Leaving with Esc stores the edits as well; it does not discard them.
    Esc();
    EXPECT_EQ(ext.W[0][0], quint16(-32000));
    EXPECT_EQ(ext.W[0][1], 0) << "clear stores preset 0";
    EXPECT_EQ(ext.R[0][3], u"R16"_qs);
    EXPECT_TRUE(offered.isEmpty()) << "registers are no variables";
}

} // namespace

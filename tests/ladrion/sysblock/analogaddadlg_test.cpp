// The analog module dialog over records of the shipped compact models: mode lists, defaults, checks,
// paging, the automatic D assignment, and the rack's contract of the copy.

#include "moduledialogfixture.h"

#include "ladrion/sysblock/analogaddadlg.h"
#include "ladrion/sysblock/moduledialogs.h"

#include <QGroupBox>

namespace {

using AddaDlg = CAnalogADDADlg;

// The base set-up runs first and then a PX6K project is opened, so each test body finds a model in
// use. Button id 1 is OK; id 2 cancels.
class AnalogADDADlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("PX6K");
    }
    AddaDlg& Open(const SpecModal& module) { return Show<AddaDlg>(&module, description); }
    void PressOk() { Click(1); }
};

TEST_F(AnalogADDADlgTest, ClosedModeDisablesTheChannelAndStoringKeepsOnlyTheMode) {
    SpecModal module = Module("PX-4AD");
    SpecChannel& first = module.arrChannels[0];
    first.nodes[0].wValue = 1;
    // Nodes 2 to 8 each get the value 5 and are marked used, keeping their own id and list byte,
    // so that storing the closed mode has flags to clear.
    for (int n = 2; n <= 8; ++n)
        first.nodes[size_t(n)] = {first.nodes[size_t(n)].wId, 5, first.nodes[size_t(n)].byList, 1};
    AddaDlg& dlg = Open(module);
    EXPECT_EQ(TextOf(AddaDlg::IDC_IN_STD2), u"5"_qs) << "the stored values, not the mode's defaults";
    Choose(AddaDlg::IDC_IN_MODE, 0);
    for (int id : {AddaDlg::IDC_IN_AVERAGE, AddaDlg::IDC_IN_AVG_D, AddaDlg::IDC_IN_CUR_D,
                   AddaDlg::IDC_IN_STD1, AddaDlg::IDC_IN_MEAS2})
        EXPECT_FALSE(Ctl(id)->isEnabled()) << id;
    PressOk();
    ASSERT_TRUE(Accepted());
    const SpecChannel& stored = dlg.GetSpecModal().arrChannels[0];
    EXPECT_EQ(stored.nodes[0].wValue, 0);
    // Only the used flags are checked: a closed channel is told by byUsed 0, whatever values stay
    // behind it.
    for (int n = 2; n <= 8; ++n)
        EXPECT_EQ(stored.nodes[size_t(n)].byUsed, 0) << n;
    EXPECT_EQ(dlg.GetSpecModal().M[0].byUsed, 0) << "the speed is never configured";
    EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(AnalogADDADlgTest, AModeFillsItsDefaultsAndAStoredChannelShowsItsOwnValues) {
    Open(Module("PX-4AD"));
    Choose(AddaDlg::IDC_IN_MODE, 3);
    // The order is low and high standard value, low and high measured value, then the average
    // count.
    EXPECT_EQ((QStringList{TextOf(AddaDlg::IDC_IN_STD1), TextOf(AddaDlg::IDC_IN_STD2),
                           TextOf(AddaDlg::IDC_IN_MEAS1), TextOf(AddaDlg::IDC_IN_MEAS2),
                           TextOf(AddaDlg::IDC_IN_AVERAGE)}),
              (QStringList{u"0"_qs, u"2000"_qs, u"400"_qs, u"2000"_qs, u"8"_qs}));
    Type(AddaDlg::IDC_IN_MEAS1, u"12.7"_qs);
    Type(AddaDlg::IDC_IN_AVERAGE, u" 12 "_qs);
    // Leaving the channel is what stores its texts, and coming back shows the stored numbers:
    // "12.7" loses its fraction and " 12 " its blanks, so both read 12.
    Click(AddaDlg::IDC_IN_NEXT);
    EXPECT_EQ(Ctl<QLabel>(AddaDlg::IDC_IN_CAPTION)->text(), platform::FormatText(Text("210395"), 2));
    Click(AddaDlg::IDC_IN_PREV);
    EXPECT_EQ(TextOf(AddaDlg::IDC_IN_MEAS1), u"12"_qs) << "12.7 was stored as 12";
    EXPECT_EQ(TextOf(AddaDlg::IDC_IN_AVERAGE), u"12"_qs);
    EXPECT_EQ(TextOf(AddaDlg::IDC_IN_AVG_D), QString()) << "an empty D item stays unset";
    EXPECT_FALSE(Ctl<QToolButton>(AddaDlg::IDC_IN_PREV)->isEnabled());
}

TEST_F(AnalogADDADlgTest, RefusedTextsKeepTheChannelShownWithTheFieldSelected) {
    const struct {
        bool output;
        int id;
        const char* text;
        const char* key;
    } cases[] = {
        {false, AddaDlg::IDC_IN_STD1, "12a", "210398"}, {false, AddaDlg::IDC_IN_STD1, "11001", "210398"},
        {false, AddaDlg::IDC_IN_AVERAGE, "", "210648"}, {false, AddaDlg::IDC_IN_STD1, "", "210649"},
        {false, AddaDlg::IDC_IN_MEAS2, "", "210650"},   {false, AddaDlg::IDC_IN_STD2, "-1", "210397"},
        {true, AddaDlg::IDC_OUT_STD1, "", "210651"},    {true, AddaDlg::IDC_OUT_MEAS2, "", "210652"},
        {true, AddaDlg::IDC_OUT_MEAS2, "-1", "210397"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Open(Module("PX-4AM"));
        // The mode is chosen first because it fills the fields with its defaults; the text typed
        // afterwards is then the one that is refused.
        Choose(c.output ? AddaDlg::IDC_OUT_MODE : AddaDlg::IDC_IN_MODE, 1);
        Type(c.id, QLatin1String(c.text));
        const qsizetype boxes = Boxes().size();
        // The box is announced before the click, since it opens while the click is being handled.
        ExpectBox();
        Click(c.output ? AddaDlg::IDC_OUT_NEXT : AddaDlg::IDC_IN_NEXT);
        // The list of boxes grows over all cases, so the count is compared with the one taken just
        // before the click.
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().last(), QLatin1String(c.key));
        EXPECT_TRUE(Focused(c.id));
        // The caption still ends in 1: the refused Next did not move on to channel 2.
        EXPECT_EQ(Ctl<QLabel>(c.output ? AddaDlg::IDC_OUT_CAPTION : AddaDlg::IDC_IN_CAPTION)->text().right(1),
                  u"1"_qs);
    }
}

TEST_F(AnalogADDADlgTest, EqualStandardValuesAndReversedMeasuredInputValuesPass) {
    AddaDlg& dlg = Open(Module("PX-4AM"));
    Choose(AddaDlg::IDC_IN_MODE, 1);
    // Mode 1 starts the standard values at 0, so 0 here makes both equal. The measured values fall
    // from 500 to 100 and still pass.
    Type(AddaDlg::IDC_IN_STD2, u"0"_qs);
    Type(AddaDlg::IDC_IN_MEAS1, u"500"_qs);
    Type(AddaDlg::IDC_IN_MEAS2, u"100"_qs);
    Choose(AddaDlg::IDC_OUT_MODE, 2);
    Type(AddaDlg::IDC_OUT_STD2, u"0"_qs);
    PressOk();
    ASSERT_TRUE(Accepted()) << Boxes().join(u' ').toStdString();
    const SpecChannel& in = dlg.GetSpecModal().arrChannels[0];
    EXPECT_EQ(in.nodes[6].wValue, 0);
    EXPECT_EQ(in.nodes[7].wValue, 500);
    // On this module the outputs follow two inputs, so index 2 is the first output channel. An
    // output keeps its mode in node 1, an input in node 0.
    EXPECT_EQ(dlg.GetSpecModal().arrChannels[2].nodes[1].wValue, 2);
}

TEST_F(AnalogADDADlgTest, AutomaticAssignmentHandsOutConsecutiveRegisters) {
    SpecModal module = Module("PX-4AM");
    // A nonzero wHead tells an input channel, whose mode is node 0; for an output it is node 1.
    // Mode 1 puts all four channels in use, so each one gets registers.
    for (SpecChannel& channel : module.arrChannels)
        channel.nodes[channel.wHead ? 0 : 1].wValue = 1;
    AddaDlg& dlg = Open(module);
    ExpectBox();
    Click(AddaDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(Boxes(), QStringList{u"210428"_qs}) << "no identification D";
    EXPECT_TRUE(Focused(AddaDlg::IDC_IDENTIFY));
    Type(AddaDlg::IDC_IDENTIFY, u"100"_qs);
    Click(AddaDlg::IDC_AUTO_ASSIGN);
    // Numbers run on from the identification D, 100: version 101, error 102, then an average and a
    // current D for each input (103 and 104, 105 and 106), then one D for each output (107, 108).
    EXPECT_EQ(
        (QStringList{TextOf(AddaDlg::IDC_VERSION), TextOf(AddaDlg::IDC_ERROR), TextOf(AddaDlg::IDC_IN_AVG_D),
                     TextOf(AddaDlg::IDC_IN_CUR_D), TextOf(AddaDlg::IDC_OUT_VALUE_D)}),
        (QStringList{u"101"_qs, u"102"_qs, u"103"_qs, u"104"_qs, u"107"_qs}));
    SaveWindowPicture("LADRION_ANALOG_MODULE_PICTURE", &dlg);
    const SpecModal& copy = dlg.GetSpecModal();
    // OK has not been pressed yet: the assignment writes the channels that are not on show
    // straight into the dialog's copy.
    EXPECT_EQ(copy.arrChannels[1].nodes[3].wValue, 105) << "a channel not shown lands in the copy at once";
    EXPECT_EQ(copy.arrChannels[1].nodes[4].wValue, 106);
    EXPECT_EQ(copy.arrChannels[3].nodes[4].wValue, 108);
    EXPECT_EQ(copy.arrChannels[3].nodes[4].byUsed, 1);
}

TEST_F(AnalogADDADlgTest, AssignmentStopsAtTheLastRegister) {
    SpecModal module = Module("PX-4AD");
    int first = 0, last = 0, base = 10;
    // The upper bound is asked of the open project's hardware, so the test holds for whatever D
    // range the model has.
    theApp.GetHardwareDobrin()->GetSoftElementRange(u"D"_qs, 10, first, last, base);
    ASSERT_GT(last, 2);
    module.M[3] = {module.M[3].wId, 7, module.M[3].byList, 1};
    Open(module);
    // Starting at last - 1, the version takes the last register. The next number would be last +
    // 1, so the error item keeps its stored 7.
    Type(AddaDlg::IDC_IDENTIFY, QString::number(last - 1));
    Click(AddaDlg::IDC_AUTO_ASSIGN);
    EXPECT_EQ(TextOf(AddaDlg::IDC_VERSION), QString::number(last));
    EXPECT_EQ(TextOf(AddaDlg::IDC_ERROR), u"7"_qs);
}

TEST_F(AnalogADDADlgTest, TheRackGetsTheCopyOnlyAfterOk) {
    SpecModal rack = Module("PX-4AD");
    const SpecModal before = rack;
    // The answer is set up before the call below, which does not return until the dialog closes.
    AnswerNextModal([this](QWidget* dialog) {
        // Three steps lead to channel 4, where the mode is changed; going back one channel stores
        // that change in the dialog's copy. Cancel then has a real edit to throw away, which the
        // check on arrChannels[3] after the call relies on.
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(Control<QToolButton>(dialog, AddaDlg::IDC_IN_NEXT), Qt::LeftButton);
        Control<QComboBox>(dialog, AddaDlg::IDC_IN_MODE)->setCurrentIndex(1);
        QTest::mouseClick(Control<QToolButton>(dialog, AddaDlg::IDC_IN_PREV), Qt::LeftButton);
        // An input module has no output channels, so the mode list in the output group is
        // disabled.
        EXPECT_FALSE(
            Control<QGroupBox>(dialog, AddaDlg::IDC_OUT_GROUP)->findChild<QComboBox*>()->isEnabled());
        QTest::mouseClick(Control<QPushButton>(dialog, 2), Qt::LeftButton);
    });
    EXPECT_EQ(RunAnalogModuleDialog(rack, description), AddaDlg::IDCANCEL);
    EXPECT_EQ(rack.arrChannels[3].nodes[0].wValue, before.arrChannels[3].nodes[0].wValue);

    AnswerNextModal([](QWidget* dialog) {
        Control<QComboBox>(dialog, AddaDlg::IDC_IN_MODE)->setCurrentIndex(2);
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    EXPECT_EQ(RunAnalogModuleDialog(rack, description), AddaDlg::IDOK);
    EXPECT_EQ(rack.arrChannels[0].nodes[0].wValue, 2);
    // Node 2 is the average count: 8 came with the mode, without being typed.
    EXPECT_EQ(rack.arrChannels[0].nodes[2].wValue, 8);

    SpecModal outputs = Module("PX-4DA");
    // The speed item is marked used beforehand. With inputs OK would clear that flag, as the
    // closed-mode test shows; a module with outputs only must keep it.
    outputs.M[0] = {outputs.M[0].wId, 1, outputs.M[0].byList, 1};
    AnswerNextModal([](QWidget* dialog) {
        EXPECT_FALSE(Control<QComboBox>(dialog, AddaDlg::IDC_IN_MODE)->isEnabled());
        EXPECT_FALSE(Control<QLineEdit>(dialog, AddaDlg::IDC_IN_STD1)->isEnabled());
        QTest::mouseClick(Control<QPushButton>(dialog, 1), Qt::LeftButton);
    });
    EXPECT_EQ(RunAnalogModuleDialog(outputs, description), AddaDlg::IDOK);
    EXPECT_EQ(outputs.M[0].byUsed, 1) << "a module without inputs leaves the speed alone";
}

TEST_F(AnalogADDADlgTest, AModuleTheDescriptionLacksOpensWithEmptyListsAndOkKeepsItsChannels) {
    SpecModal module = Module("PX-4AD");
    // The record stays that of a PX-4AD and only its name changes, so the look-up in the
    // description fails while the channels still hold data that could be lost.
    module.strName = u"PX-NONE"_qs;
    module.arrChannels[0].nodes[0].wValue = 3;
    module.M[1] = {module.M[1].wId, 40, module.M[1].byList, 1};
    // The message comes up while the dialog opens, so it has to be expected before Open.
    ExpectBox();
    AddaDlg& dlg = Open(module);
    EXPECT_EQ(Boxes(), QStringList{u"210394"_qs});
    EXPECT_EQ(Ctl<QComboBox>(AddaDlg::IDC_IN_MODE)->count(), 0);
    PressOk();
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg.GetSpecModal().arrChannels[0].nodes[0].wValue, 3) << "no selection stores nothing new";
    EXPECT_EQ(dlg.GetSpecModal().M[1].byUsed, 1) << "the identification D was never shown, so it stays";
    // Still the one box from opening: OK adds no complaint about the empty mode list.
    EXPECT_EQ(Boxes().size(), 1);
}

// Derives from the base fixture, not from AnalogADDADlgTest, whose set-up would open a PX6K
// project first.
class TextFamilyAnalogTest : public ModuleDialogFixture {};

TEST_F(TextFamilyAnalogTest, ModeEntriesShowTheDescriptionsTexts) {
    OpenProject("PX8");
    const SpecModal module = Module("PX-4AD");
    Show<AddaDlg>(&module, description);
    auto* list = Ctl<QComboBox>(AddaDlg::IDC_IN_MODE);
    // The count is asserted before the loop, which would pass without checking anything on an
    // empty list.
    ASSERT_EQ(list->count(), 4);
    for (int i = 0; i < list->count(); ++i)
        EXPECT_FALSE(list->itemText(i).isEmpty()) << i;
}

} // namespace

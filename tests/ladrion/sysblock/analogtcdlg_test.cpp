// The temperature module dialog over records of the shipped compact model: the defaults a mode brings,
// the NTC constant of the thermistor module, the cold junction and the calibration order.

#include "moduledialogfixture.h"

#include "ladrion/sysblock/analogtcdlg.h"

namespace {

using TcDlg = CAnalogTCDlg;

// Opens a PX6K project after the base set-up, so each test starts with a model in use.
class AnalogTCDlgTest : public ModuleDialogFixture {
protected:
    void SetUp() override {
        ModuleDialogFixture::SetUp();
        OpenProject("PX6K");
    }
    TcDlg& Open(const SpecModal& module) { return Show<TcDlg>(&module, description); }
    // The four calibration texts in a fixed order, both standard values before both measured ones,
    // so one comparison covers a whole channel.
    QStringList Calibration() const {
        return {TextOf(TcDlg::IDC_STD1), TextOf(TcDlg::IDC_STD2), TextOf(TcDlg::IDC_MEAS1),
                TextOf(TcDlg::IDC_MEAS2)};
    }
};

TEST_F(AnalogTCDlgTest, AModeFillsTheModulesLowAndHighPoints) {
    const struct {
        const char* module;
        const char* high;
    } cases[] = {{"PX-4TC", "12000"}, {"PX-8TC", "12000"}, {"PX-4PT", "6000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        Open(Module(c.module));
        Choose(TcDlg::IDC_MODE, 2);
        const QString high = QLatin1String(c.high);
        // The standard and the measured pair get the same points, for example 0 and 12000 twice
        // for PX-4TC, but 0 and 6000 for PX-4PT.
        EXPECT_EQ(Calibration(), (QStringList{u"0"_qs, high, u"0"_qs, high}));
        EXPECT_EQ(TextOf(TcDlg::IDC_AVERAGE), u"8"_qs);
    }
}

TEST_F(AnalogTCDlgTest, TheThermistorModuleTakesItsBConstantOnlyInNtcModes) {
    TcDlg& dlg = Open(Module("PX-4PT2"));
    // Mode 13 shows the constant with 3950 filled in; OK stores it in node 11 and marks the node
    // used.
    Choose(TcDlg::IDC_MODE, 13);
    ASSERT_TRUE(Ctl(TcDlg::IDC_NTC)->isVisible());
    EXPECT_EQ(TextOf(TcDlg::IDC_NTC), u"3950"_qs);
    Click(1);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg.GetSpecModal().arrChannels[0].nodes[11].wValue, 3950);
    EXPECT_EQ(dlg.GetSpecModal().arrChannels[0].nodes[11].byUsed, 1);

    // Opens again on the accepted record: the stored mode alone must bring the field back, without
    // a new choice in the list.
    TcDlg& again = Open(dlg.GetSpecModal());
    EXPECT_TRUE(Ctl(TcDlg::IDC_NTC)->isVisible());
    Type(TcDlg::IDC_NTC, QString());
    ExpectBox();
    Click(1);
    EXPECT_EQ(Boxes(), QStringList{u"210428"_qs});
    EXPECT_TRUE(Focused(TcDlg::IDC_NTC));
    // Mode 12 hides the field, so its empty text no longer holds up OK, and node 11 is stored as
    // unused.
    Choose(TcDlg::IDC_MODE, 12);
    EXPECT_FALSE(Ctl(TcDlg::IDC_NTC)->isVisible());
    Click(1);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(again.GetSpecModal().arrChannels[0].nodes[11].byUsed, 0);

    Open(Module("PX-4PT"));
    // Even the modes of another resistance module never show the field; it belongs to PX-4PT2 in
    // these checks.
    for (int mode : {6, 1}) {
        Choose(TcDlg::IDC_MODE, mode);
        EXPECT_FALSE(Ctl(TcDlg::IDC_NTC)->isVisible()) << mode;
    }
}

TEST_F(AnalogTCDlgTest, CalibrationPointsMustRise) {
    const struct {
        int id;
        const char* text;
        const char* key;
        // The focus can differ from the field typed into. With the high point at 0, equal to the
        // low one, the pair is refused and the focus goes to the low point; an empty or too large
        // text keeps it on its own field.
        int focus;
    } cases[] = {
        {TcDlg::IDC_STD2, "0", "210406", TcDlg::IDC_STD1},
        {TcDlg::IDC_MEAS2, "0", "210407", TcDlg::IDC_MEAS1},
        {TcDlg::IDC_STD1, "", "210402", TcDlg::IDC_STD1},
        {TcDlg::IDC_MEAS2, "", "210405", TcDlg::IDC_MEAS2},
        {TcDlg::IDC_AVERAGE, "257", "210398", TcDlg::IDC_AVERAGE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Open(Module("PX-4TC"));
        Choose(TcDlg::IDC_MODE, 1);
        Type(c.id, QLatin1String(c.text));
        const qsizetype boxes = Boxes().size();
        ExpectBox();
        Click(TcDlg::IDC_NEXT);
        ASSERT_EQ(Boxes().size(), boxes + 1);
        EXPECT_EQ(Boxes().last(), QLatin1String(c.key));
        EXPECT_TRUE(Focused(c.focus));
    }
    Open(Module("PX-4TC"));
    Choose(TcDlg::IDC_MODE, 1);
    // The smallest rising pair: 0 and 1 pass where 0 and 0 were refused, and the caption moves on
    // to channel 2.
    Type(TcDlg::IDC_STD2, u"1"_qs);
    Type(TcDlg::IDC_MEAS2, u"1"_qs);
    Click(TcDlg::IDC_NEXT);
    EXPECT_EQ(Ctl<QLabel>(TcDlg::IDC_CAPTION)->text(), platform::FormatText(Text("210401"), 2))
        << "0 and 1 pass";
}

TEST_F(AnalogTCDlgTest, TheColdJunctionTakesTheNumberAfterTheErrorStateWhereTheModuleHasIt) {
    SpecModal tc = Module("PX-4TC");
    // The id 0xFFFF marks an item the module does not have; this module must have the cold
    // junction for the test to mean anything.
    ASSERT_NE(tc.M[4].wId, 0xFFFF);
    for (SpecChannel& channel : tc.arrChannels)
        channel.nodes[0].wValue = 1;
    TcDlg& dlg = Open(tc);
    EXPECT_TRUE(Ctl(TcDlg::IDC_COLD_JUNCTION)->isVisible());
    Type(TcDlg::IDC_IDENTIFY, u"200"_qs);
    Click(TcDlg::IDC_AUTO_ASSIGN);
    // From 200 on: version 201, error 202, cold junction 203, then average and current D for each
    // channel. Channel 1 takes 204 and 205, so the fourth ends at 211.
    EXPECT_EQ(
        (QStringList{TextOf(TcDlg::IDC_VERSION), TextOf(TcDlg::IDC_ERROR), TextOf(TcDlg::IDC_COLD_JUNCTION),
                     TextOf(TcDlg::IDC_AVG_D), TextOf(TcDlg::IDC_CUR_D)}),
        (QStringList{u"201"_qs, u"202"_qs, u"203"_qs, u"204"_qs, u"205"_qs}));
    EXPECT_EQ(dlg.GetSpecModal().arrChannels[3].nodes[4].wValue, 211);
    SaveWindowPicture("LADRION_TEMPERATURE_MODULE_PICTURE", &dlg);
    Choose(TcDlg::IDC_MODE,
           2); // the stored channel has no averaging or calibration yet: the mode brings them
    int first = 0, last = 0, base = 10;
    theApp.GetHardwareDobrin()->GetSoftElementRange(u"D"_qs, 10, first, last, base);
    // On a model whose D registers reach 9999 the number would be valid and no box would come, so
    // the check runs only below that.
    if (last < 9999) { // the shown cold-junction item is checked like the others
        Type(TcDlg::IDC_COLD_JUNCTION, u"9999"_qs);
        ExpectBox();
        Click(1);
        EXPECT_EQ(Boxes(), QStringList{u"210398"_qs});
        EXPECT_TRUE(Focused(TcDlg::IDC_COLD_JUNCTION));
        // The assigned number goes back in, so the OK that follows is accepted and 203 can be
        // checked in the record.
        Type(TcDlg::IDC_COLD_JUNCTION, u"203"_qs);
    }
    Click(1);
    ASSERT_TRUE(Accepted());
    EXPECT_EQ(dlg.GetSpecModal().M[4].byUsed, 1);
    EXPECT_EQ(dlg.GetSpecModal().M[4].wValue, 203);

    SpecModal pt = Module("PX-4PT");
    ASSERT_EQ(pt.M[4].wId, 0xFFFF);
    pt.arrChannels[0].nodes[0].wValue = 1;
    Open(pt);
    EXPECT_FALSE(Ctl(TcDlg::IDC_COLD_JUNCTION)->isVisible());
    Type(TcDlg::IDC_IDENTIFY, u"200"_qs);
    Click(TcDlg::IDC_AUTO_ASSIGN);
    // Without a cold junction nothing is skipped: 201 and 202 go to version and error, and channel
    // 1 starts at 203.
    EXPECT_EQ(TextOf(TcDlg::IDC_AVG_D), u"203"_qs);
}

} // namespace

// The older flying-cut and follow-cut dialogs on a cam record built in code: their previews as segments,
// their checks on OK and what they store, and their registration under their class names.

#include "camfixture.h"

#include "ladrion/cam/camflycutdlg.h"
#include "ladrion/cam/camfollowcutdlg.h"
#include "ladrion/cam/stgrid.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/shell/tamberlinapp.h"
#include "widgetdriver.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRadioButton>

#include <memory>

namespace {

// Plot functions turn cutting parameters into segments, and two dialogs load those parameters from
// a cam record, preview them and store them on OK. The plot test calls the functions directly; the
// others show a dialog on the fixture's record, edit its fields by id and read the record back. A
// failed check shows a box, keeps the dialog open and leaves the record as it was.
class OlderShearTest : public CamFixture {
protected:
    // The modified flag is cleared here so that a set flag later shows the effect of OK.
    void SetUp() override {
        CamFixture::SetUp();
        UseModel(1, 4);
        theApp.GetProjCenter()->SetModified(false);
    }
    template <typename Dialog> std::unique_ptr<Dialog> Show() {
        // The dialog works on the fixture's record through a pointer, so the record must outlive
        // it. It is shown without a modal loop, and the test drives it directly.
        auto dialog = std::make_unique<Dialog>(&cam);
        dialog->resize(1100, 700);
        dialog->show();
        QCoreApplication::processEvents();
        return dialog;
    }
    static void SetText(QWidget& dialog, int id, const QString& text) {
        Control<QLineEdit>(&dialog, id)->setText(text);
    }
    // With no box recorded the index is -1, and value() then gives an empty string instead of
    // failing.
    QString LastKey() { return Dialogs().Keys().value(Dialogs().Keys().size() - 1); }

    CCamSetting cam;
};

TEST(OlderShearPlotTest, CutterPulsesDivideWholeAndAStayAddsTwoSegments) {
    FlyCutParams fly;
    fly.cutterPulses = 10001;
    fly.cutterCount = 2;
    fly.stayAngle = 0;
    OlderShearPlot plot = OlderFlyCutPlot(fly, 0);
    ASSERT_EQ(plot.segments.size(), 3u);
    // Whole-number division: 10001 / 2 gives 5000, and the chart's top is 1.2 times that, 6000.
    EXPECT_EQ(plot.segments[2].endSlave, 5000);
    EXPECT_EQ(plot.segments[2].endMaster, 360);
    EXPECT_EQ(plot.positionMax, 1.2 * 5000);
    EXPECT_EQ(plot.segments[0].shape, 1);
    EXPECT_EQ(plot.segments[1].shape, 0);
    // A stay of 9.9 degrees is 9: its half ends at 4, its second unit at 9 · dpd / 2.
    fly.stayAngle = 9.9;
    plot = OlderFlyCutPlot(fly, 0);
    ASSERT_EQ(plot.segments.size(), 5u);
    // The feed pulses for one degree of the master. The shortened pi has to match the one used for
    // the plot, since the results are compared as nearly exact doubles.
    const double perDegree = fly.feedPulses * fly.cutLength[0] / (fly.feedDiameter * 360 * 3.1415926);
    EXPECT_EQ(plot.segments[0].endMaster, 4);
    EXPECT_DOUBLE_EQ(plot.segments[0].endMaster2, 9 * perDegree / 2);
    // The closing half of the stay mirrors the first: 360 - 4 = 356, where the last segment then
    // starts.
    EXPECT_EQ(plot.segments[3].endMaster, 356);
    EXPECT_DOUBLE_EQ(plot.segments[1].endSlave2, plot.segments[1].endSlave / perDegree);
    EXPECT_EQ(plot.segments[4].startMaster, 356);
    // No cutter: no segments rather than a division by zero.
    fly.cutterCount = 0;
    EXPECT_TRUE(OlderFlyCutPlot(fly, 0).segments.empty());

    ChaseParams chase;
    chase.stayAngle = 0;
    plot = OlderChasePlot(chase, 1);
    ASSERT_EQ(plot.segments.size(), 3u);
    // The second argument counts from 0, so order 1 takes cutLength[1].
    EXPECT_DOUBLE_EQ(plot.segments[0].endMaster, chase.masterSyncStart * 360 / chase.cutLength[1]);
    EXPECT_DOUBLE_EQ(plot.segments[1].endSlave, chase.compensation * chase.slavePulses *
                                                    (chase.slaveSyncStart + chase.syncDistance) /
                                                    chase.travelPerRev);
    // The follow cut has to come back to where it started, unlike the flying cut, whose slave ends
    // at a full cutter step.
    EXPECT_EQ(plot.segments[2].endSlave, 0);
    EXPECT_EQ(plot.positionMax, 140000);
    chase.stayAngle = 20;
    EXPECT_EQ(OlderChasePlot(chase, 1).segments.size(), 5u);
}

TEST_F(OlderShearTest, TheFlyingCutStoresHundredthsAndLeavesTheCutTypeAlone) {
    // The type and fixed length have hidden controls, so these values show whether OK overwrites
    // what the user cannot see. Five cutters are one more than the check allows.
    FlyCutType(cam.flyCut) = 2;
    FlyFixedLength(cam.flyCut) = 777;
    FlyCutterCount(cam.flyCut) = 5;
    auto dialog = Show<CCamFlyCutDlg>();
    EXPECT_FALSE(Control<QWidget>(dialog.get(), IDC_FLY_CUT_TYPE)->isVisible());
    EXPECT_FALSE(Control<QWidget>(dialog.get(), IDC_FLY_FIXED_LENGTH)->isVisible());
    EXPECT_EQ(Control<QLineEdit>(dialog.get(), IDC_SHEAR_LENGTH1)->text(), u"150.00"_qs);
    // A line and the end points on the position chart for each segment.
    EXPECT_EQ(dialog->Charts().Chart(0)->GetSeriesCount(), 2u * dialog->Plot().segments.size());
    EXPECT_EQ(dialog->PreviewOrder(), 0);
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(LastKey(), u"210315"_qs);
    // The message names the allowed limits, 1 to 4.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210315"), 1, 4));
    EXPECT_TRUE(dialog->isVisible());
    SetText(*dialog, IDC_FLY_CUTTER_COUNT, u"2"_qs);
    SetText(*dialog, IDC_FLY_CUTTER_DIAMETER, u"12.345"_qs);
    SetText(*dialog, IDC_SHEAR_STAY, u"0"_qs);
    // A synchronous zone not shorter than the cutter's arc is refused on Preview.
    SetText(*dialog, IDC_FLY_SYNC, u"359"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), IDC_SHEAR_PREVIEW);
    EXPECT_EQ(LastKey(), u"3987007"_qs);
    SetText(*dialog, IDC_FLY_SYNC, u"5"_qs);
    Press(dialog.get(), IDC_SHEAR_PREVIEW);
    // With a stay of 0 the plot has its three basic segments, without the two that a stay adds.
    EXPECT_EQ(dialog->Plot().segments.size(), 3u);
    EXPECT_EQ(dialog->Charts().Chart(2)->GetSeriesCount(), 3u);
    Press(dialog.get(), CScrollDialog::IDOK);
    // Stored in hundredths and rounded: 12.345 is 1234.5 hundredths and becomes 1235.
    EXPECT_EQ(FlyCutterDiameter(cam.flyCut), 1235u);
    EXPECT_EQ(FlyCutterCount(cam.flyCut), 2);
    EXPECT_EQ(FlySyncAngle(cam.flyCut), 500);
    EXPECT_EQ(FlyCutType(cam.flyCut), 2);
    EXPECT_EQ(FlyFixedLength(cam.flyCut), 777u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(OlderShearTest, TheFollowCutPreviewsTheSecondOrderAndChecksEveryCutLength) {
    auto dialog = Show<CCamFollowCutDlg>();
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), IDC_SHEAR_ORDER2)->isChecked());
    EXPECT_FALSE(dialog->Plot().segments.empty());
    // The second order is previewed first: 30 · 360 / 150 = 72 degrees.
    EXPECT_EQ(dialog->Plot().segments[0].endMaster, 30 * 360 / 150.0);
    // The third length is not the one previewed, so this shows that OK checks the other orders
    // too. A length equal to the sum is already refused.
    SetText(*dialog, IDC_SHEAR_LENGTH3, u"60"_qs); // D + A is 60
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(LastKey(), u"210849"_qs);
    EXPECT_TRUE(dialog->isVisible());
    // The refused OK left the old 150.00 in the record.
    EXPECT_EQ(ShearCutLength(cam.followCut, 2), 15000u);
    // One hundredth above the limit is enough to pass, and it is stored as 6001.
    SetText(*dialog, IDC_SHEAR_LENGTH3, u"60.01"_qs);
    Press(dialog.get(), CScrollDialog::IDOK);
    EXPECT_EQ(ShearCutLength(cam.followCut, 2), 6001u);
}

TEST_F(OlderShearTest, BothAreOpenedByTheirClassNamesOnTheRecordGiven) {
    for (const char* name : {"CCamFlyCutDlg", "CCamFollowCutDlg"}) {
        bool shown = false;
        AnswerNextModal([&](QWidget* modal) {
            shown = QString::fromLatin1(modal->metaObject()->className()) == QString::fromLatin1(name);
            // Cancel is pressed even when the class name is wrong, so the modal loop ends and the
            // mismatch is reported below.
            Press(modal, CScrollDialog::IDCANCEL);
        });
        DialogArgs args;
        args.record = &cam;
        // The dialog's own result comes back through the registry, so Cancel also shows that a
        // dialog was run.
        EXPECT_EQ(OpenRegisteredDialog(QString::fromLatin1(name), args), platform::IDCANCEL);
        EXPECT_TRUE(shown) << name;
    }
}

} // namespace

// The flying- and chasing-shear dialogs as a person uses them: typing into the fields, Preview with its
// refusals and the focus they set, the hover read-out over the drawn preview, OK writing hundredths into
// the record, Cancel's question, and the two explanation pictures.

#include "camfixture.h"

#include "ladrion/cam/camflycutnewdlg.h"
#include "ladrion/cam/camfollowcutnewdlg.h"
#include "ladrion/cam/sheardiagramdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

namespace {

class ShearDlgTest : public CamFixture {
protected:
    // The list gets its size before a dialog takes the address of its first element, since a later
    // resize could move that element. The modified flag is cleared last, so the tests see only
    // changes that come from the dialogs.
    void SetUp() override {
        CamFixture::SetUp();
        UseModel(2, 32);
        Info().CamList.resize(2);
        theApp.GetProjCenter()->SetModified(false);
    }
    // The dialogs hold a pointer into the cam list, so they are destroyed before the fixture tears
    // down what lies beneath them.
    void TearDown() override {
        fly.reset();
        chase.reset();
        CamFixture::TearDown();
    }
    CCamSetting& Cam() { return Info().CamList[0]; }
    CCamFlyCutNewDlg& OpenFly() {
        return ShowDialog(fly, std::make_unique<CCamFlyCutNewDlg>(&Cam()), QSize(1100, 640));
    }
    CCamFollowCutNewDlg& OpenChase() {
        return ShowDialog(chase, std::make_unique<CCamFollowCutNewDlg>(&Cam()), QSize(1100, 640));
    }
    // Replaces a field's text as a person does: select all, type.
    static void Type(QWidget& dialog, int id, const QString& text) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
        ASSERT_TRUE(edit) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Looks for QAbstractButton so that the order radio buttons and the push buttons can be
    // clicked alike. A failed ASSERT here ends the helper, not the calling test.
    static void Click(QWidget& dialog, int id) {
        auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
        ASSERT_TRUE(button) << id;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Asks the dialog for its own focus widget, which works even when the window is not the active
    // one. Returns 0 when nothing has the focus or the object name is not a number.
    static int FocusId(QWidget& dialog) {
        QWidget* focus = dialog.focusWidget();
        return focus ? focus->objectName().toInt() : 0;
    }
    // With no box shown yet the index is −1, and value() then yields an empty string instead of
    // reading outside the list.
    QString LastKey() { return Dialogs().Keys().value(Dialogs().Keys().size() - 1); }

    std::unique_ptr<CCamFlyCutNewDlg> fly;
    std::unique_ptr<CCamFollowCutNewDlg> chase;
};

TEST_F(ShearDlgTest, FlyingShearRefusalsOnPreviewTakeTheFocus) {
    struct Row {
        int id;
        const char* text;
        const char* key;
        int focus;
    };
    const Row rows[] = {
        {1645, "0", "210920", 1645},   {1647, "0", "210920", 1647},     {1642, "0.89", "210505", 1642},
        {1643, "360", "210505", 1643}, {1641, "0.004", "210505", 1641}, {1644, "501", "210505", 1644},
        {1640, "5", "210315", 1640},   {1646, "0", "210920", 1646},     {1054, "0", "", 0},
        {1639, "0", "210919", 1639},
    };
    // Each row on a dialog of its own; the one before is closed first (reset destroys it).
    CCamFlyCutNewDlg* open = &OpenFly();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        // Closed through done rather than OnCancel, because the row has edited a field and
        // OnCancel would ask its question.
        open->done(0);
        fly.reset();
        CCamFlyCutNewDlg& fresh = OpenFly();
        open = &fresh;
        Type(fresh, row.id, QString::fromLatin1(row.text));
        const auto before = Dialogs().Boxes().size();
        if (*row.key != 0)
            Dialogs().ExpectBox(platform::IDOK);
        Click(fresh, IDC_SHEAR_PREVIEW);
        if (*row.key == 0) { // an unused order passes the preview of order 1
            EXPECT_EQ(Dialogs().Boxes().size(), before);
            continue;
        }
        ASSERT_EQ(Dialogs().Boxes().size(), before + 1);
        EXPECT_EQ(LastKey(), QString::fromLatin1(row.key));
        EXPECT_EQ(FocusId(fresh), row.focus);
    }
    // Bounds shown: stay 200 with zone 170 gives 0 and 190; zone 0.005 gives 0 and 360.
    fly.reset();
    CCamFlyCutNewDlg& bounds = OpenFly();
    Type(bounds, 1643, u"200"_qs);
    Type(bounds, 1641, u"170"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(bounds, IDC_SHEAR_PREVIEW);
    // The upper bound depends on the other field: 360 − 170 = 190, so a stay of 200 is refused
    // although it is below 360.
    EXPECT_EQ(Dialogs().Boxes().back().text, platform::FormatText(Text("210505"), 0.0, 190.0));
    // Order 3 of length 0 chosen for the preview: "210920" on its length.
    Type(bounds, 1643, u"0"_qs);
    Type(bounds, 1054, u"0"_qs);
    Click(bounds, IDC_SHEAR_ORDER3);
    Dialogs().ExpectBox(platform::IDOK);
    Click(bounds, IDC_SHEAR_PREVIEW);
    EXPECT_EQ(LastKey(), u"210920"_qs);
    EXPECT_EQ(FocusId(bounds), 1054);
}

TEST_F(ShearDlgTest, FlyingShearOkStoresHundredthsAndSkipsUnusedOrders) {
    CCamFlyCutNewDlg& dialog = OpenFly();
    EXPECT_TRUE(dialog.FixedLengthAllowed());
    EXPECT_EQ(dialog.Preview().table.points.size(), 4u); // order 1 generated at opening
    Type(dialog, 1638, u"412.345"_qs);
    Type(dialog, 1055, u"0"_qs);
    Type(dialog, 1056, u"40000"_qs);
    Type(dialog, 1651, u"99"_qs); // disabled while the cut type is 0
    Click(dialog, IDC_SHEAR_PREVIEW);
    EXPECT_TRUE(Dialogs().Boxes().empty());
    Click(dialog, CScrollDialog::IDOK);
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    const tagCamFlyCut& r = Cam().flyCut;
    // 412.345 is 41234.5 hundredths and rounds up. A count of 40000 raises no refusal and is
    // limited to 32767, the largest signed 16-bit value; it belongs to the first length but is
    // stored one slot later, in orders[1].
    EXPECT_EQ(r.orders[0].dwLength, 41235u);
    EXPECT_EQ(r.orders[1].wCount, 32767);
    EXPECT_EQ(r.orders[3].dwLength, 0u);
    // The 99 typed above does not arrive, since a disabled field takes no keys; cut type 0 would
    // store no fixed length anyway.
    EXPECT_EQ(r.dwLast, 0u);
    EXPECT_EQ(r.fifth.dwLength, 5000u);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(ShearDlgTest, CancelAsksOnlyAfterAnEdit) {
    CCamFlyCutNewDlg& dialog = OpenFly();
    Click(dialog, IDC_SHEAR_ORDER2);
    Click(dialog, IDC_SHEAR_PREVIEW);
    // Choosing another order and previewing it changes the view, not the values, so it must not
    // count as an edit.
    EXPECT_FALSE(dialog.IsModified());
    dialog.OnCancel();
    EXPECT_EQ(dialog.result(), CScrollDialog::IDCANCEL);
    EXPECT_TRUE(Dialogs().Boxes().empty());

    fly.reset();
    CCamFlyCutNewDlg& edited = OpenFly();
    Type(edited, 1639, u"60"_qs);
    // The question has three outcomes to respect: IDCANCEL returns to the open dialog with the
    // edit intact, and IDNO closes it and drops the edit. The cutter diameter of 60 therefore
    // never reaches the record, which keeps 5000 hundredths.
    Dialogs().ExpectBox(platform::IDCANCEL);
    edited.OnCancel();
    EXPECT_EQ(LastKey(), u"210994"_qs);
    EXPECT_TRUE(edited.isVisible());
    Dialogs().ExpectBox(platform::IDNO);
    edited.OnCancel();
    EXPECT_FALSE(edited.isVisible());
    EXPECT_EQ(Cam().flyCut.fifth.dwLength, 5000u);
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

TEST_F(ShearDlgTest, HoverReadsTheCurveAndIgnoresMarkersFarFromTheirPoint) {
    CCamFlyCutNewDlg& dialog = OpenFly();
    Click(dialog, IDC_SHEAR_PREVIEW);
    const CShearPreview& preview = dialog.Preview();
    const auto& points = preview.table.points;
    CCamChartArea* chart = dialog.Chart();
    // Over the run-up quintic of the position plot.
    const double xm = (points[0].dMaster + points[1].dMaster) / 2;
    const CamEvalPoint value = CamQuinticSegment(points[0], points[1], xm);
    const QPoint at(int(preview.MasterToPixel(xm)), int(preview.ValueToPixel(0, value.dSlave)));
    ASSERT_EQ(chart->PixelAt(at).rgb(), CCamChartPanels::kCurve.rgb());
    auto hover = [chart](const QPoint& where) {
        QMouseEvent move(QEvent::MouseMove, where, chart->mapToGlobal(where), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(chart, &move);
    };
    hover(at);
    // Inverts the drawing scale, in which the plot starts at a tenth of the width and spans 17/20
    // of it. The expected value is worked out from the whole pixel, not from xm, as rounding down
    // to a pixel shifts the master. At width 1000, pixel 312 gives 212 / 850 of the cycle, shown
    // as 90 degrees.
    const double shownMaster =
        (at.x() - 0.1 * chart->width()) * preview.table.masterLength / (17.0 * chart->width() / 20);
    const CamEvalPoint shown = CamQuinticSegment(points[0], points[1], shownMaster);
    EXPECT_EQ(dialog.TipText(),
              QStringLiteral("X=%1 \r\nY=%2")
                  .arg(QString::number(shownMaster * 360 / preview.table.masterLength, 'f', 0),
                       QString::number(shown.dSlave, 'f', 0)));
    // On a marker: the point's own values.
    const QPoint marker(int(preview.MasterToPixel(points[1].dMaster)),
                        int(preview.ValueToPixel(1, points[1].dSlope)));
    ASSERT_EQ(chart->PixelAt(marker).rgb(), CCamChartPanels::kMarker.rgb());
    hover(marker);
    // The master is shown in degrees and a slope with six decimals, where the position plot shows
    // none. For the default record this reads X=165 and Y=1.200000.
    EXPECT_EQ(dialog.TipText(),
              QStringLiteral("X=%1 \r\nY=%2")
                  .arg(QString::number(points[1].dMaster * 360 / preview.table.masterLength, 'f', 0),
                       QString::number(points[1].dSlope, 'f', 6)));
    // Marker colour more than 3 pixels from every point, in both plots: the text stays.
    for (int plot = 0; plot < 2; ++plot) {
        const double y = plot == 0 ? points[1].dSlave : points[1].dSlope;
        // Starts 3.5 pixels to the right of the point, then moves back to 2.5, which brackets the
        // limit of 3. Hover is called directly with the marker colour, so the distance alone
        // decides and fractions of a pixel can be used.
        const QPointF far(preview.MasterToPixel(points[1].dMaster) + 3.5, preview.ValueToPixel(plot, y));
        EXPECT_FALSE(preview.Hover(far, CCamChartPanels::kMarker)) << plot;
        EXPECT_TRUE(preview.Hover(far - QPointF(1, 0), CCamChartPanels::kMarker)) << plot;
    }
    // Over the background the text empties.
    hover(QPoint(2, 2));
    EXPECT_EQ(dialog.TipText(), QString());
}

TEST_F(ShearDlgTest, ChasingShearPreviewWarnsAndOkStores) {
    CCamFollowCutNewDlg& dialog = OpenChase();
    EXPECT_EQ(dialog.Preview().table.points.size(), 4u);
    if (const QString picture = qEnvironmentVariable("LADRION_CHASING_SHEAR_PICTURE"); !picture.isEmpty()) {
        dialog.DrawChart();
        EXPECT_TRUE(dialog.grab().save(picture));
    }
    Type(dialog, 1065, u"1.11"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Click(dialog, IDC_SHEAR_PREVIEW);
    EXPECT_EQ(LastKey(), u"210505"_qs);
    EXPECT_EQ(FocusId(dialog), 1065);
    Type(dialog, 1065, u"1.1"_qs);
    // The synchronous part would start at 30 and end at 150, leaving nothing of the cut length for
    // the return. The focus goes to the length of the order, field 1638, not to the field that was
    // typed into.
    Type(dialog, 1063, u"120"_qs); // A + D equal to the cut length
    Dialogs().ExpectBox(platform::IDOK);
    Click(dialog, IDC_SHEAR_PREVIEW);
    EXPECT_EQ(LastKey(), u"210849"_qs);
    EXPECT_EQ(FocusId(dialog), 1638);
    Type(dialog, 1063, u"30"_qs);
    // A stroke of 4 at 5 per revolution is 8000 pulses, less than one revolution of 10000. This is
    // a warning and not a refusal: the preview still holds its table, and OK below goes through
    // with the same stroke.
    Type(dialog, 1064, u"4"_qs); // shorter than the travel per revolution
    Dialogs().ExpectBox(platform::IDOK);
    Click(dialog, IDC_SHEAR_PREVIEW);
    EXPECT_EQ(LastKey(), u"210922"_qs);
    EXPECT_EQ(dialog.Preview().table.points.size(), 4u);
    Type(dialog, 1643, u"10"_qs);
    Type(dialog, 1059, u"40000"_qs);
    Click(dialog, CScrollDialog::IDOK);
    EXPECT_EQ(dialog.result(), CScrollDialog::IDOK);
    // The stay of 10 adds a resting point at each end, four points becoming six. Preview was not
    // clicked after that edit, so OK itself has generated the table again.
    EXPECT_EQ(dialog.Preview().table.points.size(), 6u);
    const tagCamFollowCut& r = Cam().followCut;
    EXPECT_EQ(r.fifth.wCount, 32767);
    EXPECT_EQ(r.dwA[3], 400u);
    EXPECT_EQ(r.dwA[4], 110u);
    EXPECT_EQ(r.wValue, 1000);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(ShearDlgTest, PictureDialogsShowTheirPictureAtFullSize) {
    const tagCamFlyCut before = Cam().flyCut;
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<CShearDemoDlg> demo;
        if (kind == 0)
            demo = std::make_unique<CCutFlyDemoDlg>();
        else
            demo = std::make_unique<CCutFollowDemoDlg>();
        demo->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(demo->windowTitle(), Text(kind == 0 ? "509" : "510"));
        auto* picture = demo->findChild<QLabel*>();
        ASSERT_TRUE(picture);
        // The pixmap and its label must have the same size, otherwise the picture would be clipped
        // or stand in a larger frame.
        EXPECT_EQ(picture->pixmap().size(), QSize(800, 379));
        EXPECT_EQ(picture->size(), QSize(800, 379));
        demo->reject();
    }
    EXPECT_EQ(Cam().flyCut.orders[0].dwLength, before.orders[0].dwLength);
    EXPECT_FALSE(theApp.GetProjCenter()->IsModified());
}

} // namespace

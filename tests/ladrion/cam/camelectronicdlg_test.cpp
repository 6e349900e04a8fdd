// The cam table editor shown as the tree shows it: the new table, the point operations and their speed
// rules, the refused values, the units, the chart's scales and drags, the files, OK, Cancel and the
// read-only form the ladder opens.

#include "camfixture.h"

#include "ladrion/cam/camcsv.h"
#include "ladrion/cam/camelectronicdlg.h"
#include "ladrion/shell/menus.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/projcenter.h"

#include "baslet/sysblock/camsetting.h"
#include "baslet/widgets/filedialogs.h"
#include "platform/messagebox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <memory>
#include <stdexcept>

namespace {

using Dlg = CCamElectronicDlg;

// Drives one cam table dialog against a record the test owns. A test fills `cam`, calls Open, acts
// through the grid, the fields or the chart's pixels, and then compares the dialog's working
// points with the shown texts and the recorded boxes. The dialog edits its own copy of the table,
// so `cam` changes only when that copy is saved. Box and prompt answers are queued before the
// action that raises them, because the box comes up inside that action.
class CamElectronicDlgTest : public CamFixture {
protected:
    void SetUp() override {
        CamFixture::SetUp();
        // The model decides how many shape names the grid offers, so it has to be in place before
        // a test opens the dialog.
        UseModel(1, 4);
    }
    void TearDown() override {
        // The dialog goes while the project set up by the base fixture still stands; the base
        // tear-down comes after it.
        dialog.reset();
        CamFixture::TearDown();
    }
    Dlg& Open(bool editable = true) {
        // The dialog gets the address of `cam`, not a copy. A second Open in a test builds a new
        // dialog and destroys the former one without OK or Cancel, so grid and chart references
        // taken earlier are dead afterwards.
        auto made = std::make_unique<Dlg>(&cam, nullptr);
        // Set before the dialog is shown, so that its first display already follows it.
        made->editable = editable;
        return ShowDialog(dialog, std::move(made), QSize(1200, 700));
    }
    CVSFlexGrid& Grid() { return *dialog->Grid(); }
    QString Cell(int row, int col) { return Grid().TextMatrix(row, col); }
    // Types over a value field and leaves it with Enter.
    void Type(int id, const QString& text) {
        auto* edit = Control<QLineEdit>(dialog.get(), id);
        edit->setFocus();
        // With the whole text selected, the first key replaces the old value instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Return makes the dialog check the value, so a refusal box appears within this call and
        // its answer must already be queued.
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QString FieldText(int id) { return Control<QLineEdit>(dialog.get(), id)->text(); }
    // A table: points (master, slave, speed, shape).
    void UseTable(std::initializer_list<tagCamLine> points, double length = 1000) {
        // This changes the record only. An open dialog keeps its own points, so the tests call
        // this before Open.
        cam.general.lines.assign(points);
        cam.general.dMasterLength = length;
    }
    // Takes an index into Points(), which is one less than the grid row of the same point. The
    // pixel is worked out anew on each call, because edits move the points and can change the
    // scales.
    QPoint PositionMarker(int k) {
        const tagCamLine& p = dialog->Points()[size_t(k)];
        return QPoint(int(std::lround(dialog->MasterToPixel(p.dMaster))),
                      int(std::lround(dialog->ValueToPixel(0, p.dSlave))));
    }
    // The same for panel 1, where the height of a marker is the point's speed.
    QPoint SpeedMarker(int k) {
        const tagCamLine& p = dialog->Points()[size_t(k)];
        return QPoint(int(std::lround(dialog->MasterToPixel(p.dMaster))),
                      int(std::lround(dialog->ValueToPixel(1, p.dSlope))));
    }
    // Rounding to a whole pixel loses a little of the value, so tests that drop a point here
    // compare with a tolerance.
    QPoint PixelOf(double master, double slave) {
        return QPoint(int(std::lround(dialog->MasterToPixel(master))),
                      int(std::lround(dialog->ValueToPixel(0, slave))));
    }

    // Declared before the dialog, so it is destroyed after it; the dialog holds its address.
    CCamSetting cam;
    std::unique_ptr<Dlg> dialog;
};

// A point's shape belongs to the segment that ends at it. The default 0 is a straight line, and
// `dRatio` is not set here; a test that needs a ratio writes it into the record itself.
tagCamLine Pt(double master, double slave, double speed = 0, quint8 shape = 0) {
    tagCamLine p;
    p.dMaster = master;
    p.dSlave = slave;
    p.dSlope = speed;
    p.byShape = shape;
    return p;
}

TEST_F(CamElectronicDlgTest, ANewCamShowsTwoRowsWithTheirPicturesAndGreyCells) {
    Open();
    // The header is row 0, so two points make three rows.
    ASSERT_EQ(Grid().Rows(), 3);
    // No segment ends at the first point, so it has no shape to show.
    EXPECT_EQ(Cell(1, Dlg::COL_SHAPE), u"NA"_qs);
    EXPECT_EQ(Cell(2, Dlg::COL_SHAPE), Text("210838").split(u'|')[0]);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    for (int col : {Dlg::COL_MASTER, Dlg::COL_SLAVE, Dlg::COL_RATIO})
        EXPECT_EQ(Grid().CellForeColor(1, col), grey) << col;
    EXPECT_EQ(Grid().CellForeColor(2, Dlg::COL_MASTER), grey);
    // The insert picture adds a point before its own row. The last row therefore has one, while
    // the first row has nothing before it to split; neither end can be deleted.
    EXPECT_FALSE(Grid().CellPicture(2, Dlg::COL_INSERT).isNull());
    EXPECT_TRUE(Grid().CellPicture(2, Dlg::COL_DELETE).isNull());
    EXPECT_TRUE(Grid().CellPicture(1, Dlg::COL_INSERT).isNull());
    EXPECT_EQ(FieldText(Dlg::IDC_MASTER_LENGTH), u"1000"_qs);
    EXPECT_EQ(FieldText(Dlg::IDC_SLAVE_LOW), u"-500"_qs);
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), Dlg::IDC_PULSES)->isChecked());
    // The older model offers the first two shape names only.
    EXPECT_EQ(Grid().ColComboList(Dlg::COL_SHAPE).split(u'|').size(), 2);
    // Only the first point's speed is editable in its row, and the last master is the master length.
    bool cancel = false;
    // The signal is raised by hand to ask the dialog's rule without opening an editor. `cancel`
    // goes in as false and comes back true when the cell is locked, so it is reset after each true
    // answer.
    emit Grid().BeforeEdit(1, Dlg::COL_MASTER, cancel);
    EXPECT_TRUE(cancel);
    cancel = false;
    emit Grid().BeforeEdit(1, Dlg::COL_SPEED, cancel);
    EXPECT_FALSE(cancel);
    emit Grid().BeforeEdit(2, Dlg::COL_MASTER, cancel);
    EXPECT_TRUE(cancel);
    // Segments are numbered by their end point. Two points have only segment 1, so 0 and 2 both
    // lie outside.
    EXPECT_THROW(dialog->EvaluateSegment(0, 5), std::invalid_argument);
    EXPECT_THROW(dialog->EvaluateSegment(2, 5), std::invalid_argument);
}

TEST_F(CamElectronicDlgTest, TheLineSpeedRuleMovesPointsAndSpeedsAsTheShapesAsk) {
    // The last point is a line from (20, 10) to (1000, 0), so its stored speed is already the
    // slope (0 - 10) / (1000 - 20).
    UseTable({Pt(0, 0), Pt(10, 5, 0, 1), Pt(20, 10, 0, 7), Pt(1000, 0, -10.0 / 980)});
    Open();
    // Speed 2 on a line point after (0, 0) at master 10 moves it to slave 20.
    dialog->SetPointShape(1, CamShapeLine);
    // The slope from (0, 0) to (10, 5) is 5 / 10; making the point a line replaces its speed 0
    // with it.
    EXPECT_DOUBLE_EQ(dialog->Points()[1].dSlope, 0.5);
    EXPECT_DOUBLE_EQ(dialog->Points()[0].dSlope, 0.5); // the first point meets the line
    EditCellText(Grid(), 2, Dlg::COL_SPEED, u"2"_qs);
    // The master stays at 10 and the slave gives way: 0 + 2 * 10 = 20.
    EXPECT_DOUBLE_EQ(dialog->Points()[1].dSlave, 20);
    EXPECT_EQ(Cell(2, Dlg::COL_SLAVE), u"20"_qs);
    EXPECT_EQ(Cell(1, Dlg::COL_SPEED), u"2.00"_qs);
    // A rest-to-rest point keeps speed 0 whatever is typed.
    EditCellText(Grid(), 3, Dlg::COL_SPEED, u"3"_qs);
    EXPECT_EQ(dialog->Points()[2].dSlope, 0);
    EXPECT_EQ(Cell(3, Dlg::COL_SPEED), u"0.00"_qs);
    // A polynomial point before a line takes the line's slope.
    dialog->SetPointShape(2, CamShapeQuintic);
    // Neither end of the last line has moved, so its own slope is unchanged and the point before
    // it takes that value over.
    EXPECT_DOUBLE_EQ(dialog->Points()[3].dSlope, -10.0 / 980);
    EXPECT_DOUBLE_EQ(dialog->Points()[2].dSlope, -10.0 / 980);
    // The constant-jerk ratio is limited and shown with three decimals.
    dialog->SetPointShape(2, CamShapeConstantJerk);
    // Values outside the range are brought to its nearest end rather than refused, so no box is
    // queued: 2 becomes 0.999 and -1 becomes 0.
    for (const auto& [typed, shown] : {std::pair{u"2"_qs, u"0.999"_qs}, std::pair{u"-1"_qs, u"0.000"_qs}}) {
        EditCellText(Grid(), 3, Dlg::COL_RATIO, typed);
        EXPECT_EQ(Cell(3, Dlg::COL_RATIO), shown);
    }
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(CamElectronicDlgTest, InsertDeleteAndTheirLimits) {
    UseTable({Pt(0, 0), Pt(10, 0, 0, 1), Pt(11, 4, 0, 1), Pt(1000, 0)});
    Open();
    Dialogs().ExpectBox(platform::IDOK);
    ClickCell(&Grid(), 3, Dlg::COL_INSERT); // between "10" and "11": the midpoint's text is "10"
    // The midpoint of 10 and 11 is 10.5, which pulses show as "10", the same as the row before.
    // The point is refused and the row count stays at five.
    EXPECT_EQ(Dialogs().Keys(), QStringList{u"210845"_qs});
    EXPECT_EQ(Grid().Rows(), 5);
    ClickCell(&Grid(), 4, Dlg::COL_INSERT);
    ASSERT_EQ(Grid().Rows(), 6);
    // Between (11, 4) and (1000, 0) the midpoint is (505.5, 2), and the master is cut to 505.
    EXPECT_EQ(Cell(4, Dlg::COL_MASTER), u"505"_qs);
    EXPECT_EQ(Cell(4, Dlg::COL_SLAVE), u"2"_qs);
    // The rows after an inserted one are numbered again.
    EXPECT_EQ(Cell(5, Dlg::COL_NO), u"5"_qs);
    // The split segment was a line, and the new point is one too.
    EXPECT_EQ(dialog->Points()[3].byShape, CamShapeLine);
    ClickCell(&Grid(), 4, Dlg::COL_DELETE);
    EXPECT_EQ(Grid().Rows(), 5);
    // A master edit must lie strictly between its neighbours.
    Grid().Select(2, Dlg::COL_MASTER);
    Grid().EditCell();
    Grid().SetEditText(u"11"_qs);
    Dialogs().ExpectBox(platform::IDOK);
    Grid().FinishEditing();
    EXPECT_EQ(Dialogs().Keys().last(), u"210845"_qs);
    EXPECT_TRUE(Grid().IsEditing());
    // Escape drops the refused text and brings back the old one.
    QTest::keyClick(Grid().GetEditor(), Qt::Key_Escape);
    EXPECT_EQ(Cell(2, Dlg::COL_MASTER), u"10"_qs);

    // 361 points: neither the picture nor the menu adds one.
    std::vector<tagCamLine> many;
    // The masters run 0, 10, 20 and so on to 3600 for 361 points, so the last one equals the
    // master length set below.
    for (int k = 0; k < kCamMaxPoints; ++k)
        many.push_back(Pt(k * 10, 0, 0, k ? 1 : 0));
    cam.general.lines = many;
    cam.general.dMasterLength = 3600;
    Open();
    ClickCell(&Grid(), 5, Dlg::COL_INSERT);
    dialog->AddPointAt();
    EXPECT_EQ(dialog->Points().size(), size_t(kCamMaxPoints));
}

TEST_F(CamElectronicDlgTest, RefusedLengthsAndRangesKeepTheirTexts) {
    UseTable({Pt(0, 0), Pt(400, 100, 0, 1), Pt(1000, 0)});
    Open();
    // Each value sits on or just past a limit. 400 is the master of the point before the last,
    // 4294967296 is one above the largest length, and -2147483649 is one below the smallest slave
    // value. A lower limit of 500 equals the upper one, and an upper limit of -600 falls under the
    // lower one.
    const struct {
        int id;
        const char* typed;
        const char* key;
        const char* kept;
    } cases[] = {
        {Dlg::IDC_MASTER_LENGTH, "400", "210841", "1000"},
        {Dlg::IDC_MASTER_LENGTH, "4294967296", "210839", "1000"},
        {Dlg::IDC_MASTER_LENGTH, "-1", "210839", "1000"},
        {Dlg::IDC_SLAVE_LOW, "-2147483649", "210840", "-500"},
        {Dlg::IDC_SLAVE_LOW, "500", "210843", "-500"},
        {Dlg::IDC_SLAVE_HIGH, "-600", "210843", "500"},
    };
    for (const auto& c : cases) {
        Dialogs().ExpectBox(platform::IDOK);
        Type(c.id, QString::fromLatin1(c.typed));
        // `value` gives an empty string when no box was recorded, so the comparison fails with a
        // message where `last` would need a filled list.
        EXPECT_EQ(Dialogs().Keys().value(Dialogs().Keys().size() - 1), QString::fromLatin1(c.key)) << c.typed;
        EXPECT_EQ(FieldText(c.id), QString::fromLatin1(c.kept)) << c.typed;
    }
    // A refused value does not count as a change.
    EXPECT_FALSE(dialog->IsModified());
    Type(Dlg::IDC_MASTER_LENGTH, u"4294967295"_qs);
    EXPECT_EQ(FieldText(Dlg::IDC_MASTER_LENGTH), u"4294967295"_qs);
    // The largest length is accepted, and the last point moves with it.
    EXPECT_EQ(Cell(3, Dlg::COL_MASTER), u"4294967295"_qs);
    EXPECT_EQ(dialog->Points()[2].dMaster, 4294967295.0);

    // Millimetres refuse the long table: pulses stay and the field takes the focus.
    Type(Dlg::IDC_MASTER_LENGTH, u"200000"_qs);
    // The count before the click shows that switching the unit raises exactly one box.
    const int boxes = int(Dialogs().Boxes().size());
    Dialogs().ExpectBox(platform::IDOK);
    QTest::mouseClick(Control<QRadioButton>(dialog.get(), Dlg::IDC_MILLIMETRES), Qt::LeftButton);
    ASSERT_EQ(int(Dialogs().Boxes().size()), boxes + 1);
    EXPECT_EQ(Dialogs().Keys().last(), u"210839"_qs);
    EXPECT_TRUE(Control<QRadioButton>(dialog.get(), Dlg::IDC_PULSES)->isChecked());
    EXPECT_FALSE(dialog->IsMillimetres());
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(dialog.get(), Dlg::IDC_MASTER_LENGTH));
}

TEST_F(CamElectronicDlgTest, SwitchingUnitsChangesTextsNotValues) {
    UseTable({Pt(0, 0), Pt(400.25, 100.5, 0, 1), Pt(1000, 0)});
    Open();
    EXPECT_EQ(Cell(2, Dlg::COL_MASTER), u"400"_qs);
    // Taken as a copy, since the samples are compared after the switch.
    const std::vector<CamEvalPoint> before = dialog->Samples();
    QTest::mouseClick(Control<QRadioButton>(dialog.get(), Dlg::IDC_MILLIMETRES), Qt::LeftButton);
    EXPECT_TRUE(dialog->IsMillimetres());
    // The new text comes from the shown "400", not from the stored 400.25, which the last check
    // finds unchanged.
    EXPECT_EQ(Cell(2, Dlg::COL_MASTER), u"400.00"_qs);
    EXPECT_EQ(FieldText(Dlg::IDC_MASTER_LENGTH), u"1000.00"_qs);
    EXPECT_TRUE(Control<QLabel>(dialog.get(), Dlg::IDC_MASTER_LABEL)->text().endsWith(u" (0 -- 100000)"_qs));
    ASSERT_EQ(dialog->Samples().size(), before.size());
    EXPECT_EQ(dialog->Samples()[7].dSlave, before[7].dSlave);
    EXPECT_DOUBLE_EQ(dialog->Points()[1].dMaster, 400.25);
}

TEST_F(CamElectronicDlgTest, ChartScalesAndDrags) {
    Open();
    // Both points of a new cam have slave 0, so speed and acceleration are zero throughout and the
    // panels fall back to fixed scales.
    EXPECT_EQ(dialog->PanelTop(1), 10);
    EXPECT_EQ(dialog->PanelBottom(1), -10);
    EXPECT_EQ(dialog->PanelTop(2), 40);
    UseTable({Pt(0, 0), Pt(300, 200, 0, 1), Pt(600, -100, 0, 8), Pt(1000, 0, 0, 1)});
    Open();
    const CamExtremes& e = dialog->Extremes();
    // The scale is symmetric around zero and leaves half the peak as a margin: a lowest speed of
    // -4 and a highest of 3 would give 6 and -6.
    EXPECT_DOUBLE_EQ(dialog->PanelTop(1), 1.5 * std::max(std::abs(e.speedMin.dValue), e.speedMax.dValue));
    EXPECT_DOUBLE_EQ(dialog->PanelBottom(2), -1.5 * std::max(std::abs(e.accelMin.dValue), e.accelMax.dValue));
    // The marker under the mouse: a position drag right past the neighbour stops one unit before it.
    const QPoint from = PositionMarker(1);
    QWidget* chart = dialog->ChartFrame();
    QTest::mousePress(chart, Qt::LeftButton, {}, from);
    // The next point is at master 600, so a drop at 900 ends at 599, while the slave still follows
    // the mouse.
    const QPoint to = PixelOf(900, 150);
    QTest::mouseMove(chart, to);
    QTest::mouseRelease(chart, Qt::LeftButton, {}, to);
    EXPECT_DOUBLE_EQ(dialog->Points()[1].dMaster, 599);
    EXPECT_NEAR(dialog->Points()[1].dSlave, 150, 3);
    // Speed markers drag the speed of a polynomial point.
    QTest::mousePress(chart, Qt::LeftButton, {}, SpeedMarker(3));
    // The x stays on the marker, so the drag changes only the height.
    const QPoint up(SpeedMarker(3).x(), int(dialog->ValueToPixel(1, dialog->PanelTop(1) / 2)));
    // No move is sent in between; the place of the release alone sets the new speed.
    QTest::mouseRelease(chart, Qt::LeftButton, {}, up);
    EXPECT_NEAR(dialog->Points()[3].dSlope, dialog->PanelTop(1) / 2, dialog->PanelTop(1) / 50);
    // The first point never moves in position.
    QTest::mousePress(chart, Qt::LeftButton, {}, PositionMarker(0));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, PixelOf(100, 100));
    EXPECT_EQ(dialog->Points()[0].dMaster, 0);
}

TEST_F(CamElectronicDlgTest, AStraightLineDrawsAFlatAccelerationAtZero) {
    // Points on y = x / 3 kept as whole pulses and two-decimal speeds: the quintics between them bend
    // only by the rounding, the same way or another after the table is stored again.
    for (const double last : {333.0, 334.0}) {
        // The last stretch averages 133 / 400 = 0.3325 or 134 / 400 = 0.335 while its end speeds
        // are stored as 0.33. The curve has to bend a little to fit both.
        UseTable({Pt(0, 0, 0.33), Pt(300, 100, 0.33, 1), Pt(600, 200, 0.33, 1), Pt(1000, last, 0.33, 1)});
        Open();
        EXPECT_TRUE(dialog->PanelFlat(2)) << last;
        EXPECT_EQ(dialog->PanelTop(2), 40) << "the default scale, not the noise's";
        // Master 450 lies in the middle of the segment from 300 to 600, away from the markers.
        const QPoint onZero(int(dialog->MasterToPixel(450)), int(std::lround(dialog->ValueToPixel(2, 0))));
        EXPECT_EQ(dialog->ChartFrame()->PixelAt(onZero), CCamChartPanels::kCurve) << "drawn on the zero line";
        EXPECT_FALSE(dialog->PanelFlat(1)) << "a speed of 0.33 is no rounding";
        // A look at the chart under a real display.
        if (const QString picture = qEnvironmentVariable("LADRION_CAM_FLAT_PICTURE"); !picture.isEmpty()) {
            // Runs only when the environment variable is set. Its path needs a %1 for the last
            // slave value, or the second round overwrites the first picture.
            dialog->resize(1180, 680);
            QCoreApplication::processEvents();
            EXPECT_TRUE(dialog->grab().save(picture.arg(last)));
        }
    }
    // A real curve keeps its own scale.
    UseTable({Pt(0, 0), Pt(500, 100, 0, 1), Pt(1000, 0, 0, 1)});
    Open();
    EXPECT_FALSE(dialog->PanelFlat(2));
    EXPECT_GT(dialog->PanelTop(2), 0);
    EXPECT_NE(dialog->PanelTop(2), 40);
}

// The sign is decided after rounding: -0.0000004 becomes zero at six decimals and loses its minus,
// while -0.001393 keeps it. No dialog is needed, so this is a plain test.
TEST(CamChartTextTest, APeakShowsItsOwnSignAndZeroHasNone) {
    EXPECT_EQ(CamFixedText(-0.0000004, 6), u"0.000000"_qs);
    EXPECT_EQ(CamFixedText(-0.001393, 6), u"-0.001393"_qs);
    EXPECT_EQ(CamFixedText(0.001393, 6), u"0.001393"_qs);
    EXPECT_EQ(CamFixedText(-0.004, 2), u"0.00"_qs);
    EXPECT_EQ(CamFixedText(-12, 0), u"-12"_qs);
}

TEST_F(CamElectronicDlgTest, APositionDragBetweenCloseNeighboursLeavesThePoint) {
    // One unit away from both neighbours would mean at least 501 and at most 500.5, so no master
    // is allowed and the drag is dropped whole, slave included. The slaves are far apart to keep
    // the three close markers from covering each other.
    UseTable({Pt(0, 0), Pt(500, -400, 0, 1), Pt(501, 0, 0, 1), Pt(501.5, 400, 0, 1), Pt(1000, 0, 0, 1)});
    Open();
    QWidget* chart = dialog->ChartFrame();
    QTest::mousePress(chart, Qt::LeftButton, {}, PositionMarker(2));
    QTest::mouseRelease(chart, Qt::LeftButton, {}, PixelOf(800, 200));
    EXPECT_EQ(dialog->Points()[2].dMaster, 501);
    EXPECT_EQ(dialog->Points()[2].dSlave, 0);
    EXPECT_FALSE(dialog->IsModified());
}

TEST_F(CamElectronicDlgTest, TheChartMenuAddsAndDeletesPoints) {
    UseTable({Pt(0, 0), Pt(500, 100, 0, 1), Pt(1000, 0, 0, 1)});
    Open();
    int chosen = 0;
    QStringList offered;
    const ContextMenuShower previous =
        SetContextMenuShower([&](QMenu& menu, const QPoint&, QWidget*) -> QAction* {
            offered.clear();
            QAction* pick = nullptr;
            for (QAction* action : menu.actions()) {
                offered << action->text() + (action->isEnabled() ? u"+"_qs : u"-"_qs);
                if (action->data().toInt() == chosen)
                    pick = action;
            }
            return pick;
        });
    QWidget* chart = dialog->ChartFrame();
    chosen = Dlg::ID_ADD_POINT;
    // A spot away from the markers offers adding only; over the marker of an inner point, further
    // down, it is deleting only.
    QTest::mouseClick(chart, Qt::RightButton, {}, PixelOf(250, 50));
    EXPECT_EQ(offered, (QStringList{Text("200233") + u"+"_qs, Text("200234") + u"-"_qs}));
    ASSERT_EQ(dialog->Points().size(), 4u);
    EXPECT_NEAR(dialog->Points()[1].dMaster, 250, 2);
    // The new point splits a segment of shape 1 and becomes a quintic, where the grid's insert
    // into a line gave a line.
    EXPECT_EQ(dialog->Points()[1].byShape, CamShapeQuintic);
    EXPECT_EQ(Cell(2, Dlg::COL_SHAPE), Text("210838").split(u'|')[1]);
    chosen = Dlg::ID_DELETE_POINT;
    // The point at 500 has moved to index 2 because the new one at 250 went in before it.
    QTest::mouseClick(chart, Qt::RightButton, {}, PositionMarker(2));
    EXPECT_EQ(offered, (QStringList{Text("200233") + u"-"_qs, Text("200234") + u"+"_qs}));
    ASSERT_EQ(dialog->Points().size(), 3u);
    EXPECT_EQ(dialog->Points()[2].dMaster, 1000);
    // The last point offers only the add command.
    offered.clear();
    QTest::mouseClick(chart, Qt::RightButton, {}, PositionMarker(2));
    EXPECT_EQ(offered.value(1), Text("200234") + u"-"_qs);
    // The replacement refers to local variables, so it must not outlive the test.
    SetContextMenuShower(previous);
}

TEST_F(CamElectronicDlgTest, OkWritesTheRecordAndCancelAsksAfterChanges) {
    Open();
    // Cleared first, so that the flag found set at the end comes from saving the cam.
    theApp.GetProjCenter()->SetModified(false);
    ClickCell(&Grid(), 2, Dlg::COL_INSERT);
    EditCellText(Grid(), 2, Dlg::COL_SLAVE, u"120"_qs);
    // Cancel on the question keeps the dialog open with its edits, so the same dialog can be asked
    // again. No then closes it and leaves the record with its two points.
    Dialogs().ExpectBox(platform::IDCANCEL);
    Press(dialog.get(), Dlg::IDCANCEL);
    EXPECT_TRUE(dialog->isVisible());
    Dialogs().ExpectBox(platform::IDNO);
    Press(dialog.get(), Dlg::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(cam.general.lines.size(), 2u);
    EXPECT_EQ(Dialogs().Keys(), (QStringList{u"210994"_qs, u"210994"_qs}));

    Open();
    ClickCell(&Grid(), 2, Dlg::COL_INSERT);
    EditCellText(Grid(), 2, Dlg::COL_SLAVE, u"120"_qs);
    QTest::mouseClick(Control<QRadioButton>(dialog.get(), Dlg::IDC_MILLIMETRES), Qt::LeftButton);
    // Yes saves before closing: the inserted point has master 500, halfway along the length of
    // 1000, and the typed slave 120.
    Dialogs().ExpectBox(platform::IDYES);
    Press(dialog.get(), Dlg::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(cam.general.lines.size(), 3u);
    EXPECT_EQ(cam.general.lines[1].dMaster, 500);
    EXPECT_EQ(cam.general.lines[1].dSlave, 120);
    // The millimetre unit is kept as this bit of the record.
    EXPECT_EQ(cam.byValue & 0x08, 0x08);
    EXPECT_TRUE(theApp.GetProjCenter()->IsModified());
}

TEST_F(CamElectronicDlgTest, TheReadOnlyEditorNeverWritesOrAsks) {
    Open(false);
    // The casts give the list one element type.
    for (int id : {int(Dlg::IDOK), int(Dlg::IDC_IMPORT), int(Dlg::IDC_PUSH_RODS)})
        EXPECT_FALSE(Control<QPushButton>(dialog.get(), id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QPushButton>(dialog.get(), Dlg::IDC_EXPORT)->isEnabled());
    ClickCell(&Grid(), 2, Dlg::COL_INSERT);
    // The insert still works on the dialog's own copy. What read-only prevents is saving it, so
    // closing asks nothing and the record keeps two points.
    EXPECT_EQ(Grid().Rows(), 4);
    Press(dialog.get(), Dlg::IDCANCEL);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Dialogs().Boxes().empty());
    EXPECT_EQ(cam.general.lines.size(), 2u);
}

TEST_F(CamElectronicDlgTest, ExportWritesTheExampleRowsAndImportReadsThemBack) {
    Open();
    const QString ansi = Folder().Root() + u"/ansi.csv"_qs;
    const QString utf8 = Folder().Root() + u"/utf8.csv"_qs;
    // The chosen filter decides the encoding: the first writes without a byte order mark, the
    // second writes UTF-8 with one.
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, ansi, {}, CsvFileFilters()[0].first});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Dlg::IDC_EXPORT);
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, utf8, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Dlg::IDC_EXPORT);
    QFile file(ansi);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(),
              QByteArray("Unit:,pulse\r\nMain Axis Length:,1000\r\nSlave Axis Range:,-500,500\r\n"
                         "Master Pos,Slave Pos,Speed,Shape\r\n0,0,0.00,NA\r\n1000,0,0.00,Line\r\n"));
    QFile bom(utf8);
    ASSERT_TRUE(bom.open(QIODevice::ReadOnly));
    EXPECT_TRUE(bom.readAll().startsWith("\xEF\xBB\xBF"));

    // A curved millimetre table goes out and comes back at the shown precision; the ratio as 0.
    UseTable({Pt(0, 0), Pt(250.126, 40.5, 0, 1), Pt(500, 10, 0, 11), Pt(1000, 0, 0, 2)});
    // The file has no column for the ratio, so 0.5 is lost on the way and reads back as 0.
    cam.general.lines[2].dRatio = 0.5;
    cam.byValue = 0x08;
    Open();
    const QString round = Folder().Root() + u"/round.csv"_qs;
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, round, {}, CsvFileFilters()[1].first});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Dlg::IDC_EXPORT);
    // A fresh record, so that whatever the import shows can come only from the file.
    cam = CCamSetting();
    Open();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, round, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Dlg::IDC_IMPORT);
    EXPECT_EQ(Dialogs().Keys().last(), u"3996605"_qs) << "it names the table, not variables";
    EXPECT_TRUE(dialog->IsMillimetres());
    ASSERT_EQ(dialog->Points().size(), 4u);
    // 250.126 was written with two decimals, as the grid shows it.
    EXPECT_DOUBLE_EQ(dialog->Points()[1].dMaster, 250.13);
    EXPECT_EQ(dialog->Points()[2].byShape, CamShapeConstantJerk);
    EXPECT_EQ(dialog->Points()[2].dRatio, 0);
    EXPECT_EQ(dialog->Points()[3].byShape, CamShapeCubic);
    EXPECT_EQ(FieldText(Dlg::IDC_MASTER_LENGTH), u"1000.00"_qs);
    EXPECT_TRUE(dialog->IsModified());
}

TEST_F(CamElectronicDlgTest, AFileThatIsNoCamTableLeavesTheEditorAsItWas) {
    UseTable({Pt(0, 0), Pt(300, 50, 0, 1), Pt(1000, 0)});
    Open();
    // The record still holds 50 here, so 77 in the cell shows that a failed import neither changed
    // the table nor loaded the record again.
    EditCellText(Grid(), 2, Dlg::COL_SLAVE, u"77"_qs); // an unsaved edit
    const QString head =
        u"Unit:,pulse\nMain Axis Length:,1000\nSlave Axis Range:,-500,500\nMaster Pos,Slave Pos,Speed,Shape\n"_qs;
    // Each body breaks one rule and is otherwise well formed. The first has four head lines and a
    // single point, one short of the two a table needs.
    const struct {
        const char* name;
        QString body;
    } files[] = {
        {"five rows", head + u"0,0,0.00,NA\n"_qs},
        {"short row", head + u"0,0,0.00,NA\n1000,0,0.00\n"_qs},
        {"unit MM",
         u"Unit:,MM\nMain Axis Length:,1000\nSlave Axis Range:,-500,500\nMaster Pos,Slave Pos,Speed,Shape\n0,0,0.00,NA\n1000,0,0.00,Line\n"_qs},
        {"falling", head + u"0,0,0.00,NA\n600,0,0.00,Line\n500,0,0.00,Line\n1000,0,0.00,Line\n"_qs},
        {"last not the length", head + u"0,0,0.00,NA\n900,0,0.00,Line\n"_qs},
        {"zero length",
         u"Unit:,pulse\nMain Axis Length:,0\nSlave Axis Range:,-500,500\nMaster Pos,Slave Pos,Speed,Shape\n0,0,0.00,NA\n0,0,0.00,Line\n"_qs},
        {"slave range",
         u"Unit:,pulse\nMain Axis Length:,1000\nSlave Axis Range:,500,-500\nMaster Pos,Slave Pos,Speed,Shape\n0,0,0.00,NA\n1000,0,0.00,Line\n"_qs},
        {"not a number", head + u"0,0,0.00,NA\n1000,x,0.00,Line\n"_qs},
    };
    for (const auto& f : files) {
        const QString path = Folder().Root() + u"/bad.csv"_qs;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(f.body.toUtf8());
        // Closed before the import, so that the whole text is on disk when the dialog reads it.
        file.close();
        Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
        Dialogs().ExpectBox(platform::IDOK);
        Press(dialog.get(), Dlg::IDC_IMPORT);
        EXPECT_EQ(Dialogs().Keys().last(), u"211024"_qs) << f.name;
        EXPECT_EQ(Cell(2, Dlg::COL_SLAVE), u"77"_qs) << f.name;
        EXPECT_EQ(dialog->Points().size(), 3u) << f.name;
    }
    // Row ends of a spreadsheet (CR LF) read like line feeds; Curve4 and Curve12 are the quintic.
    const QString path = Folder().Root() + u"/crlf.csv"_qs;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A shape name that is not known, such as "Other", is read as a line; it does not make the
    // file fail.
    file.write(
        QString(
            head +
            u"0,0,0.00,NA\n200,5,0.00,Curve4\n300,5,0.00,Curve12\n400,5,0.00,Other\n1000,0,0.00,Curve7\n"_qs)
            .replace(u"\n"_qs, u"\r\n"_qs)
            .toUtf8());
    file.close();
    Dialogs().ExpectPrompt(platform::PromptAnswer{true, path, {}, {}});
    Dialogs().ExpectBox(platform::IDOK);
    Press(dialog.get(), Dlg::IDC_IMPORT);
    ASSERT_EQ(dialog->Points().size(), 5u);
    EXPECT_EQ(dialog->Points()[1].byShape, CamShapeQuintic);
    EXPECT_EQ(dialog->Points()[2].byShape, CamShapeQuintic);
    EXPECT_EQ(dialog->Points()[3].byShape, CamShapeLine);
    EXPECT_EQ(dialog->Points()[4].byShape, CamShapeConstantAccel);
}

TEST_F(CamElectronicDlgTest, TheTipTheSidePanelAndThePushRods) {
    UseTable({Pt(0, 0), Pt(400, 200, 0, 1), Pt(1000, 0)});
    Open();
    // Over a marker the tip names its point; over the curve the law's value there.
    QWidget* chart = dialog->ChartFrame();
    // A move with no button held, as the pointer passes over the chart.
    auto hover = [chart](const QPoint& at) {
        // Sent straight to the chart with no button, so it cannot be taken for a drag. The event
        // is handled before `sendEvent` returns, and the tip can be read at once.
        QMouseEvent move(QEvent::MouseMove, at, chart->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(chart, &move);
    };
    hover(PositionMarker(1));
    EXPECT_EQ(dialog->TipText(), u"X=400 \r\nY=200"_qs);
    const double x = 200;
    // Master 200 lies in segment 1, which runs from 0 to 400. Asking the dialog for the slave
    // there puts the pointer on the drawn curve.
    const double y = dialog->EvaluateSegment(1, x).dSlave;
    hover(PixelOf(x, y));
    EXPECT_TRUE(dialog->TipText().startsWith(u"X="_qs));
    EXPECT_NE(dialog->TipText(), u"X=400 \r\nY=200"_qs);

    auto* side = Control<QPushButton>(dialog.get(), Dlg::IDC_SIDE);
    const int chartWidth = chart->width();
    side->click();
    // The layout has to settle before the chart's new width can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(side->text(), u">"_qs);
    EXPECT_FALSE(dialog->Grid()->isVisible());
    EXPECT_GT(chart->width(), chartWidth);
    side->click();
    EXPECT_TRUE(dialog->Grid()->isVisible());
    EXPECT_EQ(side->text(), u"<"_qs);

    // The push rods of this cam, in its unit and length.
    bool opened = false;
    // Registered before the press, because the press does not return until the modal dialog
    // closes. The callback therefore has to close it.
    AnswerNextModal([&](QWidget* modal) {
        opened = true;
        EXPECT_EQ(Control<QLineEdit>(modal, 1624)->text(), u"1000"_qs);
        EXPECT_TRUE(Control<QRadioButton>(modal, 1623)->isChecked());
        Press(modal, CScrollDialog::IDCANCEL);
    });
    Press(dialog.get(), Dlg::IDC_PUSH_RODS);
    // Without this, a dialog that never opened would skip the checks in the callback and the test
    // would still pass.
    EXPECT_TRUE(opened);
}

} // namespace

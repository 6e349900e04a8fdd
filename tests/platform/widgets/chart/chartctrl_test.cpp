/*
 * Drives a whole chart widget with simulated mouse input and judges it by rendered pixels, axis
 * ranges, series state and callback counts. A test attaches its axes first, because the plot
 * rectangle and all value-to-pixel conversions depend on them. Mouse tests then show and draw the
 * chart, so that the press positions derived from Plot() match the layout on screen. Render() asks
 * for a whole drawing before it takes the image, while a bare grab() shows the picture as it
 * stands; the refresh tests rest on that difference.
 */
#include "chartfixture.h"

#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartmouselistener.h"

#include <QDir>
#include <QTemporaryDir>

#include <vector>

namespace {

constexpr QRgb kGreen = qRgb(0, 200, 0);

// gtest builds a new object for every test, so the chart, the axes and the temporary directory
// carry nothing over from one test to the next.
class ChartCtrlTest : public ChartFixture {
protected:
    // Deletes the directory and the images in it when the test object goes away.
    QTemporaryDir dir;

    // The level is kept in m_dOffset, the same field a marker drag changes, so a test can read the
    // result of a drag from the returned series. No test deletes that pointer.
    CChartLineSerie* MarkedSerie(double level) {
        CChartLineSerie* serie = chart->CreateLineSerie();
        serie->SetColor(QColor(kGreen));
        serie->m_bLevelMarker = true;
        serie->m_dOffset = level;
        return serie;
    }

    // The marker's row as the chart computes it.
    int MarkerRow(double level) const {
        const double minimum = axisY->GetMinValue(), maximum = axisY->GetMaxValue();
        // The maximum lies on the top row. On an axis from -10000 to 10000, level 2500 is 7500 /
        // 20000 = 0.375 of the height below it. The fraction of a pixel is cut off, not rounded,
        // and the two limits must differ.
        return int(Plot().top + (maximum - level) * (Plot().bottom - Plot().top) / (maximum - minimum));
    }

    // Takes fractions of the plot counted from its top left corner, so a larger fy means a lower
    // value on the left axis.
    QPoint PlotPoint(double fx, double fy) const {
        return QPoint(Plot().left + int(fx * Plot().Width()), Plot().top + int(fy * Plot().Height()));
    }
};

TEST_F(ChartCtrlTest, LevelMarkerIsDrawnAtTheSeriesLevelLeftOfThePlot) {
    UseStepAxes();
    MarkedSerie(2500);
    const QImage image = Render();
    // Read after the drawing, so that the rectangle is the one the pixels were laid out with.
    const int left = Plot().left, row = MarkerRow(2500);
    EXPECT_EQ(image.pixel(left - 11, row), kGreen);
    EXPECT_EQ(image.pixel(left - 25, row), qRgb(240, 240, 240));
    EXPECT_EQ(image.pixel(left - 5, row - 8), kBack) << "outside the polygon";
    // The channel number is drawn in white inside the polygon.
    bool white = false;
    // Searches the whole marker area for one white pixel, because the exact shape of the digit
    // depends on the font.
    for (int x = left - 24; x < left - 5; ++x)
        for (int y = row - 9; y <= row + 9; ++y)
            white = white || image.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white);
}

TEST_F(ChartCtrlTest, LevelOutsideTheLeftAxisHasNoMarkerAndCannotBePicked) {
    UseStepAxes();
    // Twice the axis maximum: the computed row would be half a plot height above the plot.
    MarkedSerie(20000);
    const QImage image = Render();
    for (int y = Plot().top; y < Plot().bottom; ++y)
        ASSERT_NE(image.pixel(Plot().left - 11, y), kGreen) << y;
    // -1 means that no marker was hit. The probe is at the top of the plot, where a marker pinned
    // to the limit would sit.
    EXPECT_EQ(chart->HitTestLevelMarker(QPoint(Plot().left - 12, Plot().top)), -1);
}

TEST_F(ChartCtrlTest, DraggedMarkerPinsAtTheAxisLimitsAndTellsTheOwnerEachStep) {
    UseStepAxes();
    CChartLineSerie* serie = MarkedSerie(0);
    int viewChanged = 0;
    // The context is a plain integer as wide as a pointer. CountCall turns it back into the
    // counter's address, so the counter has to exist whenever the chart may call.
    chart->SetCallbackContext(reinterpret_cast<quintptr>(&viewChanged));
    chart->SetViewChangedCallback(CountCall);
    Show();
    Render();
    const QPoint grip(Plot().left - 12, MarkerRow(0));
    // The hit test answers with the series id as a signed number, which leaves -1 free for a miss.
    ASSERT_EQ(chart->HitTestLevelMarker(grip), int(serie->GetSerieId()));

    Press(Qt::LeftButton, grip);
    // 40 pixels above the plot stands for a value over 10000, so the level must stop at the limit
    // instead of following the mouse.
    Move(QPoint(grip.x(), Plot().top - 40));
    EXPECT_DOUBLE_EQ(serie->m_dOffset, 10000);
    Move(QPoint(grip.x(), Plot().bottom + 40));
    EXPECT_DOUBLE_EQ(serie->m_dOffset, -10000);
    Release(Qt::LeftButton, QPoint(grip.x(), Plot().bottom + 40));
    // One call for each of the two moves; the release at the last position adds none.
    EXPECT_EQ(viewChanged, 2);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -10000) << "a marker drag does not pan";
}

TEST_F(ChartCtrlTest, TwoZoomsAndTwoUndosGiveBackTheFirstRangeAndAThirdResets) {
    UseStepAxes();
    // 75 units are asked for and 80 are given, ten steps of 8.
    axisX->SetMinMax(20, 95); // 20 to 100 in steps of 8
    axisY->SetMinMax(-500, 500);
    int viewChanged = 0;
    chart->SetCallbackContext(reinterpret_cast<quintptr>(&viewChanged));
    chart->SetViewChangedCallback(CountCall);
    Show();
    Render();

    // A right drag down and to the right zooms in. Across the plot it covers 20 + 0.2 * 80 = 36 to
    // 20 + 0.7 * 80 = 76. The checks are inequalities because the axis may widen a range to whole
    // steps.
    Drag(Qt::RightButton, PlotPoint(0.2, 0.2), PlotPoint(0.7, 0.6));
    const double zoomedMin = axisX->GetMinValue(), zoomedMax = axisX->GetMaxValue();
    EXPECT_GT(zoomedMin, 20);
    EXPECT_LT(axisY->GetMaxValue() - axisY->GetMinValue(), 1000);
    Drag(Qt::RightButton, PlotPoint(0.3, 0.3), PlotPoint(0.6, 0.5));
    EXPECT_EQ(axisX->GetZoomDepth(), 2u);

    // The end lies above and to the left of the start; this direction undoes a zoom instead of
    // making one.
    const QPoint undoFrom = PlotPoint(0.6, 0.6), undoTo = PlotPoint(0.4, 0.4);
    Drag(Qt::RightButton, undoFrom, undoTo);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), zoomedMin);
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), zoomedMax);
    Drag(Qt::RightButton, undoFrom, undoTo);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 20);
    // The undo brings back the widened limit 100, not the 95 that was passed to SetMinMax.
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 100);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -500);
    EXPECT_DOUBLE_EQ(axisY->GetMaxValue(), 500);

    // With no saved range left, the same gesture goes to the axes' full ranges, not to the 20 to
    // 100 and -500 to 500 set at the start.
    Drag(Qt::RightButton, undoFrom, undoTo);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0);
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 100);
    EXPECT_DOUBLE_EQ(axisX->GetTickStep(), 10);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -10000);
    EXPECT_DOUBLE_EQ(axisY->GetMaxValue(), 10000);
    // Two zooms, two undos and the reset count once each, although both axes change every time.
    EXPECT_EQ(viewChanged, 5);
}

TEST_F(ChartCtrlTest, ZeroWidthOrHeightZoomRectangleOnlyRepaints) {
    UseStepAxes();
    int viewChanged = 0;
    chart->SetCallbackContext(reinterpret_cast<quintptr>(&viewChanged));
    chart->SetViewChangedCallback(CountCall);
    Show();
    Render();
    // The first rectangle has no width and the second no height. Either would give one axis an
    // empty range, so the other axis must stay as it is too, even though the rectangle has an
    // extent there.
    Drag(Qt::RightButton, PlotPoint(0.2, 0.2), PlotPoint(0.2, 0.6));
    Drag(Qt::RightButton, PlotPoint(0.2, 0.2), PlotPoint(0.6, 0.2));
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 100);
    EXPECT_DOUBLE_EQ(axisY->GetMaxValue(), 10000);
    EXPECT_EQ(axisX->GetZoomDepth(), 0u);
    EXPECT_EQ(viewChanged, 0);
}

TEST_F(ChartCtrlTest, RefusedBottomPanStillPansTheValueAxisAndKeepsItsAnchor) {
    UseStepAxes();
    axisX->SetMinMax(5, 15); // one unit is a tenth of the plot width
    Show();
    Render();
    const int unit = Plot().Width() / 10;
    const QPoint start = PlotPoint(0.5, 0.5);

    Press(Qt::LeftButton, start);
    // The bottom axis moves by whole units only, while 20 pixels downwards are enough to raise the
    // value axis.
    Move(start + QPoint(unit / 3, 20));
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 5) << "less than a unit is refused";
    EXPECT_GT(axisY->GetMinValue(), -10000) << "the value axis pans";
    Move(start + QPoint(2 * unit / 3, 20));
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 5);
    // This is 1.25 units from the press but only about 0.58 from the previous move. The axis can
    // only shift if the refused moves left its anchor at the press; 1.25 then counts as one unit,
    // and 5 becomes 4.
    Move(start + QPoint(unit + unit / 4, 20));
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 4) << "the movement accumulated to a whole unit";
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 14);

    // Eight more units would take the minimum from 4 to -4. It stops at 0 and the maximum follows
    // to 10, so the range is not squeezed.
    Move(start + QPoint(unit + unit / 4 + 8 * unit, 20));
    Release(Qt::LeftButton, start + QPoint(9 * unit, 20));
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0) << "panning stops at 0";
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 10) << "with the width kept";
}

TEST_F(ChartCtrlTest, LeftPressOutsideThePlotNeitherPansNorSelects) {
    UseStepAxes();
    CChartLineSerie* serie = MarkedSerie(0);
    Show();
    Render();
    const QPoint outside(Plot().left + 20, Plot().bottom + 5);
    Press(Qt::LeftButton, outside);
    // The mouse enters the plot during the drag, so it is the place of the press that decides
    // whether anything pans.
    Move(outside + QPoint(60, -60));
    Release(Qt::LeftButton, outside + QPoint(60, -60));
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -10000);
    EXPECT_DOUBLE_EQ(serie->m_dOffset, 0);
}

TEST_F(ChartCtrlTest, CursorTakesThePressBeforePanning) {
    UseStepAxes();
    // The axis passed in decides the direction the line moves in. The cursor is handed to the
    // chart and not deleted here.
    auto* cursor = new CChartCustomLineCursor(chart.get(), axisX);
    chart->AttachCustomCursor(cursor);
    Show();
    Render();
    cursor->SetValue(50);
    const QPoint grip(cursor->GetPosition(), Plot().top + 40);
    Press(Qt::LeftButton, grip);
    Move(grip + QPoint(30, 30));
    Release(Qt::LeftButton, grip + QPoint(30, 30));
    // There is no series to snap to, so the line follows the mouse by exactly 30 pixels. The
    // unchanged axis minimums below show that the press did not start a pan as well.
    EXPECT_EQ(cursor->GetPosition(), grip.x() + 30);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -10000);
}

TEST_F(ChartCtrlTest, DisabledRefreshDrawsOnlyWhenTheLastEnableComes) {
    UseStepAxes();
    Show();
    // A pixel near the corner shows the background, so its colour tells whether the whole chart
    // has been drawn since the last colour change.
    const QPoint probe(5, 5);
    EXPECT_EQ(Render().pixel(probe), kBack);

    // Holds add up: two calls with false need two with true before the refresh asked for in
    // between is carried out.
    chart->EnableRefresh(false);
    chart->EnableRefresh(false);
    chart->SetBackColor(QColor(0, 0, 255));
    chart->RefreshCtrl();
    chart->EnableRefresh(true);
    // Render() would ask for a refresh itself and hide what is being tested, so the picture is
    // grabbed directly.
    EXPECT_EQ(chart->grab().toImage().pixel(probe), kBack) << "still held once";
    chart->EnableRefresh(true);
    EXPECT_EQ(chart->grab().toImage().pixel(probe), qRgb(0, 0, 255)) << "drawn by the second enable";

    // The pending refresh was spent: nothing more is drawn by a further pair.
    chart->SetBackColor(QColor(255, 0, 0));
    // Setting the colour does not ask for a drawing, and no RefreshCtrl comes inside this pair, so
    // the picture stays blue.
    chart->EnableRefresh(false);
    chart->EnableRefresh(true);
    EXPECT_EQ(chart->grab().toImage().pixel(probe), qRgb(0, 0, 255));
}

// Points added while refreshing is off are drawn onto the picture when it comes back on; only a change of
// more than points draws the whole chart.
TEST_F(ChartCtrlTest, PointsAddedWhileHeldAreDrawnWithoutAWholeRefresh) {
    UseStepAxes();
    CChartLineSerie* serie = chart->CreateLineSerie();
    serie->SetColor(QColor(kGreen));
    serie->SetWidth(3);
    serie->AddPoint(0, 0);
    Show();
    const QPoint probe(5, 5);
    chart->EnableRefresh(false);
    chart->SetBackColor(QColor(0, 0, 255)); // stored only: a whole refresh would show it
    // Joins the first point at 0, 0 to the upper right corner of the ranges, so the new segment
    // passes through half of both maximums.
    serie->AddPoint(axisX->GetMaxValue(), axisY->GetMaxValue());
    chart->EnableRefresh(true);
    const QImage drawn = chart->grab().toImage();
    EXPECT_EQ(drawn.pixel(probe), kBack);
    const QPoint middle = serie->ValueToScreen(axisX->GetMaxValue() / 2, axisY->GetMaxValue() / 2);
    bool green = false;
    // Looks two pixels around the middle, since rounding may shift the line slightly.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy)
            green = green || drawn.pixel(middle + QPoint(dx, dy)) == kGreen;
    EXPECT_TRUE(green) << "the new segment";

    chart->EnableRefresh(false);
    serie->AddPoint(axisX->GetMaxValue(), 0);
    // This time a whole refresh is asked for during the hold, so releasing it must bring out the
    // blue background.
    chart->RefreshCtrl();
    chart->EnableRefresh(true);
    EXPECT_EQ(chart->grab().toImage().pixel(probe), qRgb(0, 0, 255));
}

// The bottom axis's last label, centred on the plot's right edge, is drawn whole and clear of the chart's
// inset, where its raised edge or a surrounding frame goes.
TEST_F(ChartCtrlTest, TheLastBottomLabelStaysClearOfTheRightEdge) {
    UseStandardAxes(0, 10000, -10, 10);
    const QRgb white = qRgb(255, 255, 255);
    // White text on the black background lets the label be found by colour alone.
    chart->GetBottomAxis()->SetTextColor(QColor(white));
    const QImage image = Render();
    const int below = Plot().bottom + 2;
    int rightmost = -1;
    for (int y = below; y < image.height(); ++y)
        for (int x = Plot().right; x < image.width(); ++x)
            if (image.pixel(x, y) == white)
                rightmost = std::max(rightmost, x);
    // Needed before the next check: with no label found, rightmost would still be -1 and pass as
    // being inside the inset.
    ASSERT_GT(rightmost, Plot().right) << "the label reaches past the plot's edge";
    EXPECT_LT(rightmost, image.width() - 3) << "inside the three-pixel inset";
}

// In a chart too narrow for all its labels, the bottom axis leaves some out rather than print them into
// each other: every run of label columns is one label, apart from the next.
TEST_F(ChartCtrlTest, BottomLabelsOfANarrowChartStayApart) {
    // Made narrow before the axes are created, so that the labels are chosen for this width.
    chart->resize(220, 200);
    UseStandardAxes(0, 10000, -10, 10);
    const QRgb white = qRgb(255, 255, 255);
    chart->GetBottomAxis()->SetTextColor(QColor(white));
    const QImage image = Render();
    // The longest label in the range, so a run wider than this must hold more than one label.
    const int widest = chart->fontMetrics().horizontalAdvance(u"10000"_qs);
    QList<int> runs; // widths of the runs of columns with label pixels, a gap of three columns apart
    // With last at -10, the first column with ink is more than three away even at x = 0, so it
    // opens a run. A start of -1 means that no run is open yet.
    int start = -1, last = -10;
    for (int x = 0; x < image.width(); ++x) {
        bool ink = false;
        for (int y = Plot().bottom + 2; y < image.height() && !ink; ++y)
            ink = image.pixel(x, y) == white;
        if (!ink)
            continue;
        // Ink at 10 and then 13 stays one run; at 10 and then 14, with three empty columns
        // between, a new one begins. The gap between two digits must not split a label.
        if (x - last > 3) {
            if (start >= 0)
                runs << last - start + 1;
            start = x;
        }
        last = x;
    }
    // The last run has no later ink to close it inside the loop.
    if (start >= 0)
        runs << last - start + 1;
    ASSERT_GE(runs.size(), 2);
    for (const int run : runs)
        EXPECT_LE(run, widest + 1) << "two labels run into each other";
}

TEST_F(ChartCtrlTest, GraticuleDashesAreThreePixelsEverySixAtTenthsOfThePlot) {
    UseStepAxes();
    chart->SetGraticuleVisible(true);
    const QImage image = Render();
    const CChartRect& plot = Plot();
    const QRgb grey = qRgb(128, 128, 128);
    std::vector<int> rows, columns;
    for (int i = 1; i <= 9; ++i) {
        // Cut to whole pixels: in a plot 245 high the first line is at 24.5, so on row 24. The
        // same rule gives the columns.
        rows.push_back(int(plot.top + i * (plot.bottom - plot.top) * 0.1));
        columns.push_back(int(plot.left + i * (plot.right - plot.left) * 0.1));
    }
    const auto isOn = [](const std::vector<int>& lines, int at) {
        return std::find(lines.begin(), lines.end(), at) != lines.end();
    };
    for (int row : rows)
        for (int x = plot.left + 1; x < plot.right - 1; ++x) {
            // Where two lines cross, the other one may colour a pixel that lies in this line's
            // gap.
            if (isOn(columns, x))
                continue;
            // Counted from the left edge: offsets 1 and 2 are grey, 3 to 5 empty, 6 to 8 grey
            // again.
            const bool dash = (x - plot.left) % 6 < 3;
            ASSERT_EQ(image.pixel(x, row) == grey, dash) << "row " << row << " x " << x;
        }
    for (int column : columns)
        for (int y = plot.bottom - 1; y > plot.top + 1; --y) {
            if (isOn(rows, y))
                continue;
            // Columns count their dashes from the bottom upwards, so the pattern hangs on the
            // lower edge.
            const bool dash = (plot.bottom - y) % 6 < 3;
            ASSERT_EQ(image.pixel(column, y) == grey, dash) << "column " << column << " y " << y;
        }
}

// Keeps the events in order of arrival, in one list for the plot and one for the axes, so a test
// can check both the area and the sequence.
class RecordingListener : public CChartMouseListener {
public:
    void OnMouseEventPlotArea(MouseEvent mouseEvent, const QPoint&) override { plot.push_back(mouseEvent); }
    void OnMouseEventAxis(MouseEvent mouseEvent, const QPoint&, CChartAxis* axis) override {
        axes.emplace_back(mouseEvent, axis);
    }
    std::vector<MouseEvent> plot;
    std::vector<std::pair<MouseEvent, CChartAxis*>> axes;
};

TEST_F(ChartCtrlTest, MouseListenerHearsEventsByArea) {
    UseStepAxes();
    RecordingListener listener;
    chart->SetMouseListener(&listener);
    chart->SetPanEnabled(false);
    chart->SetZoomEnabled(false);
    Show();
    Render();
    const QPoint inside = PlotPoint(0.5, 0.5);
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, inside);
    QTest::mouseClick(chart.get(), Qt::RightButton, {}, inside);
    QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, inside);
    using L = CChartMouseListener;
    // The double click adds a single entry, with no separate press or release.
    EXPECT_EQ(listener.plot, (std::vector<L::MouseEvent>{L::LButtonDown, L::LButtonUp, L::RButtonDown,
                                                         L::RButtonUp, L::LButtonDoubleClick}));
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, QPoint(Plot().left + 30, Plot().bottom + 5));
    // A press and a release, both reported with the axis below the plot.
    ASSERT_EQ(listener.axes.size(), 2u);
    EXPECT_EQ(listener.axes[0].second, axisX);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0) << "panning is off";
}

TEST_F(ChartCtrlTest, PlotDoubleClickRunsTheCallbackOnlyInsideThePlot) {
    UseStepAxes();
    int clicks = 0;
    chart->SetCallbackContext(reinterpret_cast<quintptr>(&clicks));
    chart->SetPlotDblClickCallback(CountCall);
    Show();
    Render();
    QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, PlotPoint(0.5, 0.5));
    // In the margin left of the plot, so the count stays at one.
    QTest::mouseDClick(chart.get(), Qt::LeftButton, {}, QPoint(Plot().left - 40, Plot().top + 10));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ChartCtrlTest, SeriesTakeConsecutiveIdsAndPaletteColours) {
    UseStepAxes();
    CChartLineSerie* first = chart->CreateLineSerie();
    CChartLineSerie* second = chart->CreateLineSerie();
    EXPECT_EQ(second->GetSerieId(), first->GetSerieId() + 1);
    EXPECT_EQ(first->GetColor(), QColor(255, 0, 0));
    EXPECT_EQ(second->GetColor(), QColor(0, 150, 0));
    EXPECT_EQ(chart->GetSerie(first->GetSerieId()), first);
    // The id is copied first, so that the removed series need not be touched again.
    const unsigned firstId = first->GetSerieId();
    chart->RemoveSerie(firstId);
    EXPECT_EQ(chart->GetSerie(firstId), nullptr);
    chart->RemoveAllSeries();
    EXPECT_EQ(chart->GetSeriesCount(), 0u);
}

TEST_F(ChartCtrlTest, SavedImageIsWhatTheChartShows) {
    UseStepAxes();
    MarkedSerie(0);
    const QString path = QDir(dir.path()).filePath(QStringLiteral("chart.png"));
    ASSERT_TRUE(chart->SaveAsImage(path));
    // Images of different formats do not compare equal, so the loaded file is brought to the
    // format Render() returns.
    EXPECT_EQ(QImage(path).convertToFormat(QImage::Format_RGB32), Render());
    // The subdirectory does not exist; saving reports failure and does not create it.
    EXPECT_FALSE(chart->SaveAsImage(QDir(dir.path()).filePath(QStringLiteral("missing/chart.png"))));
}

TEST_F(ChartCtrlTest, ReplacedAxisTakesOverItsSeries) {
    UseStandardAxes(0, 10, 0, 10);
    CChartLineSerie* serie = chart->CreateLineSerie();
    const double x[] = {0, 10}, y[] = {5, 5};
    serie->AddPoints(x, y, 2);
    UseStepAxes();
    EXPECT_EQ(serie->GetHorizontalAxis(), axisX);
    EXPECT_EQ(serie->GetVerticalAxis(), axisY);
    // Drawing uses the axes the series now refers to, so a reference left to a replaced axis would
    // show up here.
    Render();
}

} // namespace

/*
 * Checks what a points series draws and how it reports mouse presses. Each test fixes the axes
 * first, because ScreenX and ScreenY turn axis values into the pixels that are read or clicked.
 * The drawing test renders to an image and compares colours; the mouse test shows and renders the
 * chart, clicks it, and reads what Picker stored.
 */
#include "chartfixture.h"

#include "platform/widgets/chart/chartpointsserie.h"

namespace {

class ChartPointsSerieTest : public ChartFixture {};

TEST_F(ChartPointsSerieTest, PointsAreFilledShapesOfTheirSizeWithNothingBetween) {
    UseStandardAxes(0, 100, 0, 100);
    CChartPointsSerie* serie = chart->CreatePointsSerie();
    serie->SetColor(QColor(0, 0, 255));
    serie->SetPointSize(9, 9);
    const double x[] = {20, 80}, y[] = {50, 50};
    serie->AddPoints(x, y, 2);
    const QImage image = Render();
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_EQ(image.pixel(ScreenX(20), ScreenY(50)), blue);
    // A shape 9 pixels wide reaches about 4 pixels to each side of its centre, so 3 pixels out is
    // still filled and 7 is outside.
    EXPECT_EQ(image.pixel(ScreenX(20) + 3, ScreenY(50)), blue);
    EXPECT_NE(image.pixel(ScreenX(20) + 7, ScreenY(50)), blue);
    EXPECT_NE(image.pixel(ScreenX(50), ScreenY(50)), blue) << "no line between the points";
}

class Picker : public CChartSeriesMouseListener {
public:
    bool OnMouseEventSeries(int mouseEvent, const QPoint&, CChartSerie* serie, std::size_t index) override {
        // A click also brings a release; recording the press alone keeps later events from
        // overwriting the pick.
        if (mouseEvent == CChartMouseListener::LButtonDown) {
            picked = serie;
            pickedIndex = index;
        }
        return true;
    }
    CChartSerie* picked = nullptr;
    std::size_t pickedIndex = 0;
};

TEST_F(ChartPointsSerieTest, SeriesListenerHearsPressesOnItsPointsTopSeriesFirst) {
    UseStandardAxes(0, 100, 0, 100);
    chart->SetPanEnabled(false);
    CChartPointsSerie* below = chart->CreatePointsSerie();
    CChartPointsSerie* above = chart->CreatePointsSerie();
    const double x[] = {20, 60}, y[] = {50, 50};
    below->AddPoints(x, y, 2);
    above->AddPoints(x, y, 2);
    Picker picker;
    below->SetMouseListener(&picker);
    above->SetMouseListener(&picker);
    Show();
    Render();
    // Both series have a point at 60, so the pick shows which is asked first; the series created
    // last lies on top.
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, QPoint(ScreenX(60) + 2, ScreenY(50) - 2));
    EXPECT_EQ(picker.picked, above);
    EXPECT_EQ(picker.pickedIndex, 1u);
    picker.picked = nullptr;
    QTest::mouseClick(chart.get(), Qt::LeftButton, {}, QPoint(ScreenX(40), ScreenY(50)));
    EXPECT_EQ(picker.picked, nullptr) << "between the points";
}

} // namespace

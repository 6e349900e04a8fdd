/*
 * Checks how an axis scrolls, through its scroll bar and through SetAxisToScrollStep. The bar
 * works in whole steps, so the tests compare its integer range and position with the axis limits
 * that result. A series wider than the visible range gives the bar something to scroll over.
 */
#include "chartfixture.h"

#include "platform/widgets/chart/chartscrollbar.h"

namespace {

class ChartScrollBarTest : public ChartFixture {};

TEST_F(ChartScrollBarTest, StepsOfATenthOfTheWidthOverTheSeriesRange) {
    UseStandardAxes(0, 10, 0, 1);
    CChartLineSerie* serie = chart->CreateLineSerie();
    const double x[] = {0, 100}, y[] = {0, 1};
    serie->AddPoints(x, y, 2);
    CChartAxis* time = chart->GetBottomAxis();
    time->EnableScrollBar(true);
    time->SetAutoHideScrollBar(false);
    Show();
    Render();
    CChartScrollBar* bar = time->GetScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // A step is a tenth of the visible width 10, so 1. The series spans 100, and 100 - 10 leaves
    // 90 steps; position 25 then shows 25 to 35.
    EXPECT_EQ(bar->maximum(), 90);
    EXPECT_EQ(bar->value(), 0);
    bar->setValue(25);
    EXPECT_DOUBLE_EQ(time->GetMinValue(), 25);
    EXPECT_DOUBLE_EQ(time->GetMaxValue(), 35);
}

TEST_F(ChartScrollBarTest, AutoHiddenBarShowsWhileTheMouseIsOverIt) {
    UseStandardAxes(0, 10, 0, 1);
    CChartLineSerie* serie = chart->CreateLineSerie();
    const double x[] = {0, 100}, y[] = {0, 1};
    serie->AddPoints(x, y, 2);
    chart->GetBottomAxis()->EnableScrollBar(true);
    Show();
    Render();
    CChartScrollBar* bar = chart->GetBottomAxis()->GetScrollBar();
    EXPECT_FALSE(bar->isVisible());
    // Just above the lower edge of the plot, where the bar appears.
    Move(QPoint(Plot().left + 50, Plot().bottom - 5));
    EXPECT_TRUE(bar->isVisible());
    Move(QPoint(Plot().left + 50, Plot().top + 20));
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ChartScrollBarTest, TimeAxisScrollStepsStopAtZero) {
    UseStepAxes();
    axisX->SetMinMax(30, 130); // step 10
    // Two steps of 10 move both limits by 20.
    axisX->SetAxisToScrollStep(0, 2, false);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 50);
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 150);
    axisX->SetAxisToScrollStep(2, 0, true);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 70) << "inverted";
    // Nine steps back from 70 would give -20, so the time axis stops at 0.
    axisX->SetAxisToScrollStep(0, 9, true);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 0);
    axisY->SetAxisToScrollStep(0, 9, true);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), -10000 - 9 * 2000) << "the value axis has no floor";
}

} // namespace

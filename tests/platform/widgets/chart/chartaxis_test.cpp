/*
 * Checks how the chart axes turn a requested range into the one they keep, and how ticks, labels,
 * panning, zooming and screen positions follow from it. The custom axes work in ten divisions, the
 * standard axis in a fixed or automatic increment. Tests of plain arithmetic use a bare axis.
 * Those that need screen positions or series go through the chart fixture and render before they
 * read the plot rectangle.
 */
#include "chartfixture.h"

#include <limits>
#include <set>
#include <vector>

namespace {

struct TimeRangeCase {
    double a, b;
    double minimum, step, maximum;
};

// The start is cut to a whole number not below 0, and a tenth of the remaining span goes up to a
// whole step of at least 1. For -5.5 to 37 the start is 0, 3.7 becomes step 4, and the end is 0 +
// 10 * 4 = 40.
TEST(ChartCustomAxisXTest, SetMinMaxGivesTenWholeStepsNeverBelowZero) {
    const TimeRangeCase cases[] = {
        {0, 95, 0, 10, 100},       {-5.5, 3, 0, 1, 10},  {-5.5, 37, 0, 4, 40},
        {100, 100.5, 100, 1, 110}, {2.7, 2.7, 2, 1, 12},
    };
    for (const TimeRangeCase& c : cases) {
        CChartCustomAxisX axis;
        axis.SetMinMax(c.a, c.b);
        EXPECT_DOUBLE_EQ(axis.GetMinValue(), c.minimum) << c.a << ", " << c.b;
        EXPECT_DOUBLE_EQ(axis.GetTickStep(), c.step) << c.a << ", " << c.b;
        EXPECT_DOUBLE_EQ(axis.GetMaxValue(), c.maximum) << c.a << ", " << c.b;
    }
}

TEST(ChartCustomAxisXTest, TickStepAndExtendRange) {
    CChartCustomAxisX axis;
    // A step of 0 is replaced by 1, and the end follows as ten steps from the start.
    axis.SetTickStep(0);
    EXPECT_DOUBLE_EQ(axis.GetTickStep(), 1);
    EXPECT_DOUBLE_EQ(axis.GetDefaultStep(), 1);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 10);

    // With true the range slides: its width of 10 is kept, so an end of 14 moves the start to 4.
    // With false, further down, only the end moves and the range grows to 4 to 20.
    axis.ExtendRange(14, true);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), 4);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 14);
    axis.ExtendRange(12, true);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 14) << "a value inside the range changes nothing";
    axis.ExtendRange(20, false);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), 4);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 20);
}

TEST(ChartCustomAxisXTest, NonFiniteRangeKeepsTheCurrentOne) {
    CChartCustomAxisX axis;
    // A NaN or infinite argument makes the whole call a no-op, so the initial range of 0 to 100
    // survives all three.
    axis.SetMinMax(0, std::nan(""));
    axis.SetMinMax(-HUGE_VAL, 5);
    axis.SetTickStep(HUGE_VAL);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), 0);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 100);
}

class ChartAxisTest : public ChartFixture {};

TEST_F(ChartAxisTest, RangeCallbackRunsAfterSetZoomUndoAndResetButNotAfterAPan) {
    UseStepAxes();
    int calls = 0;
    // The address of the counter travels as the callback's number parameter, so calls must outlive
    // the use of the axis here.
    axisX->SetRangeChangedCallback(CountCall, reinterpret_cast<quintptr>(&calls));
    Render();
    axisX->SetMinMax(10, 50);
    EXPECT_EQ(calls, 1);
    axisX->SetZoomMinMax(12, 30);
    EXPECT_EQ(calls, 2);
    axisX->UndoZoom();
    EXPECT_EQ(calls, 3);
    axisX->ResetRange();
    EXPECT_EQ(calls, 4);
    // These four calls can move the range too, but none of them reports it, so the count stays at
    // 4.
    axisX->PanAxis(Plot().left + 100, Plot().left);
    axisX->SetAxisToScrollStep(0, 2, false);
    axisX->SetTickStep(20);
    axisX->ExtendRange(1000, true);
    EXPECT_EQ(calls, 4);
}

TEST_F(ChartAxisTest, TimeAxisPansInWholeUnits) {
    UseStepAxes();
    axisX->SetMinMax(10, 20); // ten units over the plot
    Render();
    // The width of one unit in whole pixels. The distances below are built from it in integer
    // arithmetic, so 27 * unit / 10 stands for 2.7 units.
    const int unit = Plot().Width() / 10;
    const int from = Plot().left + 5 * unit;
    // Half a unit would come to no whole unit, so such a pan is refused beforehand.
    EXPECT_FALSE(axisX->IsPanAllowed(from, from + unit / 2));
    ASSERT_TRUE(axisX->IsPanAllowed(from, from - (27 * unit) / 10));
    axisX->PanAxis(from, from - (27 * unit) / 10);
    EXPECT_DOUBLE_EQ(axisX->GetMinValue(), 12) << "2.7 units move the range by 2";
    EXPECT_DOUBLE_EQ(axisX->GetMaxValue(), 22);
}

TEST(ChartCustomAxisYTest, TenDivisionsAroundTheCentre) {
    CChartCustomAxisY axis;
    axis.SetMinMax(-100, 300);
    // The span of 400 gives steps of 40, five on each side of the centre 100, which is -100 to 300
    // again. The empty range below takes the smallest step, 0.001, and so becomes 0 - 0.005 to 0 +
    // 0.005.
    EXPECT_DOUBLE_EQ(axis.GetTickStep(), 40);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), -100);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 300);
    axis.SetMinMax(0, 0);
    EXPECT_DOUBLE_EQ(axis.GetTickStep(), 0.001);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), -0.005);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 0.005);
}

TEST(ChartCustomAxisYTest, NarrowZoomTakesTheSmallestStepAndUndoRestores) {
    CChartCustomAxisY axis;
    axis.SetZoomMinMax(1, 1.05);
    // A tenth of the span would be 0.005, but a zoom goes no finer than 0.01. The range keeps its
    // start here and is not centred: 1 + 10 * 0.01 = 1.1.
    EXPECT_DOUBLE_EQ(axis.GetTickStep(), 0.01);
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), 1);
    EXPECT_DOUBLE_EQ(axis.GetMaxValue(), 1.1);
    axis.UndoZoom();
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), -10000);
    EXPECT_DOUBLE_EQ(axis.GetTickStep(), 2000);
    axis.SetMinMax(-1, 1);
    // SetMinMax leaves nothing to undo, so this goes back to the initial range and not to -1 to 1.
    axis.UndoZoom();
    EXPECT_DOUBLE_EQ(axis.GetMinValue(), -10000) << "an empty history resets";
}

TEST_F(ChartAxisTest, ValueAxisPanIsNotRounded) {
    UseStepAxes();
    axisY->SetMinMax(0, 10);
    Render();
    const int from = Plot().top + Plot().Height() / 2;
    // Worked out before the pan, which changes the scale positions. Screen positions grow
    // downwards, so the value 3 pixels lower is smaller and the difference is positive. The range
    // starts at 0, so its new start equals this shift.
    const double moved = axisY->ScreenToValue(from) - axisY->ScreenToValue(from + 3);
    axisY->PanAxis(from, from + 3);
    EXPECT_DOUBLE_EQ(axisY->GetMinValue(), moved);
    // Guards the test itself: with a whole-number shift, a rounded pan would pass as well.
    EXPECT_NE(moved, std::trunc(moved));
    EXPECT_DOUBLE_EQ(axisY->GetMaxValue() - axisY->GetMinValue(), 10);
}

TEST(ChartStepAxisTest, LabelsCarryTheDecimalsOfTheStep) {
    struct Case {
        double minimum, maximum;
        std::vector<const char*> labels; // the first three
    };
    // The step decides the decimals: 2.5 needs one, 0.25 two. A third has no finite form and gets
    // three, while the step 1234.5678 gets none, so its ticks read 1235 and 2469.
    const Case cases[] = {
        {0, 0.1, {"0.00", "0.01", "0.02"}},      {-0.005, 0.005, {"-0.005", "-0.004", "-0.003"}},
        {1, 3.5, {"1.00", "1.25", "1.50"}},      {0.1, 0.1 + 10.0 / 3, {"0.100", "0.433", "0.767"}},
        {100, 125, {"100.0", "102.5", "105.0"}}, {-10000, 10000, {"-10000", "-8000", "-6000"}},
        {0, 12345.678, {"0", "1235", "2469"}},
    };
    for (const Case& c : cases) {
        CChartCustomAxisY axis;
        axis.SetMinMax(c.minimum, c.maximum);
        std::vector<QString> labels;
        double tick = axis.GetFirstTickValue();
        // The first tick has its label before the next is asked for. GetNextTickValue writes the
        // next tick to its second argument, which may be the same variable, and returns false
        // after the last.
        do
            labels.push_back(axis.GetTickLabel(tick));
        while (axis.GetNextTickValue(tick, tick));
        ASSERT_EQ(labels.size(), 11u) << "ten divisions, eleven ticks";
        for (std::size_t i = 0; i < c.labels.size(); ++i)
            EXPECT_EQ(labels[i], QString::fromLatin1(c.labels[i])) << c.minimum << " to " << c.maximum;
        // With too few decimals, neighbouring ticks would show the same text.
        EXPECT_EQ(std::set<QString>(labels.begin(), labels.end()).size(), labels.size()) << c.minimum;
    }
    CChartCustomAxisY axis;
    axis.SetMinMax(-1, 1);
    // Steps of 0.2 give one decimal, at which -0.004 rounds to zero and must lose its sign.
    EXPECT_EQ(axis.GetTickLabel(-0.004), QStringLiteral("0.0")) << "no \"-0\"";
}

TEST_F(ChartAxisTest, DiscretePositionIsTheCentreOfTheDivision) {
    UseStepAxes(); // time axis 0 to 100 in steps of 10
    Render();
    // The division from 20 to 30 has its centre at 25. Both 20 and 29.9 belong to it, while 30
    // already opens the next one.
    const double centre = axisX->ValueToScreenLinear(25);
    EXPECT_DOUBLE_EQ(axisX->ValueToScreenDiscrete(20), centre);
    EXPECT_DOUBLE_EQ(axisX->ValueToScreenDiscrete(29.9), centre);
    EXPECT_DOUBLE_EQ(axisX->ValueToScreenDiscrete(30), axisX->ValueToScreenLinear(35));
    axisY->SetMinMax(-50, 50);
    EXPECT_DOUBLE_EQ(axisY->ValueToScreenDiscrete(-15), axisY->ValueToScreenLinear(-5));
}

TEST_F(ChartAxisTest, StandardAxisManualIncrementSetsTheLabelDecimals) {
    CChartStandardAxis* axis = chart->CreateStandardAxis(CChartCtrl::LeftAxis);
    axis->SetMinMax(0, 1);
    // The first argument turns the automatic increment off. The fixed 0.25 gives two decimals and
    // the five ticks 0, 0.25, 0.5, 0.75 and 1.
    axis->SetTickIncrement(false, 0.25);
    EXPECT_EQ(axis->GetDecimals(), 2);
    Render();
    EXPECT_DOUBLE_EQ(axis->GetTickIncrement(), 0.25);
    EXPECT_EQ(axis->GetTickLabel(0.5), QStringLiteral("0.50"));
    double tick = axis->GetFirstTickValue();
    int ticks = 1;
    while (axis->GetNextTickValue(tick, tick))
        ++ticks;
    EXPECT_EQ(ticks, 5);
}

TEST_F(ChartAxisTest, StandardAxisOverARangeNoStepDividesHasNoAutomaticTicks) {
    CChartStandardAxis* axis = chart->CreateStandardAxis(CChartCtrl::LeftAxis);
    // The two extremes of a double: the span of the first range overflows to infinity, and the
    // second is the smallest positive number, which cannot be divided further.
    const double largest = std::numeric_limits<double>::max(),
                 tiniest = std::numeric_limits<double>::denorm_min();
    for (const auto& [minimum, maximum] : {std::pair{-largest, largest}, std::pair{0.0, tiniest}}) {
        axis->SetMinMax(minimum, maximum);
        Render();
        EXPECT_EQ(axis->GetTickIncrement(), 0.0) << minimum << ", " << maximum;
        EXPECT_EQ(axis->GetDecimals(), 0);
        double tick = axis->GetFirstTickValue();
        // With an increment of 0 the next tick would equal the current one, so the walk has to end
        // here or a caller's loop would never finish.
        EXPECT_FALSE(axis->GetNextTickValue(tick, tick));
    }
    axis->SetMinMax(0, 1);
    EXPECT_GT(axis->GetTickIncrement(), 0.0) << "an ordinary range has its ticks again";
}

TEST_F(ChartAxisTest, AutomaticAxisFollowsItsSeries) {
    UseStandardAxes(0, 1, 0, 1);
    chart->GetBottomAxis()->SetAutomatic(true);
    chart->GetLeftAxis()->SetAutomatic(true);
    CChartLineSerie* serie = chart->CreateLineSerie();
    // A point counts only if both coordinates are finite. The 7 beside NaN must not widen the
    // bottom axis, nor the 40 beside infinity the left one, which leaves (-3, 2).
    const double x[] = {-3, 7, HUGE_VAL}, y[] = {2, std::nan(""), 40};
    serie->AddPoints(x, y, 3);
    // One finite point: a range of 1 on each side of it.
    EXPECT_DOUBLE_EQ(chart->GetBottomAxis()->GetMinValue(), -4);
    EXPECT_DOUBLE_EQ(chart->GetBottomAxis()->GetMaxValue(), -2);
    serie->AddPoint(5, 9);
    // With two different values the range fits the data exactly, -3 to 5, and the extra 1 on each
    // side is gone.
    EXPECT_DOUBLE_EQ(chart->GetBottomAxis()->GetMinValue(), -3);
    EXPECT_DOUBLE_EQ(chart->GetBottomAxis()->GetMaxValue(), 5);
    EXPECT_DOUBLE_EQ(chart->GetLeftAxis()->GetMinValue(), 2);
    EXPECT_DOUBLE_EQ(chart->GetLeftAxis()->GetMaxValue(), 9);
}

} // namespace

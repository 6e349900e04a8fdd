// The monitors' chart axes on a chart of fixed size: the time axis of whole-number steps with its zoom
// history and cursor, and Pathscope's free value axis.
#include "toolsfixture.h"

#include "tools/common/pathscopeaxis.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"

#include <QCoreApplication>

#include <vector>

namespace {

class AxesTest : public ToolsFixture {
protected:
    void SetUp() override {
        ToolsFixture::SetUp();
        chart.resize(600, 400);
    }
    CChartCtrl chart;
};

TEST_F(AxesTest, TheTimeAxisKeepsTenWholeStepsAndItsZoomHistory) {
    auto* axis = new CChartCustomAxisX;
    chart.AttachCustomAxis(axis, CChartCtrl::BottomAxis);
    axis->SetTickStep(1);
    axis->SetMinMax(-5.5, 37);
    EXPECT_EQ(axis->GetMinValue(), 0);
    EXPECT_EQ(axis->GetTickStep(), 4);
    EXPECT_EQ(axis->GetMaxValue(), 40);

    auto* cursor = new CChartCustomLineCursor(&chart, axis);
    chart.AttachCustomCursor(cursor);
    chart.show();
    chart.grab(); // lays the axes out over the plot
    for (const auto& [value, at] : std::vector<std::pair<double, double>>{{12.7, 12}, {-3, 0}}) {
        cursor->SetValue(value);
        EXPECT_NEAR(cursor->GetValue(), at, 0.1) << value; // the position is a whole pixel
    }

    axis->SetZoomMinMax(4, 24);
    axis->SetZoomMinMax(5, 15);
    axis->UndoZoom();
    EXPECT_EQ(axis->GetMinValue(), 4);
    axis->UndoZoom();
    EXPECT_EQ(axis->GetMaxValue(), 40);
    axis->UndoZoom();
    EXPECT_EQ(axis->GetMinValue(), 0);
    EXPECT_EQ(axis->GetMaxValue(), 10 * axis->GetDefaultStep());
}

TEST_F(AxesTest, PathscopesAxisHasAFreeRangeInDivisions) {
    auto* axis = new CPathscopeAxis;
    chart.AttachCustomAxis(axis, CChartCtrl::BottomAxis);
    const struct {
        double minimum, maximum;
        int decimals;
    } spans[] = {{0, 5, 1}, {0, 0.5, 2}, {-10000, 10000, 0}};
    for (const auto& s : spans) {
        axis->SetMinMax(s.minimum, s.maximum);
        EXPECT_EQ(axis->GetDecimals(), s.decimals) << s.maximum;
    }
    axis->SetMinMax(0, 5);
    int ticks = 1;
    for (double tick = axis->GetFirstTickValue(), next = 0; axis->GetNextTickValue(tick, next); tick = next)
        ++ticks;
    EXPECT_EQ(ticks, 11); // ten divisions
    axis->SetZoomMinMax(2, 2.2);
    EXPECT_EQ(axis->GetMinValue(), 2);
    EXPECT_EQ(axis->GetMaxValue(), 3);
    axis->UndoZoom();
    EXPECT_EQ(axis->GetMaxValue(), 5);
    axis->UndoZoom(); // an empty history returns to the range last set
    EXPECT_EQ(axis->GetMinValue(), 0);
    EXPECT_EQ(axis->GetMaxValue(), 5);
    axis->SetAxisToScrollStep(0, 2, false);
    EXPECT_EQ(axis->GetMinValue(), 1);
    EXPECT_EQ(axis->GetMaxValue(), 6);
}

} // namespace

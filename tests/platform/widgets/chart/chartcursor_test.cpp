/*
 * Exercises the draggable line cursor: following the mouse, snapping to samples, placing by value
 * and drawing. SetUp leaves a shown and drawn chart with one cursor on the bottom axis and a
 * counter for its moves. Tests place the line by value, drag it from where it stands, and compare
 * its pixel position with the one the axis computes.
 */
#include "chartfixture.h"

#include "platform/widgets/chart/chartcustomlinecursor.h"

namespace {

class ChartCursorTest : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        UseStepAxes(); // time 0 to 100
        cursor = new CChartCustomLineCursor(chart.get(), axisX);
        chart->AttachCustomCursor(cursor);
        // The counter is a member, so its address stays valid for the whole test.
        cursor->SetMovedCallback(CountCall, reinterpret_cast<quintptr>(&moves));
        Show();
        Render();
    }

    // Grips the line at its current position, so the press is sure to be on it. The target may lie
    // outside the plot. One call makes one move event.
    void DragCursorTo(int x) {
        const QPoint grip(cursor->GetPosition(), Plot().top + 30);
        Press(Qt::LeftButton, grip);
        Move(QPoint(x, grip.y()));
        Release(Qt::LeftButton, QPoint(x, grip.y()));
    }

    CChartCustomLineCursor* cursor = nullptr;
    int moves = 0;
};

TEST_F(ChartCursorTest, WithoutSeriesTheDragFollowsTheMouseAndStopsAtThePlotEdge) {
    cursor->SetValue(50);
    DragCursorTo(ScreenX(50) + 17);
    EXPECT_EQ(cursor->GetPosition(), ScreenX(50) + 17);
    EXPECT_EQ(moves, 1);
    DragCursorTo(Plot().right + 40);
    EXPECT_EQ(cursor->GetPosition(), Plot().right);
    DragCursorTo(Plot().left - 40);
    EXPECT_EQ(cursor->GetPosition(), Plot().left);
    EXPECT_EQ(moves, 3);
}

TEST_F(ChartCursorTest, WithASeriesTheDragSnapsToTheNearestSample) {
    CChartLineSerie* serie = chart->CreateLineSerie();
    const double x[] = {10, 40, 70}, y[] = {0, 1, 0};
    serie->AddPoints(x, y, 3);
    Render();
    cursor->SetValue(10);
    // 44 is 4 from the sample at 40 and 26 from the one at 70; in the next drag 60 is closer to
    // 70.
    DragCursorTo(ScreenX(44));
    EXPECT_EQ(cursor->GetPosition(), ScreenX(40));
    DragCursorTo(ScreenX(60));
    EXPECT_EQ(cursor->GetPosition(), ScreenX(70));
    // The cursor stands on a whole pixel, which covers 100 / width units, so its value can be that
    // far off.
    EXPECT_NEAR(cursor->GetValue(), 70, 100.0 / Plot().Width()) << "within a pixel";
}

TEST_F(ChartCursorTest, PressMoreThanThreePixelsAwayDoesNotTakeTheLine) {
    cursor->SetValue(50);
    const int at = cursor->GetPosition();
    // Four pixels away misses and three still takes the line, so the limit is inclusive.
    Press(Qt::LeftButton, QPoint(at + 4, Plot().top + 30));
    EXPECT_FALSE(cursor->IsDragged());
    Release(Qt::LeftButton, QPoint(at + 4, Plot().top + 30));
    Press(Qt::LeftButton, QPoint(at - 3, Plot().top + 30));
    EXPECT_TRUE(cursor->IsDragged());
    Release(Qt::LeftButton, QPoint(at - 3, Plot().top + 30));
}

TEST_F(ChartCursorTest, SetValueFloorsAndClamps) {
    // 12.7 becomes 12, while -3 and 250 stop at the ends, 0 and 100.
    cursor->SetValue(12.7);
    EXPECT_EQ(cursor->GetPosition(), ScreenX(12));
    cursor->SetValue(-3);
    EXPECT_EQ(cursor->GetPosition(), ScreenX(0));
    cursor->SetValue(250);
    EXPECT_EQ(cursor->GetPosition(), ScreenX(100));
    cursor->SetRelativePosition(0.3);
    EXPECT_EQ(cursor->GetPosition(), ScreenX(30));
    EXPECT_EQ(moves, 0) << "placing by value tells nobody";
}

TEST_F(ChartCursorTest, HiddenCursorIgnoresTheMouse) {
    // Panning cannot go below 0, so the range starts at 50 to leave room for the drag to lower it.
    axisX->SetMinMax(50, 150);
    cursor->SetValue(100);
    cursor->SetVisible(false);
    const int at = cursor->GetPosition();
    DragCursorTo(at + 30);
    EXPECT_EQ(cursor->GetPosition(), at);
    EXPECT_LT(axisX->GetMinValue(), 50) << "the drag pans instead";
}

TEST_F(ChartCursorTest, DrawnAsFivePixelDashesWithAMarkerAboveThePlot) {
    chart->SetBackColor(QColor(0, 0, 0));
    cursor->SetColor(QColor(0, 255, 255));
    cursor->SetValue(50);
    const QImage image = chart->grab().toImage();
    const int x = cursor->GetPosition();
    const QRgb cyan = qRgb(0, 255, 255);
    // The pattern repeats every ten rows from the plot's top: offsets 10 to 14 are drawn, 15 to 19
    // are not.
    for (int y = Plot().top + 10; y < Plot().bottom - 10; ++y)
        ASSERT_EQ(image.pixel(x, y) == cyan, (y - Plot().top) % 10 < 5) << y;
    EXPECT_EQ(image.pixel(x, Plot().top - 6), cyan) << "inside the triangle";
    // Seven pixels to the side is coloured 11 rows above the plot but not 2 rows above it: the
    // triangle narrows downwards.
    EXPECT_EQ(image.pixel(x - 7, Plot().top - 11), cyan);
    EXPECT_NE(image.pixel(x - 7, Plot().top - 2), cyan);
}

TEST_F(ChartCursorTest, CursorOnTheValueAxisMovesInY) {
    auto* level = new CChartCustomLineCursor(chart.get(), axisY);
    chart->AttachCustomCursor(level);
    level->SetValue(0);
    const QPoint grip(Plot().left + 50, level->GetPosition());
    Press(Qt::LeftButton, grip);
    // Only the vertical part counts for this axis; 50 pixels above the plot stops at its top, the
    // maximum of 10000.
    Move(QPoint(grip.x() + 20, Plot().top - 50));
    Release(Qt::LeftButton, QPoint(grip.x() + 20, Plot().top - 50));
    EXPECT_EQ(level->GetPosition(), Plot().top);
    EXPECT_DOUBLE_EQ(level->GetValue(), 10000);
}

} // namespace

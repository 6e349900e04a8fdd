#pragma once
// A chart shown offscreen at a fixed size, rendered into an image and driven with QTest's mouse.

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartstandardaxis.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Never destroyed: destroying it among the static objects at exit, after a window was shown, crashes.
inline QApplication& ChartTestApp() {
    static int argc = 1;
    static char name[] = "platform_chart_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

class ChartFixture : public ::testing::Test {
protected:
    static constexpr QRgb kBack = qRgb(0, 0, 0);

    void SetUp() override {
        ChartTestApp();
        chart = std::make_unique<CChartCtrl>();
        chart->resize(400, 300);
        chart->SetBackColor(QColor(kBack));
        chart->SetEdgeRaised(false);
        chart->SetBorderColor(QColor(0, 0, 0));
    }

    // The time and value axes of the trace.
    void UseStepAxes() {
        axisX = new CChartCustomAxisX;
        axisY = new CChartCustomAxisY;
        chart->AttachCustomAxis(axisX, CChartCtrl::BottomAxis);
        chart->AttachCustomAxis(axisY, CChartCtrl::LeftAxis);
    }

    // Linear axes over fixed ranges, without grid lines.
    void UseStandardAxes(double xMin, double xMax, double yMin, double yMax) {
        for (int position : {CChartCtrl::BottomAxis, CChartCtrl::LeftAxis}) {
            CChartStandardAxis* axis = chart->CreateStandardAxis(position);
            axis->SetGridVisible(false);
            if (position == CChartCtrl::BottomAxis)
                axis->SetMinMax(xMin, xMax);
            else
                axis->SetMinMax(yMin, yMax);
        }
    }

    void Show() {
        chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(chart.get()));
    }

    QImage Render() {
        chart->RefreshCtrl();
        return chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    const CChartRect& Plot() const { return chart->GetPlottingRect(); }

    // Screen position of a value on the bottom or left axis.
    int ScreenX(double x) const { return int(std::lround(chart->GetBottomAxis()->ValueToScreen(x))); }
    int ScreenY(double y) const { return int(std::lround(chart->GetLeftAxis()->ValueToScreen(y))); }

    void Press(Qt::MouseButton button, QPoint at) { QTest::mousePress(chart.get(), button, {}, at); }
    void Move(QPoint at) { QTest::mouseMove(chart.get(), at); }
    void Release(Qt::MouseButton button, QPoint at) { QTest::mouseRelease(chart.get(), button, {}, at); }
    void Drag(Qt::MouseButton button, QPoint from, QPoint to) {
        Press(button, from);
        Move(to);
        Release(button, to);
    }

    std::unique_ptr<CChartCtrl> chart;
    CChartCustomAxisX* axisX = nullptr;
    CChartCustomAxisY* axisY = nullptr;
};

// Counts the calls of a chart callback through its context value.
inline void CountCall(quintptr context) {
    ++*reinterpret_cast<int*>(context);
}

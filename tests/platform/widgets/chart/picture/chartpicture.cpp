// Writes a picture of the chart set up as the trace shows it: chart_picture OUTPUT.png

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartcustomlinecursor.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QApplication>

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 when the picture cannot be written, 0 on success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: chart_picture OUTPUT.png\n");
        return 2;
    }
    // QApplication picks its platform plugin when it is constructed, so this has to come first.
    // The offscreen plugin needs no display; a platform chosen by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CChartCtrl chart;
    chart.resize(720, 400);
    chart.SetBackColor(Qt::black);
    chart.SetBorderColor(Qt::white);
    chart.SetZoomRectColor(QColor(255, 255, 0));
    chart.SetZoomRectPenStyle(Qt::DotLine);
    chart.SetGraticuleVisible(true);
    auto* time = new CChartCustomAxisX;
    auto* value = new CChartCustomAxisY;
    chart.AttachCustomAxis(time, CChartCtrl::BottomAxis);
    chart.AttachCustomAxis(value, CChartCtrl::LeftAxis);
    // The casts give both entries the same type, which a braced list in a range for needs.
    for (CChartAxis* axis : {static_cast<CChartAxis*>(time), static_cast<CChartAxis*>(value)}) {
        axis->SetAxisColor(Qt::white);
        axis->SetTextColor(Qt::white);
    }
    time->SetTickStep(1000);

    // Three channels: a word, a bit and a ramp, each in its own lane.
    const QColor colours[] = {QColor(255, 128, 0), QColor(255, 0, 255), QColor(0, 255, 255)};
    const double levels[] = {5000, -1000, -7000};
    std::vector<double> x(2000), y(2000);
    for (int channel = 0; channel < 3; ++channel) {
        CChartLineSerie* serie = chart.CreateLineSerie();
        serie->SetColor(colours[channel]);
        serie->SetWidth(2);
        serie->m_nChannelIndex = channel;
        serie->m_bLevelMarker = true;
        serie->m_dOffset = levels[channel];
        serie->m_bBitChannel = channel == 1;
        // The bit channel holds just 0 and 1, so it gets a scale of 2500 to show beside signals
        // that run into the thousands.
        serie->m_dScale = channel == 1 ? 2500 : 1;
        for (std::size_t i = 0; i < x.size(); ++i) {
            // 2000 samples, 5 apart, cover 0 to 9995, about ten ticks of 1000.
            x[i] = double(i) * 5;
            const double t = x[i];
            // The word stays within 2900 of zero. The bit flips every 1300: 0 at t = 0, 1 at 1300,
            // 0 again at 2600. The ramp climbs to 1997.5 at t = 3995 and falls back to 0 at 4000.
            y[i] = channel == 0   ? 2500 * std::sin(t / 900) + 400 * std::sin(t / 90)
                   : channel == 1 ? double((int(t) / 1300) % 2)
                                  : std::fmod(t, 4000) / 2;
        }
        serie->AddPoints(x.data(), y.data(), x.size());
        if (channel == 0)
            serie->m_dTriggerMark = 3500;
    }
    chart.RefreshCtrl();
    // Two cursors, at 30 and 70 percent; each is attached before it gets its position.
    for (double fraction : {0.3, 0.7}) {
        auto* cursor = new CChartCustomLineCursor(&chart, time);
        cursor->SetColor(QColor(0, 255, 255));
        chart.AttachCustomCursor(cursor);
        cursor->SetRelativePosition(fraction);
    }
    if (!chart.SaveAsImage(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

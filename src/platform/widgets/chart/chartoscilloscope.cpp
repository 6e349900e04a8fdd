#include "platform/widgets/chart/chartoscilloscope.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartlineserie.h"

#include <QToolTip>

#include <cmath>

void SetUpOscilloChart(CChartCtrl* chart, CChartCustomAxisX*& timeAxis, CChartCustomAxisY*& valueAxis,
                       const QString& timeTitle) {
    const QColor white(255, 255, 255);
    chart->SetBackColor(QColor(0, 0, 0));
    chart->SetBorderColor(white);
    chart->SetGraticuleVisible(true);
    timeAxis = new CChartCustomAxisX;
    valueAxis = new CChartCustomAxisY;
    chart->AttachCustomAxis(timeAxis, CChartCtrl::BottomAxis);
    chart->AttachCustomAxis(valueAxis, CChartCtrl::LeftAxis);
    for (CChartAxis* axis : {static_cast<CChartAxis*>(timeAxis), static_cast<CChartAxis*>(valueAxis)}) {
        axis->SetAxisColor(white);
        axis->SetTextColor(white);
        axis->SetGridVisible(false);
    }
    timeAxis->SetTitle(timeTitle);
    timeAxis->SetTitleColor(white);
}

void ResetOscilloSerie(CChartLineSerie* serie, int channelIndex, const QColor& colour) {
    serie->ClearSerie();
    serie->m_nChannelIndex = channelIndex;
    serie->m_bLevelMarker = true;
    serie->m_bBitChannel = 0;
    serie->m_dOffset = 0;
    serie->m_dExtraOffset = 0;
    serie->m_dScale = 1.0;
    serie->m_dTriggerMark = -1;
    serie->SetColor(colour);
    serie->SetVisible(false);
}

bool MoveOscilloAxesByKey(CChartCustomAxisX* timeAxis, CChartCustomAxisY* valueAxis, int key) {
    double start = 0, end = 0;
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
        timeAxis->GetMinMax(start, end);
        const double step = timeAxis->GetTickStep();
        if (key == Qt::Key_Left)
            timeAxis->SetMinMax(start + step, end + step);
        else if (start > 0 && start - step <= 0)
            timeAxis->SetMinMax(0, end - start);
        else if (start > 0)
            timeAxis->SetMinMax(start - step, end - step);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        valueAxis->GetMinMax(start, end);
        const double step = valueAxis->GetTickStep() * (key == Qt::Key_Up ? -1 : 1);
        valueAxis->SetMinMax(start + step, end + step);
        return true;
    }
    default:
        return false;
    }
}

void ZoomOscilloAxis(CChartAxis* axis, double centre, bool towardsUser) {
    double minimum = 0, maximum = 0;
    axis->GetMinMax(minimum, maximum);
    const double r = maximum - minimum;
    if (r <= 0)
        return;
    const double f = (towardsUser ? 0.2 : -0.2) * r;
    const double p = (centre - minimum) / r;
    axis->SetMinMax(minimum - p * f, maximum + (1 - p) * f);
}

bool OscilloTriggerHolds(int condition, double value, double trigger) {
    switch (condition) {
    case 0:
        return value > trigger;
    case 1:
        return value == trigger || std::fabs(value - trigger) <= 1e-9;
    case 2:
        return value < trigger;
    case 3:
        return value >= trigger;
    case 4:
        return value <= trigger;
    default:
        return false;
    }
}

void ShowOscilloTip(CChartCtrl* chart, const QString& text, QString& lastTip) {
    if (text == lastTip && QToolTip::isVisible())
        return;
    lastTip = text;
    if (text.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(QLatin1String("\n"), QLatin1String("<br>"));
    QToolTip::showText(chart->mapToGlobal(chart->GetLastMousePos()) + QPoint(12, 12),
                       QStringLiteral("<p style='max-width:200px;white-space:pre'>%1</p>").arg(html), chart);
}

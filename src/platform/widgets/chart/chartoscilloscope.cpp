/*
 * Gives a chart its oscilloscope look and then serves it while it runs. SetUpOscilloChart comes
 * first, since it creates the two axes that MoveOscilloAxesByKey works on and hands them back
 * through its reference parameters. The tip keeps no state here: the caller holds lastTip between
 * calls, and ShowOscilloTip compares against it.
 */
#include "platform/widgets/chart/chartoscilloscope.h"

#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcustomaxisx.h"
#include "platform/widgets/chart/chartcustomaxisy.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartnavigation.h"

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
    // The fields above are plain members that ask for no redraw; SetColor and SetVisible do, so
    // they come after them.
    serie->SetColor(colour);
    serie->SetVisible(false);
}

bool MoveOscilloAxesByKey(CChartCustomAxisX* timeAxis, CChartCustomAxisY* valueAxis, int key) {
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Key_Left counts as later: with a tick step of 10, a window of 0 to 100 becomes 10 to
        // 110, while Key_Right leaves it where it is.
        StepTimeAxis(*timeAxis, key == Qt::Key_Left, timeAxis->GetTickStep());
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        StepValueAxis(*valueAxis, key == Qt::Key_Up);
        return true;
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
    // Escaped first, so that markup characters in the text show as they stand while the line
    // breaks put in next still work as tags. The pair "\r\n" is replaced before the single "\n",
    // or its "\r" would stay behind.
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"))
        .replace(QLatin1String("\n"), QLatin1String("<br>"));
    QToolTip::showText(chart->mapToGlobal(chart->GetLastMousePos()) + QPoint(12, 12),
                       QStringLiteral("<p style='max-width:200px;white-space:pre'>%1</p>").arg(html), chart);
}

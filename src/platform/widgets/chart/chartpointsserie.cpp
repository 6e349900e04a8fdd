/*
 * Draws a series as filled ellipses, either the visible part as a whole (DrawAll) or just what was
 * added since (Draw). Both go through DrawPoints and share m_nDrawnCount, the number of points
 * already dealt with.
 */
#include "platform/widgets/chart/chartpointsserie.h"

#include "platform/widgets/chart/chartaxis.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

void CChartPointsSerie::SetPointSize(int width, int height) {
    m_nPointWidth = std::max(1, width);
    m_nPointHeight = std::max(1, height);
    RefreshParent();
}

void CChartPointsSerie::DrawPoints(QPainter& painter, std::size_t first, std::size_t last) const {
    painter.setPen(QPen(GetColor(), 1));
    painter.setBrush(GetColor());
    // The point at last is included; the test against the size also ends the loop at once for an
    // empty series.
    for (std::size_t i = first; i <= last && i < m_vX.size(); ++i) {
        if (!std::isfinite(m_vX[i]) || !std::isfinite(m_vY[i]))
            continue;
        const QPoint p = ValueToScreen(m_vX[i], m_vY[i]);
        // Half the size is taken off to centre the ellipse: 5 wide at x = 100, its rectangle
        // covers 98 to 102.
        painter.drawEllipse(
            QRect(p.x() - m_nPointWidth / 2, p.y() - m_nPointHeight / 2, m_nPointWidth, m_nPointHeight));
    }
    painter.setBrush(Qt::NoBrush);
}

void CChartPointsSerie::DrawAll(QPainter& painter) {
    m_nDrawnCount = m_vX.size();
    std::size_t first = 0, last = 0;
    if (!IsVisible() || !GetVerticalAxis() || !GetVisiblePoints(first, last))
        return;
    DrawPoints(painter, first, last);
}

void CChartPointsSerie::Draw(QPainter& painter) {
    const std::size_t first = m_nDrawnCount;
    // Points count as drawn even when the series is hidden or lacks an axis; SetVisible asks for a
    // refresh of the chart when it is shown again.
    m_nDrawnCount = m_vX.size();
    if (!IsVisible() || !GetHorizontalAxis() || !GetVerticalAxis() || first >= m_vX.size())
        return;
    DrawPoints(painter, first, m_vX.size() - 1);
}

void CChartPointsSerie::DrawLegendSymbol(QPainter& painter, const QRect& box) const {
    painter.setPen(QPen(GetColor(), 1));
    painter.setBrush(GetColor());
    const QPoint c = box.center();
    painter.drawEllipse(
        QRect(c.x() - m_nPointWidth / 2, c.y() - m_nPointHeight / 2, m_nPointWidth, m_nPointHeight));
    painter.setBrush(Qt::NoBrush);
}

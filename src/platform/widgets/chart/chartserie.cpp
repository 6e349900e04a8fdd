/*
 * Holds what the kinds of series have in common: setters that store a value and have the chart
 * refreshed, the way from a point's values to a pixel, and the passing on of mouse events, for
 * which the derived class says whether a point was hit.
 */
#include "platform/widgets/chart/chartserie.h"

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"

#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Series ids run on across every chart of the process.
std::atomic<unsigned> g_nextSerieId{0};

// Screen coordinates far outside any window are pinned, so that no value overflows an int.
int ToPixel(double screen) {
    // Converting NaN to int is undefined, so it is caught before the clamp, which would not remove
    // it.
    if (std::isnan(screen))
        return 0;
    // Adding 0.5 before floor rounds halves upwards on both sides of zero: 2.5 gives 3 and -2.5
    // gives -2.
    return int(std::floor(std::clamp(screen, -1.0e6, 1.0e6) + 0.5));
}
} // namespace

CChartSerie::CChartSerie(CChartCtrl* parent) : m_pParent(parent), m_uSerieId(g_nextSerieId++) {}

void CChartSerie::RefreshParent() const {
    if (m_pParent)
        m_pParent->RefreshCtrl();
}

void CChartSerie::SetVisible(bool visible) {
    m_bIsVisible = visible;
    RefreshParent();
}

void CChartSerie::SetColor(const QColor& color) {
    m_color = color;
    RefreshParent();
}

void CChartSerie::SetName(const QString& name) {
    m_strName = name;
    RefreshParent();
}

QPoint CChartSerie::ValueToScreen(double x, double y) const {
    const double sx = m_pHorizontalAxis ? m_pHorizontalAxis->ValueToScreen(x) : 0.0;
    // With a scale of 2 and offsets of 10 and 0, a y of 3 reaches the axis as 16; a missing axis
    // gives pixel 0.
    const double sy = m_pVerticalAxis ? m_pVerticalAxis->ValueToScreen(TransformY(y)) : 0.0;
    return QPoint(ToPixel(sx), ToPixel(sy));
}

void CChartSerie::DrawLegendSymbol(QPainter& painter, const QRect& box) const {
    painter.setPen(QPen(m_color, 2));
    painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
}

bool CChartSerie::OnMouseEvent(int mouseEvent, const QPoint& point) {
    std::size_t index = 0;
    if (!m_pMouseListener || !m_bIsVisible || !IsPointOnSerie(point, index))
        return false;
    return m_pMouseListener->OnMouseEventSeries(mouseEvent, point, this, index);
}

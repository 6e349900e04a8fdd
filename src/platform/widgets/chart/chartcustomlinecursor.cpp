/*
 * Tracks a line by its pixel position on one axis and converts to an axis value on demand, so
 * GetValue gives a different result once the axis range changes. A press near the line starts a
 * drag, moves then update the position and report it, and the release ends it. SetValue and
 * SetRelativePosition place the line without calling the moved callback.
 */
#include "platform/widgets/chart/chartcustomlinecursor.h"

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// How near the mouse must be to take the line, in pixels.
constexpr int kGrabDistance = 3;
constexpr int kDashLength = 5;
constexpr int kDashPeriod = 10;
} // namespace

CChartCustomLineCursor::CChartCustomLineCursor(CChartCtrl* parent, CChartAxis* axis)
    : CChartCursor(parent), m_pAxis(axis) {
    m_color = QColor(255, 0, 0);
}

bool CChartCustomLineCursor::IsNear(int x, int y) const {
    // Only the coordinate along the axis counts, so the line can be taken anywhere on its length.
    const int along = m_pAxis->IsHorizontal() ? x : y;
    return std::abs(along - m_nPosition) <= kGrabDistance;
}

void CChartCustomLineCursor::OnMouseButtonDown(int x, int y) {
    if (!m_bIsVisible)
        return;
    if (IsNear(x, y))
        m_bDragged = m_bHot = true;
}

void CChartCustomLineCursor::OnMouseButtonUp(int, int) {
    m_bDragged = m_bHot = false;
}

void CChartCustomLineCursor::OnMouseMove(int x, int y) {
    if (!m_bIsVisible)
        return;
    if (!m_bDragged) {
        // Without a drag, a move only updates the hot state.
        m_bHot = IsNear(x, y);
        return;
    }
    const int previous = m_nPosition;
    const CChartRect& plot = m_pParent->GetPlottingRect();
    if (m_pAxis->IsHorizontal()) {
        m_pParent->SnapToSeriePoint(x);
        // std::clamp needs its lower bound not above its upper one; the inner max ensures that
        // even when the plot rectangle is inverted.
        m_nPosition = std::clamp(x, plot.left, std::max(plot.left, plot.right));
        CursorMoved(m_pAxis->ScreenToValue(m_nPosition), 0);
    } else {
        m_nPosition = std::clamp(y, plot.top, std::max(plot.top, plot.bottom));
        CursorMoved(0, m_pAxis->ScreenToValue(m_nPosition));
    }
    // CursorMoved runs on each drag move, but the owner is called only when the pixel position
    // really changed.
    if (m_nPosition != previous && m_moved)
        m_moved(m_movedContext);
}

void CChartCustomLineCursor::SetValue(double value) {
    if (m_bSnapping)
        value = std::floor(value);
    // Clamping follows the rounding, so a fractional limit can win: 2.7 floors to 2, and an axis
    // starting at 2.5 then gives 2.5.
    value = std::max(std::min(value, m_pAxis->GetMaxValue()), m_pAxis->GetMinValue());
    m_nPosition = int(std::lround(m_pAxis->ValueToScreen(value)));
}

void CChartCustomLineCursor::SetRelativePosition(double fraction) {
    const double minimum = m_pAxis->GetMinValue(), maximum = m_pAxis->GetMaxValue();
    SetValue(minimum + (maximum - minimum) * fraction);
}

double CChartCustomLineCursor::GetValue() const {
    return m_pAxis->ScreenToValue(m_nPosition);
}

void CChartCustomLineCursor::SetMovedCallback(ChartCallback callback, quintptr context) {
    m_moved = callback;
    m_movedContext = context;
}

void CChartCustomLineCursor::Draw(QPainter& painter) {
    if (!m_bIsVisible)
        return;
    const CChartRect& plot = m_pParent->GetPlottingRect();
    painter.setPen(QPen(m_color, 1, Qt::SolidLine));
    // A dash covers kDashLength pixels, both ends included.
    if (m_pAxis->IsHorizontal()) {
        // Dashes start every 10 pixels, so from a top of 0 they cover 0 to 4, 10 to 14 and so on.
        for (int y = plot.top; y <= plot.bottom; y += kDashPeriod)
            painter.drawLine(m_nPosition, y, m_nPosition, y + kDashLength - 1);
        painter.setBrush(m_color);
        painter.drawPolygon(QPolygon({QPoint(m_nPosition, plot.top), QPoint(m_nPosition - 8, plot.top - 12),
                                      QPoint(m_nPosition + 8, plot.top - 12)}));
        painter.setBrush(Qt::NoBrush);
    } else {
        for (int x = plot.left; x < plot.right; x += kDashPeriod)
            painter.drawLine(x, m_nPosition, x + kDashLength - 1, m_nPosition);
    }
}

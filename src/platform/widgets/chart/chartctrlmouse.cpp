// The chart's mouse rules: a left drag pans, a right drag zooms to a rectangle or, dragged up or left,
// undoes the zoom; level markers are dragged; cursors take presses before anything else.

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartcursor.h"
#include "platform/widgets/chart/chartlegend.h"
#include "platform/widgets/chart/chartscrollbar.h"
#include "platform/widgets/chart/chartserie.h"
#include "platform/widgets/chart/charttitle.h"

#include <QMouseEvent>

#include <algorithm>

// Buttons other than left and right are ignored here and on release. The point is relative to the
// widget, the same coordinates the plotting rectangle uses.
void CChartCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(point);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(point);
}

void CChartCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(point);
    else if (event->button() == Qt::RightButton)
        OnRButtonUp(point);
}

void CChartCtrl::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(event->position().toPoint());
}

// Qt delivers the second press of a double click here instead of as a press, so it starts no pan,
// zoom or marker drag; its release still arrives through mouseReleaseEvent.
void CChartCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        SendMouseEvent(CChartMouseListener::LButtonDoubleClick, point);
        if (m_plottingRect.Contains(point))
            Notify(m_plotDblClick);
    } else if (event->button() == Qt::RightButton)
        SendMouseEvent(CChartMouseListener::RButtonDoubleClick, point);
}

// The regions are tested independently, so a listener hears of a point once for each region that
// contains it. The series come after the listener and are asked even when none is set, but only
// inside the plot and only until one returns true.
void CChartCtrl::SendMouseEvent(CChartMouseListener::MouseEvent mouseEvent, const QPoint& point) {
    if (m_pMouseListener) {
        if (m_pTitle->GetRect().Contains(point))
            m_pMouseListener->OnMouseEventTitle(mouseEvent, point);
        if (m_pLegend->IsVisible() && m_pLegend->GetRect().Contains(point))
            m_pMouseListener->OnMouseEventLegend(mouseEvent, point);
        for (int position = LeftAxis; position <= TopAxis; ++position) {
            CChartAxis* axis = m_axes[position].get();
            if (axis && axis->GetAxisRect(m_plottingRect, m_axisMargins[position]).Contains(point))
                m_pMouseListener->OnMouseEventAxis(mouseEvent, point, axis);
        }
        if (m_plottingRect.Contains(point))
            m_pMouseListener->OnMouseEventPlotArea(mouseEvent, point);
    }
    if (!m_plottingRect.Contains(point))
        return;
    // The last series added lies on top: it is asked first.
    for (auto it = m_series.rbegin(); it != m_series.rend(); ++it)
        if (it->second->OnMouseEvent(mouseEvent, point))
            break;
}

// A cursor that takes the press ends the handling before m_bLMouseDown is set, so the drag that
// follows moves the cursor and does not pan.
void CChartCtrl::OnLButtonDown(const QPoint& point) {
    for (auto& [id, cursor] : m_cursors) {
        cursor->OnMouseButtonDown(point.x(), point.y());
        if (cursor->IsDragged()) {
            update();
            m_nSelectedMarker = HitTestLevelMarker(point);
            SendMouseEvent(CChartMouseListener::LButtonDown, point);
            return;
        }
    }
    // The button state is kept even when panning is off, because OnMouseMove also uses it to leave
    // the cursors alone while the button is held.
    if (m_plottingRect.Contains(point)) {
        m_bLMouseDown = true;
        if (m_bPanEnabled)
            m_panAnchor = point;
        m_bottomPanAnchor = point;
    }
    m_nSelectedMarker = HitTestLevelMarker(point);
    SendMouseEvent(CChartMouseListener::LButtonDown, point);
}

// Both drag states are cleared wherever the release falls, and each cursor hears of it, not just
// the dragged one.
void CChartCtrl::OnLButtonUp(const QPoint& point) {
    m_bLMouseDown = false;
    m_nSelectedMarker = -1;
    for (auto& [id, cursor] : m_cursors)
        cursor->OnMouseButtonUp(point.x(), point.y());
    SendMouseEvent(CChartMouseListener::LButtonUp, point);
}

void CChartCtrl::OnRButtonDown(const QPoint& point) {
    if (m_plottingRect.Contains(point) && m_bZoomEnabled) {
        m_bRMouseDown = true;
        // Equal corners make an empty rectangle, so a right click without movement zooms nothing.
        m_zoomStart = m_zoomEnd = point;
        update();
    }
    SendMouseEvent(CChartMouseListener::RButtonDown, point);
}

void CChartCtrl::OnRButtonUp(const QPoint& point) {
    if (m_bRMouseDown && m_bZoomEnabled) {
        const QPoint a = m_zoomStart, b = m_zoomEnd;
        // The undo test must precede the empty test. From (100,80), a drag straight up to (100,60)
        // undoes the zoom although its width is 0, while one straight down to (100,120) only
        // repaints.
        if (b.x() < a.x() || b.y() < a.y()) {
            UndoPanZoom();
            Notify(m_viewChanged);
        } else if (a.x() == b.x() || a.y() == b.y())
            update();
        else {
            // With refreshing off, RefreshCtrl only marks a redraw as pending, and
            // EnableRefresh(true) draws once after all axes have their new ranges.
            EnableRefresh(false);
            for (int position = LeftAxis; position <= TopAxis; ++position) {
                CChartAxis* axis = m_axes[position].get();
                if (!axis)
                    continue;
                // Screen rows grow downwards, so a vertical axis takes its low end from the lower
                // edge. A drag from (100,50) to (300,200) gives horizontal axes 100 to 300 and
                // vertical ones 200 to 50.
                const int from = axis->IsHorizontal() ? a.x() : b.y();
                const int to = axis->IsHorizontal() ? b.x() : a.y();
                double low = axis->ScreenToValue(from), high = axis->ScreenToValue(to);
                // On an inverted axis the values run the other way, so the ends are swapped to
                // pass the smaller one first.
                if (axis->IsInverted())
                    std::swap(low, high);
                axis->SetZoomMinMax(low, high);
            }
            RefreshCtrl();
            EnableRefresh(true);
            Notify(m_viewChanged);
        }
    }
    m_bRMouseDown = false;
    update();
    SendMouseEvent(CChartMouseListener::RButtonUp, point);
}

// Pans step by step, each move starting from the point the last one reached. The bottom axis has
// its own anchor, which stays put when it refuses: if 200 to 190 is refused, a move to 180 asks it
// for 200 to 180, while the top axis pans 190 to 180.
void CChartCtrl::PanMove(const QPoint& point) {
    if (point == m_panAnchor && point == m_bottomPanAnchor)
        return;
    EnableRefresh(false);
    for (int position : {LeftAxis, RightAxis})
        if (CChartAxis* axis = GetAxis(position))
            axis->PanAxis(m_panAnchor.y(), point.y());
    if (CChartAxis* bottom = GetBottomAxis())
        if (bottom->IsPanAllowed(m_bottomPanAnchor.x(), point.x())) {
            bottom->PanAxis(m_bottomPanAnchor.x(), point.x());
            m_bottomPanAnchor = point;
        }
    if (CChartAxis* top = GetTopAxis())
        top->PanAxis(m_panAnchor.x(), point.x());
    RefreshCtrl();
    EnableRefresh(true);
    // Paints immediately instead of queueing, so the moved chart shows before the callback runs.
    repaint();
    m_panAnchor = point;
    Notify(m_viewChanged);
}

// Maps the row linearly onto the left axis range and stores the value as the series offset. With
// the plot from row 100 to 300 and a range of 0 to 50, row 150 gives 150 * 50 / 200 = 37.5. Rows
// above or below the plot are held to the maximum or minimum.
void CChartCtrl::DragLevelMarker(const QPoint& point) {
    const CChartAxis* axis = GetLeftAxis();
    CChartSerie* serie = GetSerie(unsigned(m_nSelectedMarker));
    if (!axis || !serie)
        return;
    const CChartRect& plot = m_plottingRect;
    const int y = std::max(point.y(), plot.top);
    const double minimum = axis->GetMinValue(), maximum = axis->GetMaxValue();
    serie->m_dOffset =
        minimum + (plot.bottom - std::min(plot.bottom, y)) * (maximum - minimum) / (plot.bottom - plot.top);
    RefreshCtrl();
    Notify(m_viewChanged);
}

void CChartCtrl::OnMouseMove(const QPoint& point) {
    bool consumed = false;
    if (m_bLMouseDown && m_bPanEnabled) {
        PanMove(point);
        consumed = true;
    }
    if (m_bRMouseDown && m_bZoomEnabled) {
        m_zoomEnd = point;
        update();
        consumed = true;
    }

    // All bars are told the pointer left before the one under it is told it entered, so at most
    // one is entered; the reverse order would cancel the entry.
    CChartScrollBar* under = nullptr;
    for (auto& axis : m_axes)
        if (CChartScrollBar* bar = axis ? axis->GetScrollBar() : nullptr) {
            bar->OnMouseLeave();
            if (!under && bar->IsUnder(point))
                under = bar;
        }
    if (under)
        under->OnMouseEnter();

    Qt::CursorShape shape = Qt::ArrowCursor;
    if (!m_bPointerVisible && m_plottingRect.Contains(point))
        shape = Qt::BlankCursor;

    if (!m_bLMouseDown && !m_bRMouseDown && m_nSelectedMarker < 0)
        for (auto& [id, cursor] : m_cursors) {
            // The position is compared across the move so that a dragged cursor repaints only when
            // it really moved.
            const int before = cursor->GetPosition();
            cursor->OnMouseMove(point.x(), point.y());
            if (cursor->IsHot())
                shape = Qt::SizeAllCursor;
            if (cursor->IsDragged()) {
                if (cursor->GetPosition() != before)
                    repaint();
                break;
            }
        }
    // A marker, held or merely under the pointer, overrides the shape chosen so far and keeps
    // tracking inactive.
    if (m_nSelectedMarker < 0) {
        if (HitTestLevelMarker(point) >= 0) {
            shape = Qt::SizeAllCursor;
            consumed = true;
        }
    } else {
        shape = Qt::SizeAllCursor;
        DragLevelMarker(point);
        consumed = true;
    }
    setCursor(shape);

    // Stored before the callback, which can then read the current position and tracking state from
    // the chart.
    m_lastMousePos = point;
    m_bTrackingActive = m_bTrackingEnabled && !consumed;
    Notify(m_mouseMoved);
    SendMouseEvent(CChartMouseListener::MouseMove, point);
}

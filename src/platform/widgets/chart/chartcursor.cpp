/*
 * Numbers the cursors, redraws the chart when a cursor's look changes and passes its moves to the
 * listeners in order of registration. The redraw is skipped without a parent.
 */
#include "platform/widgets/chart/chartcursor.h"

#include "platform/widgets/chart/chartctrl.h"

#include <algorithm>

namespace {
unsigned g_nextCursorId = 0;
} // namespace

CChartCursor::CChartCursor(CChartCtrl* parent) : m_pParent(parent), m_uCursorId(g_nextCursorId++) {}

void CChartCursor::SetColor(const QColor& color) {
    m_color = color;
    if (m_pParent)
        m_pParent->RefreshCtrl();
}

void CChartCursor::SetVisible(bool visible) {
    m_bIsVisible = visible;
    // A hidden cursor must not keep a drag, or the chart would go on treating it as holding the
    // mouse.
    if (!visible)
        m_bDragged = m_bHot = false;
    if (m_pParent)
        m_pParent->RefreshCtrl();
}

void CChartCursor::RegisterListener(CChartCursorListener* listener) {
    m_listeners.push_back(listener);
}

void CChartCursor::UnregisterListener(CChartCursorListener* listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CChartCursor::CursorMoved(double xValue, double yValue) {
    for (CChartCursorListener* listener : m_listeners)
        listener->OnCursorMoved(this, xValue, yValue);
}

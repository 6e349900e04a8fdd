/*
 * Couples a scroll bar to a chart axis in both directions. Refresh takes steps and position from
 * the axis; OnValueChanged passes a move of the bar back to it and has the chart refreshed.
 * m_nPosition holds the bar's last value, so that the axis receives the old step along with the
 * new one.
 */
#include "platform/widgets/chart/chartscrollbar.h"

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"

namespace {
constexpr int kThickness = 14;
} // namespace

CChartScrollBar::CChartScrollBar(CChartAxis* axis, QWidget* parent)
    : QScrollBar(axis->IsHorizontal() ? Qt::Horizontal : Qt::Vertical, parent), m_pAxis(axis) {
    setPageStep(10);
    setSingleStep(1);
    hide();
    connect(this, &QScrollBar::valueChanged, this, [this](int value) { OnValueChanged(value); });
}

void CChartScrollBar::Refresh() {
    int steps = 0, position = 0;
    m_pAxis->GetScrollbarSteps(steps, position);
    // setRange and setValue can emit valueChanged, which would scroll the axis that is just being
    // read; the flag makes OnValueChanged ignore it.
    m_bRefreshing = true;
    setRange(0, steps);
    // A vertical bar runs top down while values grow bottom up.
    const int value = orientation() == Qt::Vertical ? steps - position : position;
    setValue(value);
    m_nPosition = value;
    m_bRefreshing = false;
    m_bHasSteps = steps > 0;
    UpdateShown();
}

void CChartScrollBar::UpdateShown() {
    const bool shown =
        m_pAxis->m_bScrollBarEnabled && m_bHasSteps && (!m_pAxis->m_bAutoHideScrollBar || m_bMouseOver);
    setVisible(shown);
}

void CChartScrollBar::PlaceAlong(const CChartRect& plot) {
    if (orientation() == Qt::Horizontal) {
        const int y = m_pAxis->IsSecondary() ? plot.top + 1 : plot.bottom - kThickness;
        setGeometry(plot.left + 1, y, plot.Width() - 1, kThickness);
    } else {
        const int x = m_pAxis->IsSecondary() ? plot.right - kThickness : plot.left + 1;
        setGeometry(x, plot.top + 1, kThickness, plot.Height() - 1);
    }
}

bool CChartScrollBar::IsUnder(const QPoint& point) const {
    // Tested against the geometry rather than the visible state, so that an auto-hidden bar can
    // still be found under the mouse.
    return m_pAxis->m_bScrollBarEnabled && m_bHasSteps && geometry().contains(point);
}

void CChartScrollBar::OnMouseEnter() {
    m_bMouseOver = true;
    UpdateShown();
}

void CChartScrollBar::OnMouseLeave() {
    m_bMouseOver = false;
    UpdateShown();
}

void CChartScrollBar::OnValueChanged(int value) {
    if (m_bRefreshing)
        return;
    const int previous = m_nPosition;
    m_nPosition = value;
    // A vertical bar counts downwards while values grow upwards, so its steps run backwards; an
    // inverted axis turns that round once more.
    m_pAxis->SetAxisToScrollStep(previous, value, (orientation() == Qt::Vertical) != m_pAxis->IsInverted());
    if (CChartCtrl* chart = m_pAxis->GetParent())
        chart->RefreshCtrl();
}

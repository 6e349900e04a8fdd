/*
 * Ticks lie one division apart, and the decimals of their labels follow the width of the visible
 * range. Zooming keeps the previous range for UndoZoom, while setting, panning or scrolling drops
 * that history. SetMinMax also moves the reset range, to which UndoZoom returns once nothing is
 * left to undo.
 */
#include "tools/common/pathscopeaxis.h"

#include "platform/widgets/chart/chartctrl.h"

#include <algorithm>
#include <cmath>

namespace {

// How far the last tick may lie above the maximum, for the rounding of the sum of the divisions.
constexpr double kTickTolerance = 0.0001;

} // namespace

CPathscopeAxis::CPathscopeAxis() {
    // The history keeps no step: the range alone gives the divisions.
    m_dStep = 0;
    m_dMinValue = m_dResetMin;
    m_dMaxValue = m_dResetMax;
}

bool CPathscopeAxis::GetNextTickValue(double current, double& next) const {
    const double division = Division();
    // Written as a negation so that a NaN division is refused as well as zero or a negative one.
    if (!(division > 0))
        return false;
    next = current + division;
    // A division too small to change the sum ends the ticks instead of repeating one forever. The
    // tolerance keeps the last tick: three steps of 0.1 add up to slightly more than 0.3.
    return next > current && next <= m_dMaxValue + kTickTolerance;
}

double CPathscopeAxis::ValueToScreenDiscrete(double value) const {
    const double division = Division();
    if (!(division > 0))
        return ValueToScreenLinear(value);
    // The nudge keeps a value on a boundary in its own division: 0.3 / 0.1 falls just below 3 and
    // would be cut to 2. With it n is 3, and the point is drawn mid-division at 0.35.
    const double n = std::trunc((value + (value < 0 ? -1e-10 : 1e-10)) / division);
    return ValueToScreenLinear(n * division + division / 2);
}

QString CPathscopeAxis::GetTickLabel(double value) const {
    return FixedPointLabel(value, m_nDecimals);
}

void CPathscopeAxis::FollowSpan() {
    const double span = m_dMaxValue - m_dMinValue;
    // A span of 0.5 gets two decimals, 5 gets one, 10 none.
    m_nDecimals = span < 1 ? 2 : span < 10 ? 1 : 0;
}

void CPathscopeAxis::SetMinMax(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    m_zoomHistory.clear();
    m_dMinValue = m_dResetMin = minimum;
    m_dMaxValue = m_dResetMax = maximum;
    FollowSpan();
    RefreshParent();
    NotifyRangeChanged();
}

void CPathscopeAxis::SetZoomMinMax(double minimum, double maximum) {
    if (m_dMinValue == m_dMaxValue || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    PushZoom();
    m_dMinValue = minimum;
    // A zoomed range is at least 1 wide: 2 to 2.4 becomes 2 to 3.
    m_dMaxValue = std::max(maximum, minimum + 1);
    FollowSpan();
    NotifyRangeChanged();
}

void CPathscopeAxis::UndoZoom() {
    if (!PopZoom()) {
        SetMinMax(m_dResetMin, m_dResetMax);
        return;
    }
    m_dStep = 0;
    FollowSpan();
    RefreshParent();
    NotifyRangeChanged();
}

void CPathscopeAxis::PanAxis(int screenFrom, int screenTo) {
    m_zoomHistory.clear();
    // Both positions are converted before the range moves, as the conversion depends on it. The
    // span stays the same, so the decimals do too.
    const double delta = ScreenToValue(screenFrom) - ScreenToValue(screenTo);
    m_dMinValue += delta;
    m_dMaxValue += delta;
}

void CPathscopeAxis::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    m_zoomHistory.clear();
    // One step is a tenth of the span: on 0 to 50, going from step 3 to 5 gives 10 to 60, or -10
    // to 40 when inverted.
    const double delta = (m_dMaxValue - m_dMinValue) / 10 * (currentStep - previousStep);
    m_dMinValue += scrollInverted ? -delta : delta;
    m_dMaxValue += scrollInverted ? -delta : delta;
    FollowSpan();
    NotifyRangeChanged();
    if (GetParent())
        GetParent()->RefreshAxisScrollState();
}

void CPathscopeAxis::SetDivisions(int divisions) {
    // At least one division, so that the range is never split by zero or a negative count.
    m_nDivisions = std::max(divisions, 1);
    RefreshParent();
}

void CPathscopeAxis::SetRangeChangedCallback(ChartCallback callback, quintptr context) {
    m_rangeChanged = callback;
    m_rangeContext = context;
}

void CPathscopeAxis::NotifyRangeChanged() const {
    if (m_rangeChanged)
        m_rangeChanged(m_rangeContext);
}

/*
 * Keeps the range as a minimum and a step, and calls SpanTenSteps after changing either;
 * ExtendRange instead sets the maximum directly and leaves the step alone. SetMinMax, zoom, undo
 * and reset finish with the owner's callback, while PanAxis, SetTickStep and ExtendRange do not
 * call it here.
 */
#include "platform/widgets/chart/chartcustomaxisx.h"

#include <algorithm>
#include <cmath>

CChartCustomAxisX::CChartCustomAxisX() {
    m_dStep = 10.0;
    m_dMinValue = 0.0;
    SpanTenSteps();
}

void CChartCustomAxisX::ApplyRange(double minimum, double maximum) {
    // Rounding outward keeps the request inside the range: 3.7 to 48.2 gives minimum 3 and step
    // ceil(4.52) = 5, so the axis ends at 53. An empty or reversed range gets step 1.
    m_dMinValue = std::max(0.0, std::floor(minimum));
    m_dStep = std::max(1.0, std::ceil((maximum - m_dMinValue) / 10));
    SpanTenSteps();
}

void CChartCustomAxisX::SetMinMax(double minimum, double maximum) {
    // A range that is not finite has no whole-number step: keep the current one.
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    ApplyRange(minimum, maximum);
    RefreshParent();
    NotifyRangeChanged();
}

void CChartCustomAxisX::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    ScrollBySteps(previousStep, currentStep, scrollInverted, true);
}

double CChartCustomAxisX::WholeUnitsBetween(int screenFrom, int screenTo) const {
    return std::trunc(ScreenToValue(screenFrom) - ScreenToValue(screenTo));
}

bool CChartCustomAxisX::IsPanAllowed(int screenFrom, int screenTo) const {
    const double d = WholeUnitsBetween(screenFrom, screenTo);
    return d >= 1 || d <= -1;
}

void CChartCustomAxisX::PanAxis(int screenFrom, int screenTo) {
    m_zoomHistory.clear();
    // Moving from value 20 to value 25 lowers the minimum by 5, stopping at 0, so the content
    // follows the pointer.
    m_dMinValue = std::max(0.0, m_dMinValue + WholeUnitsBetween(screenFrom, screenTo));
    SpanTenSteps();
}

void CChartCustomAxisX::SetZoomMinMax(double minimum, double maximum) {
    if (m_dMaxValue == m_dMinValue || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    // The range must be saved before ApplyRange overwrites it.
    PushZoom();
    ApplyRange(minimum, maximum);
    NotifyRangeChanged();
}

void CChartCustomAxisX::UndoZoom() {
    if (!PopZoom()) {
        ResetRange();
        return;
    }
    RefreshParent();
    NotifyRangeChanged();
}

void CChartCustomAxisX::ResetRange() {
    m_zoomHistory.clear();
    m_dStep = m_dDefaultStep;
    m_dMinValue = 0.0;
    SpanTenSteps();
    RefreshParent();
    NotifyRangeChanged();
}

void CChartCustomAxisX::SetTickStep(double value) {
    const double step = std::isfinite(value) ? std::max(value, 1.0) : m_dDefaultStep;
    m_dStep = m_dDefaultStep = step;
    SpanTenSteps();
    RefreshParent();
}

void CChartCustomAxisX::ExtendRange(double value, bool move) {
    // The negated comparison also turns away NaN.
    if (!(value > m_dMaxValue) || !std::isfinite(value))
        return;
    // Needs the old maximum, so it runs first: 0 to 100 extended to 130 becomes 30 to 130.
    if (move)
        m_dMinValue += value - m_dMaxValue;
    m_dMaxValue = value;
    RefreshParent();
}

void CChartCustomAxisX::SetRangeChangedCallback(ChartCallback callback, quintptr context) {
    m_rangeChanged = callback;
    m_rangeContext = context;
}

void CChartCustomAxisX::NotifyRangeChanged() const {
    if (m_rangeChanged)
        m_rangeChanged(m_rangeContext);
}

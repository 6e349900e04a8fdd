/*
 * Holds a value range that may be negative, stored as minimum, maximum and a step of one tenth of
 * the width. SetMinMax spreads the range around its centre, whereas zooming builds it upward from
 * the requested minimum.
 */
#include "platform/widgets/chart/chartcustomaxisy.h"

#include <algorithm>
#include <cmath>

CChartCustomAxisY::CChartCustomAxisY() {
    m_dMinValue = -10000.0;
    m_dMaxValue = 10000.0;
    m_dStep = 2000.0;
}

void CChartCustomAxisY::SetMinMax(double minimum, double maximum) {
    if (!std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    // The lower limit keeps the range from collapsing: 5 to 5 gives step 0.001 and a range of
    // 4.995 to 5.005. A reversed range likewise shrinks to its midpoint.
    m_dStep = std::max((maximum - minimum) / 10, 0.001);
    const double centre = minimum + (maximum - minimum) / 2;
    m_dMinValue = centre - 5 * m_dStep;
    m_dMaxValue = centre + 5 * m_dStep;
    RefreshParent();
}

void CChartCustomAxisY::SetAxisToScrollStep(int previousStep, int currentStep, bool scrollInverted) {
    ScrollBySteps(previousStep, currentStep, scrollInverted, false);
}

void CChartCustomAxisY::PanAxis(int screenFrom, int screenTo) {
    m_zoomHistory.clear();
    m_dMinValue += ScreenToValue(screenFrom) - ScreenToValue(screenTo);
    SpanTenSteps();
}

void CChartCustomAxisY::SetZoomMinMax(double minimum, double maximum) {
    if (m_dMaxValue == m_dMinValue || !std::isfinite(minimum) || !std::isfinite(maximum))
        return;
    PushZoom();
    m_dMinValue = minimum;
    m_dStep = std::max((maximum - minimum) / 10, 0.01);
    SpanTenSteps();
}

void CChartCustomAxisY::UndoZoom() {
    if (!PopZoom()) {
        ResetRange();
        return;
    }
    RefreshParent();
}

void CChartCustomAxisY::ResetRange() {
    m_zoomHistory.clear();
    SetMinMax(-10000, 10000);
}

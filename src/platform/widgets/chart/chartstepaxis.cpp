#include "platform/widgets/chart/chartstepaxis.h"

#include "platform/widgets/chart/chartctrl.h"

#include <algorithm>
#include <cmath>

CChartStepAxis::CChartStepAxis() {
    m_bAutoTicks = false;
    m_nDecimals = 0;
    SetAutomaticMode(NotAutomatic);
    SetGridVisible(false);
}

bool CChartStepAxis::GetNextTickValue(double current, double& next) const {
    if (m_dStep == 0.0)
        return false;
    next = current + m_dStep;
    // The tenth tick must not fall off to a rounding error of the sum; a step below the resolution of
    // the values would never get past the current tick.
    return next > current && next <= m_dMaxValue + std::fabs(m_dStep) * 1e-9;
}

double CChartStepAxis::ValueToScreenDiscrete(double value) const {
    if (m_dStep == 0.0)
        return ValueToScreenLinear(value);
    const double n = std::trunc((value + (value < 0 ? -1e-10 : 1e-10)) / m_dStep);
    return ValueToScreenLinear(n * m_dStep + m_dStep / 2);
}

QString CChartStepAxis::GetTickLabel(double value) const {
    // A zoomed range steps by fractions: labels show the step to three significant digits, so that
    // neighbours differ, and no more places than the step has.
    const double step = std::fabs(m_dStep);
    const double limit = step > 0 ? std::clamp(2 - std::floor(std::log10(step)), 0.0, 10.0) : 0.0;
    return FixedPointLabel(value, std::max(m_nDecimals, StepDecimals(step, int(limit))));
}

bool CChartStepAxis::PopZoom() {
    if (m_zoomHistory.empty())
        return false;
    const tagZoomData last = m_zoomHistory.back();
    m_zoomHistory.pop_back();
    m_dMinValue = last.dMin;
    m_dMaxValue = last.dMax;
    m_dStep = last.dStep;
    return true;
}

void CChartStepAxis::ScrollBySteps(int previousStep, int currentStep, bool scrollInverted, bool floorAtZero) {
    m_zoomHistory.clear();
    const double delta = (m_dMaxValue - m_dMinValue) / 10 * (currentStep - previousStep);
    m_dMinValue += scrollInverted ? -delta : delta;
    if (floorAtZero && m_dMinValue < 0)
        m_dMinValue = 0;
    SpanTenSteps();
    if (GetParent())
        GetParent()->RefreshAxisScrollState();
}

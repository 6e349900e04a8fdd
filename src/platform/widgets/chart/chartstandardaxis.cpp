#include "platform/widgets/chart/chartstandardaxis.h"

#include <algorithm>
#include <cmath>

namespace {
// Pixels wanted between two automatic ticks.
constexpr double kTickSpacing = 50.0;

} // namespace

bool CChartStandardAxis::GetNextTickValue(double current, double& next) const {
    if (m_dTickIncrement <= 0.0)
        return false;
    next = current + m_dTickIncrement;
    // An increment below the resolution of the values would never get past the current tick.
    return next > current && next <= m_dMaxValue + m_dTickIncrement * 1e-9;
}

double CChartStandardAxis::ValueToScreenDiscrete(double value) const {
    if (m_dTickIncrement <= 0.0)
        return ValueToScreenLinear(value);
    const double division = std::floor((value - m_dFirstTick) / m_dTickIncrement);
    return ValueToScreenLinear(m_dFirstTick + (division + 0.5) * m_dTickIncrement);
}

QString CChartStandardAxis::GetTickLabel(double value) const {
    return FixedPointLabel(value, m_nDecimals);
}

void CChartStandardAxis::RefreshTickIncrement() {
    if (!m_bAutoTicks)
        return;
    const double span = m_dMaxValue - m_dMinValue;
    const double pixels = std::max(1, std::abs(GetEndPos() - GetStartPos()));
    if (span <= 0.0) {
        m_dTickIncrement = 1.0;
        m_nDecimals = 0;
        return;
    }
    // A step of 1, 2 or 5 times a power of ten that leaves about kTickSpacing pixels per division.
    const double raw = span / std::max(1.0, pixels / kTickSpacing);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        step = factor * power;
        if (step >= raw)
            break;
    }
    // Ends further apart than the largest double, or closer than a power of ten can be: no step divides the
    // range, and the axis goes without automatic ticks.
    if (!std::isfinite(step) || step <= 0.0) {
        m_dTickIncrement = 0.0;
        m_nDecimals = 0;
        return;
    }
    m_dTickIncrement = step;
    m_nDecimals = std::clamp(int(-std::floor(std::log10(step))), 0, 10);
}

void CChartStandardAxis::RefreshFirstTick() {
    if (m_dTickIncrement <= 0.0) {
        m_dFirstTick = m_dMinValue;
        return;
    }
    // The first whole multiple of the increment inside the range.
    const double first = std::ceil(m_dMinValue / m_dTickIncrement - 1e-9) * m_dTickIncrement;
    m_dFirstTick = std::isfinite(first) ? first : m_dMinValue;
}

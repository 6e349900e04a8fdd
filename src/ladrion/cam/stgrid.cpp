/*
 * Collects the value range of a chart; the left axis takes it over when ApplyRangeToLeftAxis is
 * called.
 */
#include "ladrion/cam/stgrid.h"

#include "platform/widgets/chart/chartaxis.h"

#include <algorithm>

CSTGrid::CSTGrid(QWidget* parent) : CChartCtrl(parent) {}

CSTGrid::~CSTGrid() = default;

void CSTGrid::WidenRange(double value) {
    // Both bounds start at 0, so values 5 and 8 alone give 0 to 8.
    m_dValueMin = std::min(m_dValueMin, value);
    m_dValueMax = std::max(m_dValueMax, value);
}

void CSTGrid::ApplyRangeToLeftAxis() {
    CChartAxis* axis = GetLeftAxis();
    if (!axis)
        return;
    axis->SetMinMax(m_dValueMin, m_dValueMax);
    const double span = m_dValueMax - m_dValueMin;
    if (span > 0.001)
        axis->SetTickIncrement(m_bAutoTicks, span / 10);
}

#pragma once
// A linear axis with ticks on whole multiples of its increment, computed from the range and the
// length of the axis unless set by hand.

#include "platform/widgets/chart/chartaxis.h"

class CChartStandardAxis : public CChartAxis {
public:
    double GetFirstTickValue() const override { return m_dFirstTick; }
    bool GetNextTickValue(double current, double& next) const override;
    double ValueToScreenDiscrete(double value) const override;
    QString GetTickLabel(double value) const override;
    void RefreshTickIncrement() override;
    void RefreshFirstTick() override;

private:
    double m_dFirstTick = 0.0;
};

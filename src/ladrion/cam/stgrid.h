#pragma once
// The chart window of the cam dialogs: the chart control with the value range its owner plots and the
// owner's choice of automatic ticks for the left axis.

#include "platform/widgets/chart/chartctrl.h"

class CSTGrid : public CChartCtrl {
    Q_OBJECT

public:
    explicit CSTGrid(QWidget* parent = nullptr);
    ~CSTGrid() override;

    double m_dValueMin = 0;
    double m_dValueMax = 0;
    bool m_bAutoTicks = false;

    // Widens the value range to take the value (the owner calls it for each plotted value).
    void WidenRange(double value);
    // The left axis to [minimum, maximum]; a span above 0.001 also gets a tenth of it as the tick step,
    // with the automatic-ticks flag. A smaller span keeps the axis's own step.
    void ApplyRangeToLeftAxis();
};

#pragma once
// The scroll bar along one axis: steps of a tenth of the visible width over the range of the axis and
// its series.

#include "platform/widgets/chart/chartdefs.h"

#include <QScrollBar>

class CChartAxis;

class CChartScrollBar : public QScrollBar {
public:
    CChartScrollBar(CChartAxis* axis, QWidget* parent);

    // Steps and position from the axis; hidden when disabled, when there is nothing to scroll, or when
    // auto-hidden and the mouse is elsewhere.
    void Refresh();
    void PlaceAlong(const CChartRect& plot);
    bool IsUnder(const QPoint& point) const;
    // The chart tells the bar where the mouse is: a move the chart receives is not over the bar.
    void OnMouseEnter();
    void OnMouseLeave();

private:
    void OnValueChanged(int value);
    void UpdateShown();

    CChartAxis* m_pAxis;
    int m_nPosition = 0;
    bool m_bMouseOver = false;
    bool m_bHasSteps = false;
    bool m_bRefreshing = false;
};

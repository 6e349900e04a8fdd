#pragma once
// The chart's legend: one line per named visible series, docked at the right of the chart.

#include "platform/widgets/chart/chartdefs.h"

#include <QColor>

#include <vector>

class QPainter;
class CChartCtrl;
class CChartSerie;

class CChartLegend {
public:
    explicit CChartLegend(CChartCtrl* parent) : m_pParent(parent) {}

    void SetVisible(bool visible);
    bool IsVisible() const { return m_bIsVisible; }
    void SetBackColor(const QColor& color);
    void SetTextColor(const QColor& color);

    // Takes its share at the right of the area (nothing when hidden or no series is named).
    void Layout(const QPainter& painter, const std::vector<CChartSerie*>& series, CChartRect& area);
    void Draw(QPainter& painter, const std::vector<CChartSerie*>& series) const;
    const CChartRect& GetRect() const { return m_rect; }

private:
    CChartCtrl* m_pParent;
    bool m_bIsVisible = false;
    QColor m_backColor = QColor(255, 255, 255);
    QColor m_textColor = QColor(0, 0, 0);
    CChartRect m_rect;
};

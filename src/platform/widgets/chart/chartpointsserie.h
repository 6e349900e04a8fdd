/*
 * Storage, ranges and hit tests of the points come from CChartXYSerie; this class adds the drawing
 * and the point size, which the plot and the legend symbol share.
 */
#pragma once
// A series drawn as separate points of a given size.

#include "platform/widgets/chart/chartxyserie.h"

class CChartPointsSerie : public CChartXYSerie {
public:
    explicit CChartPointsSerie(CChartCtrl* parent) : CChartXYSerie(parent) {}

    void SetPointSize(int width, int height);
    int GetPointWidth() const { return m_nPointWidth; }
    int GetPointHeight() const { return m_nPointHeight; }

    void DrawAll(QPainter& painter) override;
    void Draw(QPainter& painter) override;
    void DrawLegendSymbol(QPainter& painter, const QRect& box) const override;

private:
    // Draws the points from first to last, both included.
    void DrawPoints(QPainter& painter, std::size_t first, std::size_t last) const;

    int m_nPointWidth = 5;
    int m_nPointHeight = 5;
};

#pragma once
// A series drawn as connected lines: offset and scale, steps for bit channels, a trigger mark, point
// markers, and reduction of many points to a few per screen column.

#include "platform/widgets/chart/chartxyserie.h"

#include <QPen>
#include <QPolygon>

#include <vector>

class CChartLineSerie : public CChartXYSerie {
public:
    // Points kept by the reduction, and the room the reduced array is made with.
    static constexpr std::size_t kReducedPoints = 20000;
    static constexpr std::size_t kReducedCapacity = 21000;

    struct ReducedPoint {
        double x;
        double y;
    };

    explicit CChartLineSerie(CChartCtrl* parent) : CChartXYSerie(parent) {}

    void SetWidth(int width);
    int GetWidth() const { return m_nWidth; }
    void SetPenStyle(Qt::PenStyle style);
    void SetSmooth(bool smooth);
    void EnableShadow(bool shadow);
    void SetShadowDepth(int depth);
    void SetShadowColor(const QColor& color);

    void DrawAll(QPainter& painter) override;
    void Draw(QPainter& painter) override;
    bool CanDrawNewPoints() const override { return !m_bSmooth && !m_bShadow; }
    void DrawLegendSymbol(QPainter& painter, const QRect& box) const override;

    // Largest-triangle-three-buckets over the points first..last (inclusive): exactly kReducedPoints
    // points, the first and the last among them. Kept until the range or its points change, so that
    // drawing the same points again (a marker drag, a pan of the value axis) does not reduce again.
    const std::vector<ReducedPoint>& ReducePoints(std::size_t first, std::size_t last);
    // What the last reduction kept (empty until a drawing needed one).
    const std::vector<ReducedPoint>& GetReducedPoints() const { return m_reduced; }

private:
    QPen SeriePen() const;
    // White circles at the points from index from on, when the chart shows point markers.
    void DrawPointMarkers(QPainter& painter, const QPolygon& polyline, int from) const;
    void DrawPolyline(QPainter& painter, const QPolygon& polyline) const;

    int m_nWidth = 1;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    bool m_bSmooth = false;
    bool m_bShadow = false;
    int m_nShadowDepth = 2;
    QColor m_shadowColor = QColor(150, 150, 150);
    std::vector<ReducedPoint> m_reduced;
    std::size_t m_nReducedFirst = 0;
    std::size_t m_nReducedLast = 0;
    std::size_t m_nReducedGeneration = 0;
};

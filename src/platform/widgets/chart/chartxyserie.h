#pragma once
// A series of (x, y) points kept in two arrays ordered by x, or, for a path, in the order they were added.
// Points whose x or y is not finite are kept (and saved) but never drawn, counted in a range, picked or
// snapped to.

#include "platform/widgets/chart/chartserie.h"

#include <QString>

#include <cstddef>
#include <map>
#include <vector>

class CArchive;

class CChartXYSerie : public CChartSerie {
public:
    // Unordered: points stay in the order they are added and are drawn as one path (set before adding).
    void SetOrdered(bool ordered) { m_bOrdered = ordered; }
    bool IsOrdered() const { return m_bOrdered; }

    void AddPoint(double x, double y);
    // Adds a block of points; only the new ones are drawn.
    void AddPoints(const double* x, const double* y, std::size_t count);
    // Replaces every point by those of the two arrays.
    void SetPoints(const double* x, const double* y, std::size_t count);
    void ClearSerie();
    void RemovePointsFromBegin(std::size_t count);

    std::size_t GetPointsCount() const { return m_vX.size(); }
    double GetXPointValue(std::size_t index) const { return m_vX.at(index); }
    double GetYPointValue(std::size_t index) const { return m_vY.at(index); }

    bool GetSerieXMinMax(double& minimum, double& maximum) const override;
    bool GetSerieYMinMax(double& minimum, double& maximum) const override;
    bool GetSerieYScreenMinMax(double xMin, double xMax, double& minimum, double& maximum) const override;
    // Raw y range of the finite points.
    bool GetYMinMax(double& minimum, double& maximum) const;

    // Indices of the first and last point inside the horizontal axis range (of a path: its first and last
    // point); false when none is.
    bool GetVisiblePoints(std::size_t& first, std::size_t& last) const;
    // The point nearest to x from the right of a binary search (of a path: the first of the nearest x);
    // withinPixels accepts it only when it lies less than 6 pixels from x on the screen.
    bool FindNearestPoint(double x, std::size_t& index, bool withinPixels) const;
    // A point less than 6 pixels from the screen position both ways (of a path: the nearest one).
    bool IsPointOnSerie(const QPoint& screen, std::size_t& index) const override;

    // A 32-bit count, then x and y of each point as 64-bit floats. A count the archive cannot hold is
    // refused before the series is touched.
    void SerializePoints(CArchive& ar);

    // Texts drawn beside points, clipped to the plot.
    void AddPointLabel(std::size_t index, const QString& text);
    void RemoveAllLabels();
    void DrawLabels(QPainter& painter) override;

protected:
    explicit CChartXYSerie(CChartCtrl* parent) : CChartSerie(parent) {}

    // Points whose x or y is not finite: without any, drawing can skip the checks.
    bool HasNonFinitePoints() const { return m_nNonFinite > 0; }

    // Points already held were changed or moved: all must be drawn again.
    void PointsChanged() {
        m_nDrawnCount = 0;
        ++m_nGeneration;
    }

    // Index after the last point drawn; drawing of new points starts before it.
    std::size_t m_nDrawnCount = 0;
    // Counts the changes of points already held; appending leaves it.
    std::size_t m_nGeneration = 0;
    std::vector<double> m_vX;
    std::vector<double> m_vY;

private:
    void InsertPoint(double x, double y);
    bool NearestPathPoint(const QPoint& screen, std::size_t& index) const;
    void RecomputeRanges();
    // Empties the series and gives its memory back.
    void DropPoints();
    void IncludeInRanges(double x, double y);
    void PointsAdded(std::size_t previousCount);
    // After points were removed or replaced: the axes follow and the chart is drawn again.
    void PointsReplaced();

    bool m_bOrdered = true;
    bool m_bHasRange = false;
    std::size_t m_nNonFinite = 0;
    double m_dXMin = 0.0, m_dXMax = 0.0, m_dYMin = 0.0, m_dYMax = 0.0;
    std::map<std::size_t, QString> m_labels;
};

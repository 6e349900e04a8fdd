#include "platform/widgets/chart/chartlineserie.h"

#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
bool IsFinitePoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Emits the screen points of a run of values: a point on the column of the one before is held back and
// only the column's highest, lowest and last values are emitted when the next column starts; a bit
// channel steps horizontally before it changes value.
template <typename PointAt>
QPolygon ReduceToColumns(const CChartSerie& serie, std::size_t count, PointAt pointAt, bool bitChannel) {
    QPolygon out;
    out.reserve(int(std::min<std::size_t>(count, 8192)));
    bool have = false, pending = false;
    QPoint last;
    int high = 0, low = 0, columnLast = 0;
    const auto flush = [&] {
        if (!pending)
            return;
        for (int y : {high, low, columnLast})
            if (y != last.y()) {
                last.setY(y);
                out << last;
            }
        pending = false;
    };
    for (std::size_t i = 0; i < count; ++i) {
        const auto [x, y] = pointAt(i);
        if (!IsFinitePoint(x, y))
            continue;
        const QPoint p = serie.ValueToScreen(x, y);
        if (have && p.x() == last.x()) {
            if (!pending) {
                high = low = last.y();
                pending = true;
            }
            high = std::min(high, p.y());
            low = std::max(low, p.y());
            columnLast = p.y();
            continue;
        }
        flush();
        if (have && bitChannel && p.y() != last.y())
            out << QPoint(p.x(), last.y());
        out << p;
        last = p;
        have = true;
    }
    flush();
    return out;
}
} // namespace

void CChartLineSerie::SetWidth(int width) {
    m_nWidth = std::max(1, width);
    RefreshParent();
}

void CChartLineSerie::SetPenStyle(Qt::PenStyle style) {
    m_penStyle = style;
    RefreshParent();
}

void CChartLineSerie::SetSmooth(bool smooth) {
    m_bSmooth = smooth;
    RefreshParent();
}

void CChartLineSerie::EnableShadow(bool shadow) {
    m_bShadow = shadow;
    RefreshParent();
}

void CChartLineSerie::SetShadowDepth(int depth) {
    m_nShadowDepth = depth;
    RefreshParent();
}

void CChartLineSerie::SetShadowColor(const QColor& color) {
    m_shadowColor = color;
    RefreshParent();
}

QPen CChartLineSerie::SeriePen() const {
    return QPen(GetColor(), m_nWidth, m_penStyle);
}

namespace {
// The finite points of a bucket: how many, and the sums of their coordinates.
struct BucketSums {
    double x;
    double y;
    std::size_t count;
};

// SkipNonFinite leaves out points of unknown value (a series without any takes the faster loops).
template <bool SkipNonFinite>
[[gnu::always_inline]] inline BucketSums SumBucket(const double* xs, const double* ys, std::size_t from,
                                                   std::size_t to) {
    // Four running sums each, so that the additions do not wait on each other.
    double x0 = 0.0, x1 = 0.0, x2 = 0.0, x3 = 0.0, y0 = 0.0, y1 = 0.0, y2 = 0.0, y3 = 0.0;
    std::size_t count = to - from;
    const auto add = [&](double& sumX, double& sumY, std::size_t j) {
        if constexpr (SkipNonFinite)
            if (!IsFinitePoint(xs[j], ys[j])) {
                --count;
                return;
            }
        sumX += xs[j];
        sumY += ys[j];
    };
    std::size_t j = from;
    for (; j + 4 <= to; j += 4) {
        add(x0, y0, j);
        add(x1, y1, j + 1);
        add(x2, y2, j + 2);
        add(x3, y3, j + 3);
    }
    for (; j < to; ++j)
        add(x0, y0, j);
    return {(x0 + x1) + (x2 + x3), (y0 + y1) + (y2 + y3), count};
}

// The position in [from, to) of the largest |p y + q x + r|, the first of equal values winning; from when
// no point counts.
template <bool SkipNonFinite>
[[gnu::always_inline]] inline std::size_t LargestArea(const double* xs, const double* ys, std::size_t from,
                                                      std::size_t to, double p, double q, double r) {
    // Four lanes, each keeping the first of its largest values by selection instead of a branch that
    // waits on the comparison before; merged at the end.
    struct Lane {
        double area;
        std::size_t at;
    };
    Lane lanes[4] = {{-1.0, from}, {-1.0, from}, {-1.0, from}, {-1.0, from}};
    const auto step = [&](Lane& lane, std::size_t j) {
        double area = std::fabs(p * ys[j] + q * xs[j] + r);
        if constexpr (SkipNonFinite)
            area = IsFinitePoint(xs[j], ys[j]) ? area : -1.0;
        const bool larger = area > lane.area;
        lane.area = larger ? area : lane.area;
        lane.at = larger ? j : lane.at;
    };
    std::size_t j = from;
    for (; j + 4 <= to; j += 4) {
        step(lanes[0], j);
        step(lanes[1], j + 1);
        step(lanes[2], j + 2);
        step(lanes[3], j + 3);
    }
    for (; j < to; ++j)
        step(lanes[0], j);
    Lane best = lanes[0];
    for (const Lane& lane : lanes)
        if (lane.area > best.area || (lane.area == best.area && lane.at < best.at))
            best = lane;
    return best.at;
}

// Largest-triangle-three-buckets into out. Bucket i (1 to inner) holds the range positions
// floor((i - 1) w) + 1 up to floor(i w) + 1 with w = (n - 2) / inner, computed exactly by integer
// division; its point is the one of the largest triangle with the point chosen before and the average
// of the next bucket, the first of equal areas winning. One pass over the two coordinate arrays: the
// next bucket is summed just before it becomes the current one, while it is still in the cache.
template <bool SkipNonFinite>
[[gnu::always_inline]] inline void LargestTriangles(const double* xs, const double* ys, std::size_t n,
                                                    std::size_t inner,
                                                    std::vector<CChartLineSerie::ReducedPoint>& out) {
    const auto bucketStart = [n, inner](std::size_t i) { return std::min(n, (i - 1) * (n - 2) / inner + 1); };
    out.push_back({xs[0], ys[0]});
    std::size_t chosen = 0;
    std::size_t from = bucketStart(1), to = bucketStart(2);
    for (std::size_t i = 1; i <= inner; ++i) {
        const std::size_t nextTo = bucketStart(i + 2);
        const BucketSums next = SumBucket<SkipNonFinite>(xs, ys, to, nextTo);
        const double xc = xs[chosen], yc = ys[chosen];
        const double xa = next.count ? next.x / double(next.count) : xc;
        const double ya = next.count ? next.y / double(next.count) : yc;
        // Twice the area, |(xc - xa)(yj - yc) - (ya - yc)(xc - xj)|, as a linear form of (xj, yj).
        const double p = xc - xa, q = ya - yc, r = -p * yc - q * xc;
        chosen = LargestArea<SkipNonFinite>(xs, ys, from, to, p, q, r);
        out.push_back({xs[chosen], ys[chosen]});
        from = to;
        to = nextTo;
    }
    out.push_back({xs[n - 1], ys[n - 1]});
}

// Painting leaves the upper halves of the vector registers in use, and the legacy encoding of the vector
// instructions then waits on them: the reduction ran three times slower right after a repaint. Where the
// processor has the wider instruction set, a build of the loops for it is chosen when the program loads;
// it has no such wait. The loops above are always inlined so that they are built into both.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__ELF__)
__attribute__((target_clones("avx", "default")))
#endif
void ReduceToLargestTriangles(bool skipNonFinite, const double* xs, const double* ys, std::size_t n,
                              std::size_t inner, std::vector<CChartLineSerie::ReducedPoint>& out) {
    if (skipNonFinite)
        LargestTriangles<true>(xs, ys, n, inner, out);
    else
        LargestTriangles<false>(xs, ys, n, inner, out);
}
} // namespace

const std::vector<CChartLineSerie::ReducedPoint>& CChartLineSerie::ReducePoints(std::size_t first,
                                                                                std::size_t last) {
    if (!m_reduced.empty() && first == m_nReducedFirst && last == m_nReducedLast &&
        m_nGeneration == m_nReducedGeneration)
        return m_reduced;
    if (m_reduced.capacity() < kReducedCapacity)
        m_reduced.reserve(kReducedCapacity);
    m_reduced.clear();
    m_nReducedFirst = first;
    m_nReducedLast = last;
    m_nReducedGeneration = m_nGeneration;
    const std::size_t n = last - first + 1;
    ReduceToLargestTriangles(HasNonFinitePoints(), m_vX.data() + first, m_vY.data() + first, n,
                             kReducedPoints - 2, m_reduced);
    return m_reduced;
}

void CChartLineSerie::DrawPointMarkers(QPainter& painter, const QPolygon& polyline, int from) const {
    const CChartCtrl* parent = GetParent();
    if (!parent || !parent->GetPointMarkers())
        return;
    painter.setPen(SeriePen());
    painter.setBrush(Qt::white);
    for (int i = from; i < polyline.size(); ++i)
        painter.drawEllipse(QRect(polyline[i].x() - 3, polyline[i].y() - 3, 6, 6));
    painter.setBrush(Qt::NoBrush);
}

void CChartLineSerie::DrawPolyline(QPainter& painter, const QPolygon& polyline) const {
    if (m_bShadow) {
        painter.setPen(QPen(m_shadowColor, m_nWidth, m_penStyle));
        painter.drawPolyline(polyline.translated(m_nShadowDepth, m_nShadowDepth));
    }
    painter.setPen(SeriePen());
    painter.setBrush(Qt::NoBrush);
    if (!m_bSmooth || polyline.size() < 3) {
        painter.drawPolyline(polyline);
        return;
    }
    // Through every point, with tangents parallel to the line joining its neighbours.
    QPainterPath path(polyline[0]);
    for (int i = 1; i < polyline.size(); ++i) {
        const QPointF p0 = polyline[std::max(0, i - 2)], p1 = polyline[i - 1], p2 = polyline[i];
        const QPointF p3 = polyline[std::min(int(polyline.size()) - 1, i + 1)];
        path.cubicTo(p1 + (p2 - p0) / 6, p2 - (p3 - p1) / 6, p2);
    }
    painter.drawPath(path);
}

void CChartLineSerie::DrawAll(QPainter& painter) {
    const std::size_t n = m_vX.size();
    m_nDrawnCount = n;
    const CChartAxis* axis = GetHorizontalAxis();
    if (!IsVisible() || n == 0 || !axis || !GetVerticalAxis())
        return;
    // The points inside the axis range and one more on each side, so that lines run to the edges.
    std::size_t first = 0, last = 0;
    if (GetVisiblePoints(first, last)) {
        first = first > 0 ? first - 1 : 0;
        last = std::min(last + 1, n - 1);
    } else {
        // None inside: a line may still cross the plot between the two points around it.
        const auto after =
            std::size_t(std::lower_bound(m_vX.begin(), m_vX.end(), axis->GetMinValue()) - m_vX.begin());
        if (after == 0 || after >= n)
            return;
        first = after - 1;
        last = after;
    }
    if (first >= last)
        return;

    QPolygon polyline;
    if (last - first + 1 > kReducedPoints) {
        const ReducedPoint* reduced = ReducePoints(first, last).data();
        polyline = ReduceToColumns(
            *this, kReducedPoints, [reduced](std::size_t i) { return std::pair(reduced[i].x, reduced[i].y); },
            m_bBitChannel != 0);
    } else {
        const double* xs = m_vX.data() + first;
        const double* ys = m_vY.data() + first;
        polyline = ReduceToColumns(
            *this, last - first + 1, [xs, ys](std::size_t i) { return std::pair(xs[i], ys[i]); },
            m_bBitChannel != 0);
    }
    DrawPolyline(painter, polyline);
    DrawPointMarkers(painter, polyline, 0);

    const CChartCtrl* parent = GetParent();
    if (parent && m_dTriggerMark >= 0 && m_dTriggerMark >= m_vX[first] && m_dTriggerMark <= m_vX[last]) {
        const int x = ValueToScreen(m_dTriggerMark, 0).x();
        const CChartRect& plot = parent->GetPlottingRect();
        painter.setPen(SeriePen());
        painter.drawLine(x, plot.top, x, plot.bottom);
    }
}

void CChartLineSerie::Draw(QPainter& painter) {
    const std::size_t n = m_vX.size();
    if (!IsVisible() || m_nDrawnCount >= n || !GetHorizontalAxis() || !GetVerticalAxis()) {
        m_nDrawnCount = n;
        return;
    }
    // Start at the last point drawn before (the last finite one), so the new segments join on.
    std::size_t start = m_nDrawnCount > 0 ? m_nDrawnCount - 1 : 0;
    while (start > 0 && !IsFinitePoint(m_vX[start], m_vY[start]))
        --start;
    const std::size_t firstNew = m_nDrawnCount;
    m_nDrawnCount = n;

    QPolygon polyline;
    bool have = false;
    QPoint previous;
    for (std::size_t i = start; i < n; ++i) {
        if (!IsFinitePoint(m_vX[i], m_vY[i]))
            continue;
        const QPoint p = ValueToScreen(m_vX[i], m_vY[i]);
        if (have && m_bBitChannel && p.y() != previous.y())
            polyline << QPoint(p.x(), previous.y());
        polyline << p;
        previous = p;
        have = true;
    }
    if (polyline.size() >= 2)
        DrawPolyline(painter, polyline);
    // The point joined on already has its marker.
    DrawPointMarkers(painter, polyline, (start < firstNew && polyline.size() > 1) ? 1 : 0);
}

void CChartLineSerie::DrawLegendSymbol(QPainter& painter, const QRect& box) const {
    painter.setPen(SeriePen());
    painter.drawLine(box.left(), box.center().y(), box.right(), box.center().y());
}

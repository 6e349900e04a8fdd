/*
 * Keeps the points of a series in two parallel vectors and answers range, visibility and hit
 * questions from them. With m_bOrdered set, x never decreases from one point to the next, which
 * the binary searches rely on; without it the points form a free path and are scanned one by one.
 * New points pass through InsertPoint and IncludeInRanges to PointsAdded, which draws them alone
 * or has the whole chart refreshed. Clearing, removing from the front and loading recompute the
 * ranges and end in PointsReplaced. Labels are keyed by point index, so they must move whenever
 * points do.
 */
#include "platform/widgets/chart/chartxyserie.h"

#include "platform/archive.h"
#include "platform/widgets/chart/chartaxis.h"
#include "platform/widgets/chart/chartctrl.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {
// Orders x values with NaN after everything else, so that a point of unknown x cannot break the search.
bool XLess(double a, double b) {
    // A plain a < b makes NaN equal to everything, which is no valid order for the searches. Here
    // 5 comes before NaN, NaN never comes before 5, and two NaN are equal.
    return std::isnan(b) ? !std::isnan(a) : a < b;
}

bool IsFinitePoint(double x, double y) {
    return std::isfinite(x) && std::isfinite(y);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The snap and hit distance in pixels.
constexpr double kNearPixels = 6.0;
} // namespace

void CChartXYSerie::InsertPoint(double x, double y) {
    // The usual case of growing x is a plain append. An equal x also goes behind the points
    // already there, here and in the search below, so the two points of a step keep the order in
    // which they came.
    if (!m_bOrdered || m_vX.empty() || !XLess(x, m_vX.back())) {
        m_vX.push_back(x);
        m_vY.push_back(y);
        return;
    }
    const auto at = std::upper_bound(m_vX.begin(), m_vX.end(), x, XLess);
    const auto pos = std::size_t(at - m_vX.begin());
    m_vX.insert(at, x);
    m_vY.insert(m_vY.begin() + std::ptrdiff_t(pos), y);
    // Points behind it moved: their labels follow, and what was drawn must be drawn again.
    std::map<std::size_t, QString> moved;
    // With a point put in at position 3, the label of point 3 moves to 4 and that of point 2
    // stays.
    for (auto& [index, text] : m_labels)
        moved.emplace(index >= pos ? index + 1 : index, std::move(text));
    m_labels.swap(moved);
    PointsChanged();
}

// A point counts for both ranges or for neither: one with a known x but a NaN y does not widen the
// x range. The first finite point sets both ends, so the members hold nothing meaningful while
// m_bHasRange is false.
void CChartXYSerie::IncludeInRanges(double x, double y) {
    if (!IsFinitePoint(x, y)) {
        ++m_nNonFinite;
        return;
    }
    if (!m_bHasRange) {
        m_dXMin = m_dXMax = x;
        m_dYMin = m_dYMax = y;
        m_bHasRange = true;
        return;
    }
    m_dXMin = std::min(m_dXMin, x);
    m_dXMax = std::max(m_dXMax, x);
    m_dYMin = std::min(m_dYMin, y);
    m_dYMax = std::max(m_dYMax, y);
}

// IncludeInRanges can only widen the ranges, so after points have gone they are built up again
// from nothing.
void CChartXYSerie::RecomputeRanges() {
    m_bHasRange = false;
    m_nNonFinite = 0;
    for (std::size_t i = 0; i < m_vX.size(); ++i)
        IncludeInRanges(m_vX[i], m_vY[i]);
}

// Call it after the points are stored, with the count from before. A hidden series asks for
// nothing, since SetVisible refreshes the chart when it is shown.
void CChartXYSerie::PointsAdded(std::size_t previousCount) {
    CChartCtrl* parent = GetParent();
    if (!parent || !IsVisible())
        return;
    // A changed automatic range or a point put before those drawn needs the whole chart drawn again.
    if (parent->RefreshAutoAxes())
        return;
    // The batch can be drawn alone when the drawing had caught up with the older points: with 100
    // points before and 100 drawn it can, with 60 drawn the chart is refreshed.
    if (m_nDrawnCount < previousCount || !CanDrawNewPoints())
        parent->RefreshCtrl();
    else
        parent->DrawNewPoints(this);
}

void CChartXYSerie::PointsReplaced() {
    CChartCtrl* parent = GetParent();
    if (parent && !parent->RefreshAutoAxes())
        parent->RefreshCtrl();
}

void CChartXYSerie::AddPoint(double x, double y) {
    AddPoints(&x, &y, 1);
}

// The whole batch is stored before the one call of PointsAdded, so many points cost one refresh
// instead of one for each. x and y must not point into the series' own vectors, which may move as
// they grow.
void CChartXYSerie::AddPoints(const double* x, const double* y, std::size_t count) {
    const std::size_t previous = m_vX.size();
    for (std::size_t i = 0; i < count; ++i) {
        InsertPoint(x[i], y[i]);
        IncludeInRanges(x[i], y[i]);
    }
    PointsAdded(previous);
}

// Asks for no redraw itself; ClearSerie follows it with PointsReplaced.
void CChartXYSerie::DropPoints() {
    // Swapped out so that the memory of a long series goes back at once.
    std::vector<double>().swap(m_vX);
    std::vector<double>().swap(m_vY);
    m_labels.clear();
    RecomputeRanges();
    PointsChanged();
}

void CChartXYSerie::SetPoints(const double* x, const double* y, std::size_t count) {
    DropPoints();
    AddPoints(x, y, count);
}

void CChartXYSerie::ClearSerie() {
    DropPoints();
    PointsReplaced();
}

void CChartXYSerie::RemovePointsFromBegin(std::size_t count) {
    count = std::min(count, m_vX.size());
    m_vX.erase(m_vX.begin(), m_vX.begin() + std::ptrdiff_t(count));
    m_vY.erase(m_vY.begin(), m_vY.begin() + std::ptrdiff_t(count));
    std::map<std::size_t, QString> kept;
    // Removing 10 points drops the labels of points 0 to 9 and moves the label of point 12 to 2.
    for (auto& [index, text] : m_labels)
        if (index >= count)
            kept.emplace(index - count, std::move(text));
    m_labels.swap(kept);
    RecomputeRanges();
    PointsChanged();
    PointsReplaced();
}

bool CChartXYSerie::GetSerieXMinMax(double& minimum, double& maximum) const {
    if (!m_bHasRange)
        return false;
    minimum = m_dXMin;
    maximum = m_dXMax;
    return true;
}

bool CChartXYSerie::GetYMinMax(double& minimum, double& maximum) const {
    if (!m_bHasRange)
        return false;
    minimum = m_dYMin;
    maximum = m_dYMax;
    return true;
}

bool CChartXYSerie::GetSerieYMinMax(double& minimum, double& maximum) const {
    double low = 0.0, high = 0.0;
    if (!GetYMinMax(low, high))
        return false;
    // A negative scale turns the range over.
    const double a = TransformY(low), b = TransformY(high);
    // With a scale of -2 and no offsets, a stored range of 1 to 5 gives a = -2 and b = -10,
    // returned as -10 to -2.
    minimum = std::min(a, b);
    maximum = std::max(a, b);
    return true;
}

bool CChartXYSerie::GetSerieYScreenMinMax(double xMin, double xMax, double& minimum, double& maximum) const {
    std::ptrdiff_t first = 0;
    std::ptrdiff_t last = std::ptrdiff_t(m_vX.size());
    // The searches merely narrow the loop for ordered points; for a path the x test inside the
    // loop does the selecting. When no point qualifies, minimum and maximum are left as they were.
    if (m_bOrdered) {
        first = std::lower_bound(m_vX.begin(), m_vX.end(), xMin, XLess) - m_vX.begin();
        last = std::upper_bound(m_vX.begin(), m_vX.end(), xMax, XLess) - m_vX.begin();
    }
    bool found = false;
    for (auto i = first; i < last; ++i) {
        if (!IsFinitePoint(m_vX[i], m_vY[i]) || m_vX[i] < xMin || m_vX[i] > xMax)
            continue;
        const double y = TransformY(m_vY[i]);
        minimum = found ? std::min(minimum, y) : y;
        maximum = found ? std::max(maximum, y) : y;
        found = true;
    }
    return found;
}

bool CChartXYSerie::GetVisiblePoints(std::size_t& first, std::size_t& last) const {
    const CChartAxis* axis = GetHorizontalAxis();
    if (!axis || m_vX.empty())
        return false;
    if (!m_bOrdered) {
        // A path may leave the range and come back: all of it is drawn, clipped to the plot.
        first = 0;
        last = m_vX.size() - 1;
        return true;
    }
    const auto lo = std::lower_bound(m_vX.begin(), m_vX.end(), axis->GetMinValue(), XLess);
    const auto hi = std::upper_bound(m_vX.begin(), m_vX.end(), axis->GetMaxValue(), XLess);
    if (lo >= hi)
        return false;
    first = std::size_t(lo - m_vX.begin());
    // The search ends one past the last visible point, while last is included: x values 0, 10, 20,
    // 30 in a range of 5 to 25 give lo at 1 and hi at 3, so first is 1 and last is 2.
    last = std::size_t(hi - m_vX.begin()) - 1;
    return true;
}

// Picks the point nearest in x alone; y matters just in that it must be finite. In an ordered
// series an x before the first finite point finds nothing, while one beyond the last finds the
// last. withinPixels also demands that the hit lies less than kNearPixels away across the screen.
bool CChartXYSerie::FindNearestPoint(double x, std::size_t& index, bool withinPixels) const {
    if (m_vX.empty() || !std::isfinite(x))
        return false;
    if (!m_bOrdered) {
        bool found = false;
        for (std::size_t i = 0; i < m_vX.size(); ++i) {
            // index is read only once found is set, so the caller need not initialise it. Of two
            // points equally far away the earlier one stays.
            if (IsFinitePoint(m_vX[i], m_vY[i]) &&
                (!found || std::fabs(m_vX[i] - x) < std::fabs(m_vX[index] - x))) {
                index = i;
                found = true;
            }
        }
        const CChartAxis* axis = GetHorizontalAxis();
        if (found && withinPixels)
            found =
                axis && std::fabs(axis->ValueToScreen(m_vX[index]) - axis->ValueToScreen(x)) < kNearPixels;
        return found;
    }
    // Only points of finite x take part: those of -inf sort first, +inf and NaN last.
    const auto firstFinite =
        std::size_t(std::upper_bound(m_vX.begin(), m_vX.end(), -kInfinity, XLess) - m_vX.begin());
    const auto endFinite =
        std::size_t(std::lower_bound(m_vX.begin(), m_vX.end(), kInfinity, XLess) - m_vX.begin());
    if (firstFinite >= endFinite || x < m_vX[firstFinite])
        return false;
    const std::size_t lastFinite = endFinite - 1;
    std::size_t found = lastFinite;
    if (x <= m_vX[lastFinite]) {
        // The last point at or before x; the check above ensures that there is one. With x values
        // 0, 10, 10, 20, a search for 4 stays at point 0, while 7 is nearer to 10 and goes on to
        // point 1 and then to point 2, the later of the step.
        found = std::size_t(std::upper_bound(m_vX.begin() + std::ptrdiff_t(firstFinite),
                                             m_vX.begin() + std::ptrdiff_t(endFinite), x, XLess) -
                            m_vX.begin()) -
                1;
        if (found + 1 <= lastFinite && m_vX[found + 1] - x < x - m_vX[found]) {
            ++found;
            // A step is two points at one x: the later one is the value from then on.
            if (found + 1 <= lastFinite && m_vX[found + 1] == m_vX[found])
                ++found;
        }
    }
    // A point of unknown value is never picked: the nearest known one on either side is.
    if (!std::isfinite(m_vY[found])) {
        std::size_t after = found, before = found;
        while (after <= lastFinite && !std::isfinite(m_vY[after]))
            ++after;
        while (before > firstFinite && !std::isfinite(m_vY[before]))
            --before;
        const bool hasAfter = after <= lastFinite;
        // The walk back stops at firstFinite without testing its y, so that is checked here; the
        // walk forward shows its failure by passing lastFinite.
        const bool hasBefore = std::isfinite(m_vY[before]);
        if (!hasAfter && !hasBefore)
            return false;
        if (hasAfter && hasBefore)
            found = (m_vX[after] - x < x - m_vX[before]) ? after : before;
        else
            found = hasAfter ? after : before;
    }
    if (withinPixels) {
        const CChartAxis* axis = GetHorizontalAxis();
        if (!axis || std::fabs(axis->ValueToScreen(m_vX[found]) - axis->ValueToScreen(x)) >= kNearPixels)
            return false;
    }
    index = found;
    return true;
}

// For ordered points the nearest in x is chosen first and its height on the screen compared
// afterwards, so a point further off in x is not tried when the heights differ. index may have
// been written even when the result is false.
bool CChartXYSerie::IsPointOnSerie(const QPoint& screen, std::size_t& index) const {
    if (!m_bOrdered)
        return NearestPathPoint(screen, index);
    const CChartAxis* axis = GetHorizontalAxis();
    if (!axis || !FindNearestPoint(axis->ScreenToValue(screen.x()), index, true))
        return false;
    return std::abs(ValueToScreen(m_vX[index], m_vY[index]).y() - screen.y()) < kNearPixels;
}

bool CChartXYSerie::NearestPathPoint(const QPoint& screen, std::size_t& index) const {
    if (!GetHorizontalAxis() || !GetVerticalAxis())
        return false;
    double nearest = kInfinity;
    for (std::size_t i = 0; i < m_vX.size(); ++i) {
        if (!IsFinitePoint(m_vX[i], m_vY[i]))
            continue;
        const QPoint at = ValueToScreen(m_vX[i], m_vY[i]);
        const double dx = std::abs(at.x() - screen.x());
        const double dy = std::abs(at.y() - screen.y());
        // A point must lie within a square around the mouse, and the smallest squared distance
        // then wins: offsets of (5, 5) give 50 and lose to (0, 5) with 25. On a tie the earlier
        // point stays.
        if (dx < kNearPixels && dy < kNearPixels && dx * dx + dy * dy < nearest) {
            nearest = dx * dx + dy * dy;
            index = i;
        }
    }
    return nearest < kInfinity;
}

// The format is a 32-bit count followed by an x and a y for each point. Labels are not stored, and
// loading clears them, as their indexes would refer to the points replaced.
void CChartXYSerie::SerializePoints(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << quint32(std::min<std::size_t>(m_vX.size(), std::numeric_limits<quint32>::max()));
        for (std::size_t i = 0; i < m_vX.size() && i < std::numeric_limits<quint32>::max(); ++i)
            ar << m_vX[i] << m_vY[i];
        return;
    }
    const quint32 count = ar.Read<quint32>();
    // A count the bytes left cannot hold is refused before anything is allocated or emptied.
    if (quint64(count) * 16 > quint64(ar.GetRemainingBytes()))
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Read into local vectors first: if reading throws halfway, the series still has its old
    // points.
    std::vector<double> x(count), y(count);
    for (quint32 i = 0; i < count; ++i)
        ar >> x[i] >> y[i];
    // Stored points are in x order; a file that is not keeps its points, put in order.
    if (m_bOrdered && !std::is_sorted(x.begin(), x.end(), XLess)) {
        std::vector<std::size_t> order(count);
        std::iota(order.begin(), order.end(), std::size_t(0));
        // Indexes are sorted rather than values, so that each y can follow its x. The sort is
        // stable to keep points of equal x, such as the two of a step, in their stored order.
        std::stable_sort(order.begin(), order.end(),
                         [&x](std::size_t a, std::size_t b) { return XLess(x[a], x[b]); });
        std::vector<double> sortedX(count), sortedY(count);
        for (std::size_t i = 0; i < count; ++i) {
            sortedX[i] = x[order[i]];
            sortedY[i] = y[order[i]];
        }
        x.swap(sortedX);
        y.swap(sortedY);
    }
    m_vX.swap(x);
    m_vY.swap(y);
    m_labels.clear();
    PointsChanged();
    // The ranges must be those of the new points before PointsReplaced has the chart refresh its
    // automatic axes.
    RecomputeRanges();
    PointsReplaced();
}

// A second label for the same point replaces the first. The index is not checked here; DrawLabels
// skips one that has no point.
void CChartXYSerie::AddPointLabel(std::size_t index, const QString& text) {
    m_labels[index] = text;
    RefreshParent();
}

void CChartXYSerie::RemoveAllLabels() {
    m_labels.clear();
    RefreshParent();
}

void CChartXYSerie::DrawLabels(QPainter& painter) {
    if (!IsVisible())
        return;
    painter.setPen(GetColor());
    for (const auto& [index, text] : m_labels) {
        if (index >= m_vX.size() || !IsFinitePoint(m_vX[index], m_vY[index]))
            continue;
        const QPoint at = ValueToScreen(m_vX[index], m_vY[index]);
        // Screen y grows downwards, so the text starts 4 pixels to the right of the point and 4
        // above it.
        painter.drawText(at + QPoint(4, -4), text);
    }
}

/*
 * Converts between chart cells and logical units, sizes the grid and its scroll area, and lists
 * the cells a branch command places. The functions keep no state about the chart: the caller
 * passes its Metrics, and only GrowGrid changes them. Positions are offset by kMargin, which must
 * be added on the way to logical units and taken off on the way back. The branch cells come from a
 * fixed table and are relative to the cursor.
 */
#include "ladrion/editors/sfcgeometry.h"

#include <algorithm>
#include <map>

namespace sfcgrid {

namespace {
// Commands of the four branch structures.
constexpr int kSelectiveDivergence = 32849;
constexpr int kSelectiveConvergence = 32850;
constexpr int kSimultaneousDivergence = 32851;
constexpr int kSimultaneousConvergence = 32852;
} // namespace

QRect CellRect(const Metrics& grid, int row, int col) {
    return QRect(kMargin + grid.width * col, kMargin + grid.height * row, grid.width, grid.height);
}

// Division truncates towards zero, so a point in the margin still lands in the first cell: y = 3
// gives (3 - 5) / 25 = 0. Points further out give indexes outside the grid, so use ClampPoint
// first or test the result with IsInGrid.
tagCoordinate CellAt(const Metrics& grid, const QPoint& logical) {
    return tagCoordinate((logical.y() - kMargin) / std::max(grid.height, 1),
                         (logical.x() - kMargin) / std::max(grid.width, 1));
}

QPoint ClampPoint(const Metrics& grid, const QPoint& logical) {
    const auto clamp = [](int value, int size, int count) {
        // The exclusive end of the grid: 32 rows of 25 end at 805, so 805 and above become 804,
        // and 4 and below become 5.
        const int end = size * count + kMargin;
        if (value <= kMargin - 1)
            return kMargin;
        if (value >= end)
            return end - 1;
        return value;
    };
    return {clamp(logical.x(), grid.width, grid.cols), clamp(logical.y(), grid.height, grid.rows)};
}

bool IsInGrid(const Metrics& grid, int row, int col) {
    return row >= 0 && col >= 0 && row < grid.rows && col < grid.cols;
}

QSize ScrollExtent(const Metrics& grid, float zoom) {
    return {static_cast<int>(zoom * static_cast<float>(grid.cols * grid.width + 2 * kMargin)),
            static_cast<int>(zoom * static_cast<float>(grid.rows * grid.height + 2 * kMargin))};
}

bool GrowGrid(Metrics& grid, long lastRow, long lastCol, long maxRows, long maxCols) {
    if (lastCol > maxCols || lastRow > maxRows)
        return false;
    const auto count = [](long last, long maximum) {
        // Keeps one spare row or column behind the last occupied one, unless that one is the last
        // allowed: with a maximum of 700, last = 40 gives 42 and last = 699 gives 700. An empty
        // chart's -1 gives 1, which the minimum then raises.
        return static_cast<int>(last + 1 == maximum ? last + 1 : last + 2);
    };
    grid.rows = std::max({grid.rows, count(lastRow, maxRows), kMinRows});
    grid.cols = std::max({grid.cols, count(lastCol, maxCols), kMinCols});
    return true;
}

QRect CellSpan(const Metrics& grid, tagCoordinate from, tagCoordinate to) {
    // The union does not depend on the order of the two corners.
    return CellRect(grid, from.nRow, from.nCol).united(CellRect(grid, to.nRow, to.nCol));
}

std::pair<int, int> CoveredRows(const Metrics& grid, const QRect& rect) {
    const int height = std::max(grid.height, 1);
    // Both edges are moved one unit inwards so that a rectangle ending on a cell border does not
    // count the next row. With a height of 25, y = 30 to 55 gives 26 / 25 = 1 and 49 / 25 = 1, row
    // 1 alone.
    return {(rect.y() - kMargin + 1) / height, (BottomOf(rect) - kMargin - 1) / height};
}

int HeightToRows(const Metrics& grid, double logicalHeight, float zoom) {
    if (zoom <= 0.0f || grid.height <= 0)
        return 0;
    // The zoom is taken out before the margins, which are in unzoomed units: height 1000 at zoom 2
    // with rows of 25 gives (500 - 10) / 25, so 19 whole rows.
    return static_cast<int>((logicalHeight / zoom - 2 * kMargin) / grid.height);
}

// The returned reference stays valid because the table and the empty list are static. In the
// selective divergence the cursor cell {1, 1, 0, 1, 0} joins up, down and right, its right
// neighbour joins down and left, and a transition sits under each.
const std::vector<BranchCell>& BranchCells(int command) {
    static const std::map<int, std::vector<BranchCell>> cells{
        {kSelectiveDivergence,
         {{0, 0, false, {1, 1, 0, 1, 0}},
          {0, 1, false, {0, 1, 1, 0, 0}},
          {1, 1, true, {}},
          {1, 0, true, {}}}},
        {kSelectiveConvergence,
         {{0, 0, true, {}},
          {0, 1, true, {}},
          {1, 1, false, {1, 0, 1, 0, 0}},
          {1, 0, false, {1, 1, 0, 1, 0}}}},
        {kSimultaneousDivergence,
         {{0, 0, true, {}}, {1, 0, false, {1, 1, 0, 1, 1}}, {1, 1, false, {0, 1, 1, 0, 1}}}},
        {kSimultaneousConvergence,
         {{0, 0, false, {1, 1, 0, 1, 1}}, {0, 1, false, {1, 0, 1, 0, 1}}, {1, 0, true, {}}}},
    };
    static const std::vector<BranchCell> none;
    const auto found = cells.find(command);
    return found == cells.end() ? none : found->second;
}

QPoint BranchReach(int command) {
    // The selective divergence is enabled only when (row + 2, col + 1) lies in the chart.
    return command == kSelectiveDivergence ? QPoint(1, 2) : QPoint(1, 1);
}

} // namespace sfcgrid

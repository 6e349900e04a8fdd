#pragma once
// The chart's grid as plain arithmetic: cells start at (5, 5) in logical units, W wide and H high; the
// grid grows with the chart up to 700 rows and 100 columns and never shrinks. Rectangles are QRects whose
// x + width and y + height are the exclusive right and bottom edges.

#include "baslet/ladder/coordinate.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>
#include <vector>

namespace sfcgrid {

inline constexpr int kMargin = 5;
inline constexpr int kMinRows = 32;
inline constexpr int kMinCols = 16;

struct Metrics {
    int width = 100; // W
    int height = 25; // H
    int rows = kMinRows;
    int cols = kMinCols;
};

inline int RightOf(const QRect& rect) {
    return rect.x() + rect.width();
}
inline int BottomOf(const QRect& rect) {
    return rect.y() + rect.height();
}

QRect CellRect(const Metrics& grid, int row, int col);
// The cell under a logical point (no clamping).
tagCoordinate CellAt(const Metrics& grid, const QPoint& logical);
// The point moved inside the grid: at most one unit inside its edges.
QPoint ClampPoint(const Metrics& grid, const QPoint& logical);
bool IsInGrid(const Metrics& grid, int row, int col);
// Zoomed scroll extent: trunc(zoom x (cells x size + 10)) in each direction.
QSize ScrollExtent(const Metrics& grid, float zoom);
// The grid for a chart whose last occupied cell is (lastRow, lastCol) (-1 for an empty chart); false,
// grid unchanged, when the chart reports a cell beyond the chart's limits.
bool GrowGrid(Metrics& grid, long lastRow, long lastCol, long maxRows, long maxCols);
// The union of the two cells' rectangles.
QRect CellSpan(const Metrics& grid, tagCoordinate from, tagCoordinate to);
// The rows a rectangle covers (first, last).
std::pair<int, int> CoveredRows(const Metrics& grid, const QRect& rect);
// Rows of a logical height at the zoom: trunc((height / zoom - 10) / H).
int HeightToRows(const Metrics& grid, double logicalHeight, float zoom);

// One cell of a branch structure, relative to the cursor: a transition, or a line with joints
// (up, down, left, right, parallel).
struct BranchCell {
    int row;
    int col;
    bool transition;
    std::array<int, 5> joints;
};
// The cells the branch command places (selective and simultaneous divergence and convergence); empty for
// any other command.
const std::vector<BranchCell>& BranchCells(int command);
// The lowest cell a branch command needs in the chart beyond the cursor (rows, columns).
QPoint BranchReach(int command);

} // namespace sfcgrid

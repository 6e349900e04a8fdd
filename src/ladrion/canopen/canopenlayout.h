#pragma once
// Where the network view draws: the master in the top left cell, the slaves in rows of 200-pixel cells
// below it, and one bus line snaking from row to row. A function of the client size and of each node's
// picture size and name width only, so it is checked without painting.

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

struct CanopenNodeSize {
    QSize picture;
    int nameWidth = 0;
};

struct CanopenLayout {
    int columns = 1;
    int extraRows = 0; // bus rows below the first; -1 with the master alone in one column
    int drawingHeight = 0;
    int scrollWidth = 0; // the horizontal scroll extent
    int busLeft = 20;
    int busRight = 0;
    std::vector<QPoint> centres; // picture centres, the master first
    std::vector<QRect> hits;     // edges belong to the rectangle
    std::vector<QLine> busLines; // the horizontal lines, then the joints between rows
    std::vector<QLine> drops;    // from each node to its bus line

    // The node number (1 the master, p + 1 the device p) whose rectangle holds the drawing point; 0 none.
    int HitTest(QPoint drawingPoint) const;
};

CanopenLayout ComputeCanopenLayout(QSize client, const std::vector<CanopenNodeSize>& nodes);

// Cell of the grid and first bus line.
inline constexpr int kCanopenCell = 200;

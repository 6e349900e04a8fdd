/*
 * Computes where the network drawing puts its nodes and bus lines, and finds the node under a
 * point. One pass places the nodes, then the bus lines follow from the row count. centres, hits
 * and drops share the node order, which HitTest relies on to turn a position into a node number.
 */
#include "ladrion/canopen/canopenlayout.h"

#include <algorithm>

int CanopenLayout::HitTest(QPoint drawingPoint) const {
    for (size_t p = 0; p < hits.size(); ++p)
        if (hits[p].contains(drawingPoint))
            return int(p) + 1;
    return 0;
}

CanopenLayout ComputeCanopenLayout(QSize client, const std::vector<CanopenNodeSize>& nodes) {
    CanopenLayout layout;
    const int w = client.width();
    const int h = client.height();
    const int n = int(nodes.size());
    // 850 pixels give 425 / 100 = 4 columns; at least one, since it divides below.
    layout.columns = std::max(1, (w / 2) / 100);
    const int c = layout.columns;
    // n counts the master: five devices in four columns give (6 - 2) / 4 = 1.
    layout.extraRows = (n - 2) / c;
    layout.drawingHeight = std::max(kCanopenCell * (layout.extraRows + 2), h);
    layout.scrollWidth = kCanopenCell * c;
    layout.busRight = c == 1 && w <= 180 ? 180 : w - 20;

    for (int p = 0; p < n; ++p) {
        const QSize picture = nodes[size_t(p)].picture;
        const int bw = picture.width();
        const int bh = picture.height();
        const int tw = nodes[size_t(p)].nameWidth;
        const int half = tw > bw ? tw / 2 : bw / 2;
        if (p == 0) {
            layout.centres.emplace_back(100, 100);
            layout.hits.emplace_back(QPoint(90 - half, 80 - bh / 2), QPoint(110 + half, 120 + bh / 2));
            layout.drops.emplace_back(100, 100 + bh / 2, 100, kCanopenCell);
            continue;
        }
        // With four columns, device 5 starts the second row: centre (100, 500), its drop ending on
        // the line at 400.
        const int column = (p - 1) % c;
        const int row = (p - 1) / c;
        const int cx = kCanopenCell * column + 100;
        const int cy = kCanopenCell * row + 300;
        layout.centres.emplace_back(cx, cy);
        layout.hits.emplace_back(QPoint(cx - half - 10, cy - bh / 2 - 20),
                                 QPoint(cx + half + 10, cy + bh / 2 + 20));
        layout.drops.emplace_back(cx, cy - bh / 2, cx, kCanopenCell * row + kCanopenCell);
    }

    const int left = layout.busLeft;
    const int right = layout.busRight;
    layout.busLines.emplace_back(left, kCanopenCell, right, kCanopenCell);
    for (int i = 0; i < layout.extraRows; ++i) {
        const int y = 400 + kCanopenCell * i;
        layout.busLines.emplace_back(left, y, right, y);
    }
    for (int i = 0; i < layout.extraRows; ++i) {
        const int y = 400 + kCanopenCell * i;
        // Joints alternate, right from 200 to 400, then left from 400 to 600.
        const int x = i % 2 == 0 ? right : left;
        layout.busLines.emplace_back(x, y - kCanopenCell, x, y);
    }
    return layout;
}

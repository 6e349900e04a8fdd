#pragma once
// A view that can show a position of its document, for find hits, compile messages and program steps.
// Each editor reads the values its way: IL, ST and DB views line p1; the ladder view cell (p1 row, p2
// column) with the selection cleared; the SFC view chart cell (p3, p4) and inner cell (p1, p2); the
// variable file view variable p1; the FB variable table row p1.

class CPositionView {
public:
    virtual ~CPositionView() = default;
    virtual void GotoPosition(int p1, int p2, int p3, int p4) = 0;
};

#pragma once
// Small types shared by the chart classes: the plot rectangle with edge semantics, colour conversion
// for stored COLORREF values and the callback signature of the chart's owners.

#include <QColor>
#include <QPoint>
#include <QRect>

#include <cstdint>

// A rectangle given by its edges, as the chart lays itself out: right and bottom are the first column
// and row past the inside, so the width is right - left.
struct CChartRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(const QPoint& pt) const {
        return pt.x() >= left && pt.x() < right && pt.y() >= top && pt.y() < bottom;
    }
    void Inflate(int dx, int dy) {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
};

// Callbacks of the chart's owners: plain functions that take the context value the owner gave.
using ChartCallback = void (*)(quintptr context);

// Colours stored as COLORREF (0x00BBGGRR).
inline QColor ColorFromColorRef(std::uint32_t ref) {
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}
inline std::uint32_t ColorRefFromColor(const QColor& color) {
    return std::uint32_t(color.red()) | (std::uint32_t(color.green()) << 8) |
           (std::uint32_t(color.blue()) << 16);
}

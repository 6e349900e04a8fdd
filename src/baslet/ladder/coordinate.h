#pragma once

#include <compare>
#include <cstdint>

// Grid position of ladder and SFC elements: row, then column; -1 when unset; ordered by row first.
struct tagCoordinate {
    int32_t nRow = -1;
    int32_t nCol = -1;

    tagCoordinate() = default;
    tagCoordinate(int32_t row, int32_t col) : nRow(row), nCol(col) {}

    friend bool operator==(const tagCoordinate&, const tagCoordinate&) = default;
    friend auto operator<=>(const tagCoordinate&, const tagCoordinate&) = default;
};

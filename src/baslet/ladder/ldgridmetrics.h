#pragma once
// The seven pixel sizes of the ladder grid, measured from the editor font (key 2 of the drawing pool) and
// shared by every ladder through the CLDElement statics.

#include <cstdint>

class QFont;
class QPaintDevice;

struct tagLDGridMetrics {
    uint32_t nWidth = 0;
    uint32_t nHeight = 0;
    uint32_t nText = 0;
    uint32_t nGraph = 0;
    uint32_t nBlank = 0;
    uint32_t nComment = 0;
    uint32_t nChar = 0;
};

// The metrics of a font with this average character width (raised to 6 when smaller) and height; wide
// cells (setting "AddLdWidth") hold 32 characters instead of 16.
tagLDGridMetrics MakeLDGridMetrics(int averageCharWidth, int height, bool wideCells);
// Copies the metrics into the CLDElement statics.
void ApplyLDGridMetrics(const tagLDGridMetrics& metrics);
// Computes with the setting "AddLdWidth" and applies; true when Width and Height are both non-zero.
bool CalcLDGridMetrics(int averageCharWidth, int height);
// Measures the font on the device (a widget of the view) and computes as above.
bool CalcLDGridMetrics(const QFont& font, QPaintDevice* device);
// Measures the editor font of the ladder drawing pool (the default font without a pool).
bool CalcLDGridMetrics(QPaintDevice* device);

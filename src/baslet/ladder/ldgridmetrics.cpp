/*
 * Turns the average character width and height of a font into the pixel sizes of the ladder grid.
 * The overloads of CalcLDGridMetrics feed each other: the device form picks a font, the font form
 * measures it, and the numeric form computes the sizes and writes them to the CLDElement statics
 * that drawing reads.
 */
#include "baslet/ladder/ldgridmetrics.h"

#include "baslet/core/gdiitems.h"
#include "baslet/ladder/drawsettings.h"
#include "baslet/ladder/ldelement.h"

#include <QFont>
#include <QFontMetrics>

#include <algorithm>

namespace {

// Narrower fonts would squeeze operands below what a cell must show.
constexpr int kMinCharWidth = 6;

// A negative size would turn into a huge unsigned number, so it becomes 0.
uint32_t Pixels(int value) {
    return static_cast<uint32_t>(std::max(value, 0));
}

} // namespace

tagLDGridMetrics MakeLDGridMetrics(int averageCharWidth, int height, bool wideCells) {
    const int cw = std::max(averageCharWidth, kMinCharWidth);
    tagLDGridMetrics metrics;
    // Two characters of margin are added: a width of 10 gives 180 pixels, or 340 for wide cells.
    metrics.nWidth = Pixels((wideCells ? 32 : 16) * cw + 2 * cw);
    metrics.nHeight = Pixels(4 * height + 6);
    metrics.nText = Pixels(height + 5);
    metrics.nGraph = Pixels(height);
    metrics.nBlank = Pixels(height);
    metrics.nComment = Pixels(height + 6);
    metrics.nChar = Pixels(cw);
    return metrics;
}

void ApplyLDGridMetrics(const tagLDGridMetrics& metrics) {
    CLDElement::m_nGridWidth = metrics.nWidth;
    CLDElement::m_nGridHeight = metrics.nHeight;
    CLDElement::m_nGridText = metrics.nText;
    CLDElement::m_nGridGraph = metrics.nGraph;
    CLDElement::m_nGridBlank = metrics.nBlank;
    CLDElement::m_nGridComment = metrics.nComment;
    CLDElement::m_nGridChar = metrics.nChar;
}

bool CalcLDGridMetrics(int averageCharWidth, int height) {
    const bool wide = g_SettingInt(QStringLiteral("AddLdWidth"), 0) != 0;
    const tagLDGridMetrics metrics = MakeLDGridMetrics(averageCharWidth, height, wide);
    ApplyLDGridMetrics(metrics);
    // The statics are already overwritten here, even when the result is false.
    return metrics.nWidth != 0 && metrics.nHeight != 0;
}

bool CalcLDGridMetrics(const QFont& font, QPaintDevice* device) {
    const QFontMetrics fm(font, device);
    return CalcLDGridMetrics(fm.averageCharWidth(), fm.height());
}

bool CalcLDGridMetrics(QPaintDevice* device) {
    const QFont* font =
        CLDElement::m_pLDGDIItems ? CLDElement::m_pLDGDIItems->GetFont(CGDIItems::kFontEditor) : nullptr;
    return CalcLDGridMetrics(font ? *font : QFont(), device);
}

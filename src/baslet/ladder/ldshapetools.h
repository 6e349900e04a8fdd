#pragma once
// What the ladder element shapes and the function-block box share: the pool keys, text formats, the
// settings read per build, the grid metrics and small shape makers.

#include "baslet/core/zqmshape.h"
#include "baslet/ladder/ldelement.h"

#include <QColor>
#include <QPoint>
#include <QRect>
#include <QString>

class QBrush;
class QFont;
class QPen;

namespace ldshape {

// Text formats (system text-drawing flags).
inline constexpr unsigned kFmtCentre = 37;
inline constexpr unsigned kFmtCentreBottom = 41;
inline constexpr unsigned kFmtLeft = 36;
inline constexpr unsigned kFmtRight = 38;
inline constexpr unsigned kFmtLeftBottom = 40;
// Broken at words into the lines the rectangle holds, the last one elided.
inline constexpr unsigned kFmtFittedLines = 32784;
inline constexpr unsigned kFmtEllipsis = 98340;
inline constexpr unsigned kFmtEllipsisBottom = 98344;
inline constexpr unsigned kFmtEditLeft = 8244;
inline constexpr unsigned kFmtEditRight = 8246;
inline constexpr unsigned kFmtWrapLeft = 8208;
inline constexpr unsigned kFmtWrapRight = 8210;

// Pool keys.
inline constexpr int kPenWatch = 1;
inline constexpr int kPenText = 37;
inline constexpr int kPenDashed = 46;
inline constexpr int kPenNewBack = 24;
inline constexpr int kPenPlainBack = 26;
inline constexpr int kBrushBox = 22;
inline constexpr int kBrushNewBack = 25;
inline constexpr int kBrushPlainBack = 27;
inline constexpr int kBrushWatch = 30;
inline constexpr int kBrushComment = 31;
inline constexpr int kBrushState = 32;
inline constexpr int kPenState = 37;
inline constexpr int kPenStateOutline = 41;
inline constexpr int kFontNormal = 2;
inline constexpr int kFontBold = 23;
inline constexpr int kBitmapFolded = 28;
inline constexpr int kBitmapUnfolded = 29;

// Settings read each time shapes are built.
struct Settings {
    QColor text;
    QColor watch;
    QColor comment;
    int charsPerCol = 16; // N
    int maxCols = 2;      // M
    bool comments = false;

    static Settings Read();
    // Columns a word of so many bytes takes: ceil(bytes / N), at least 1, at most M.
    int ColumnsOf(int bytes) const;
};

// The grid metrics of CLDElement as signed numbers.
struct Metrics {
    int gw;
    int gh;
    int text;
    int graph;
    int blank;
    int gc;
    int comment;
    int lm;

    static Metrics Get();
};

const QPen* Pen(int key);
const QBrush* Brush(int key);
const QFont* Font(int key);

// Length in bytes of the legacy code page, as column widths are counted.
int Bytes(const QString& text);

void AddLine(ZQM_SHAPE::CShapeList& list, const QPoint& from, const QPoint& to, const QPen* pen);
void AddRect(ZQM_SHAPE::CShapeList& list, const QRect& rect, const QBrush* brush, const QPen* pen);
void AddText(ZQM_SHAPE::CShapeList& list, const QString& text, const QRect& rect, int font, int pen,
             const QColor& colour, unsigned format);

// The element background: the area less 2 pixels left and top and 1 right.
void AddBackground(ZQM_SHAPE::CShapeList& list, const QRect& area, bool newMark);

} // namespace ldshape

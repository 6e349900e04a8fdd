/*
 * Draws simple shapes that each have a normal and a highlighted look. A CShapeList owns its shapes
 * and draws them in the order they were added, so later ones cover earlier ones. Most shapes send
 * both looks through one painting routine that differs only in pen, brush or colour and restores
 * the painter afterwards. The pens, brushes, fonts and bitmaps are held by pointer and must stay
 * valid as long as the shape is drawn.
 */
#include "baslet/core/zqmshape.h"

#include "baslet/core/cisbitmap.h"

#include <QBrush>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ZQM_SHAPE {

namespace {

// Selects what is given and keeps the painter's own pen or brush for a null one.
void Select(QPainter* dc, const QPen* pen, const QBrush* brush) {
    if (pen != nullptr) {
        dc->setPen(*pen);
    }
    if (brush != nullptr) {
        dc->setBrush(*brush);
    }
}

// Left and top are what remains when no other placement applies. Centre wins over right, and
// single line over word break, when both bits are set.
int QtTextFlags(unsigned format) {
    int flags = 0;
    if (format & DT_CENTER) {
        flags |= Qt::AlignHCenter;
    } else if (format & DT_RIGHT) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    // Vertical placement applies to single lines only, as in the system text drawing.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        flags |= Qt::AlignVCenter;
    } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
        flags |= Qt::AlignBottom;
    } else {
        flags |= Qt::AlignTop;
    }
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
    } else if (format & DT_WORDBREAK) {
        flags |= Qt::TextWordWrap;
    }
    if (format & DT_NOCLIP) {
        flags |= Qt::TextDontClip;
    }
    return flags;
}

// Degrees from -180 to 180, with 0 to the right: from centre (10, 10), the point (10, 0) above it
// gives 90.
double AngleOf(const QPointF& centre, const QPoint& p) {
    // Screen y grows downwards; angles grow counter-clockwise on the screen.
    return std::atan2(centre.y() - p.y(), p.x() - centre.x()) * 180.0 / std::numbers::pi;
}

} // namespace

// Breaks the text into the lines that fit the rectangle and shortens the last one if text is left
// over. With a height of 50 and a line spacing of 16 there is room for three lines, and the third
// takes all the remaining text before it is shortened.
QString FittedLines(const QString& text, const QFont& font, const QRect& rect) {
    const QFontMetrics metrics(font);
    QString laid = text;
    // QTextLayout breaks at the line separator and not at a newline. One character replaces one,
    // so positions stay the same.
    laid.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    // At least one line, so that a rectangle lower than the font still shows shortened text.
    const int room = std::max(1, rect.height() / metrics.lineSpacing());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        if (int(lines.size()) + 1 == room) {
            // The rest may hold line breaks; simplified turns them into single blanks, so that it
            // can be measured and shortened as one line.
            const QString rest = laid.mid(line.textStart()).simplified();
            lines << metrics.elidedText(rest, Qt::ElideRight, rect.width());
            break;
        }
        lines << laid.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.join(u'\n');
}

void CShapeList::AddTail(std::unique_ptr<CShapeBase> shape) {
    // Null shapes are kept out, which lets the drawing loops call each entry without a test.
    if (shape) {
        m_shapes.push_back(std::move(shape));
    }
}

void CShapeList::RemoveTail() {
    if (!m_shapes.empty()) {
        m_shapes.pop_back();
    }
}

// The list keeps ownership; the pointer ends with the shape, for instance when RemoveTail drops
// it.
CShapeBase* CShapeList::GetAt(int index) const {
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_shapes[static_cast<size_t>(index)].get();
}

void CShapeList::Draw(QPainter* dc) const {
    for (const auto& shape : m_shapes) {
        shape->Draw(dc);
    }
}

void CShapeList::DrawHighLight(QPainter* dc) const {
    for (const auto& shape : m_shapes) {
        shape->DrawHighLight(dc);
    }
}

CShapeLine::CShapeLine(const QPoint& from, const QPoint& to, const QPen* pen, const QPen* hlPen)
    : CShapeBase(pen, nullptr), m_from(from), m_to(to), m_pHlPen(hlPen) {}

void CShapeLine::DoOffset(int dx, int dy) {
    m_from += QPoint(dx, dy);
    m_to += QPoint(dx, dy);
}

void CShapeLine::Paint(QPainter* dc, const QPen* pen) const {
    // Equal ends draw nothing; they would also make the step count below 0, which is used as a
    // divisor.
    if (dc == nullptr || m_from == m_to) {
        return;
    }
    // The end pixel is left out: stop one step short along the longer axis.
    const QPoint d = m_to - m_from;
    // From (0, 0) to (10, 4) there are 10 steps, so the last pixel is at 9/10 of the way: (9, 4),
    // with 3.6 rounded up.
    const int steps = std::max(std::abs(d.x()), std::abs(d.y()));
    const QPoint last(m_from.x() + static_cast<int>(std::lround(double(d.x()) * (steps - 1) / steps)),
                      m_from.y() + static_cast<int>(std::lround(double(d.y()) * (steps - 1) / steps)));
    dc->save();
    Select(dc, pen, nullptr);
    // A line of one step has shrunk to its first pixel.
    if (last == m_from) {
        dc->drawPoint(m_from);
    } else {
        dc->drawLine(m_from, last);
    }
    dc->restore();
}

void CShapeLine::Draw(QPainter* dc) const {
    Paint(dc, m_pPen);
}

void CShapeLine::DrawHighLight(QPainter* dc) const {
    // Without a highlight pen the line is left out of the highlighted drawing, not drawn with the
    // painter's pen.
    if (m_pHlPen != nullptr) {
        Paint(dc, m_pHlPen);
    }
}

namespace {

// Fills and outlines exactly the pixels of the rectangle.
void PaintRect(QPainter* dc, const QRect& rect, const QPen* pen, const QBrush* brush) {
    if (dc == nullptr || rect.isEmpty()) {
        return;
    }
    dc->save();
    Select(dc, pen, brush);
    // Asks the painter and not the argument, since a null pen leaves the painter's own in force.
    // Qt's outline with a one-pixel pen reaches one pixel past the given width and height, so a 10
    // by 5 rectangle is passed as 9 by 4 to cover 10 by 5 pixels. Without a pen the fill already
    // has the exact size.
    if (dc->pen().style() == Qt::NoPen) {
        dc->drawRect(rect);
    } else {
        dc->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    dc->restore();
}

} // namespace

CShapeRect::CShapeRect(const QRect& rect, const QBrush* brush, const QPen* pen, const QBrush* hlBrush,
                       const QPen* hlPen)
    : CShapeBase(pen, brush), m_rect(rect), m_pHlBrush(hlBrush), m_pHlPen(hlPen) {}

void CShapeRect::DoOffset(int dx, int dy) {
    m_rect.translate(dx, dy);
}

void CShapeRect::Draw(QPainter* dc) const {
    PaintRect(dc, m_rect, m_pPen, m_pBrush);
}

void CShapeRect::DrawHighLight(QPainter* dc) const {
    // A null highlight pen or brush does not stop the drawing here; the painter's own is used in
    // its place.
    PaintRect(dc, m_rect, m_pHlPen, m_pHlBrush);
}

CShapePolygon::CShapePolygon(const QPoint* points, int count, const QBrush* brush, const QPen* pen,
                             const QBrush* hlBrush, const QPen* hlPen)
    : CShapeBase(pen, brush), m_pHlBrush(hlBrush), m_pHlPen(hlPen) {
    // The points are copied, so the caller's array may go. Fewer than three leave the polygon
    // empty, and PaintPolygon then draws nothing.
    if (points != nullptr && count >= 3) {
        m_points = QPolygon(QList<QPoint>(points, points + count));
    }
}

void CShapePolygon::DoOffset(int dx, int dy) {
    m_points.translate(dx, dy);
}

namespace {

void PaintPolygon(QPainter* dc, const QPolygon& points, const QPen* pen, const QBrush* brush) {
    if (dc == nullptr || points.size() < 3) {
        return;
    }
    dc->save();
    Select(dc, pen, brush);
    // drawPolygon joins the last point to the first, so the closing point need not be given.
    dc->drawPolygon(points);
    dc->restore();
}

} // namespace

void CShapePolygon::Draw(QPainter* dc) const {
    PaintPolygon(dc, m_points, m_pPen, m_pBrush);
}

void CShapePolygon::DrawHighLight(QPainter* dc) const {
    // Both are needed; with only one of them the highlighted polygon is not drawn.
    if (m_pHlPen != nullptr && m_pHlBrush != nullptr) {
        PaintPolygon(dc, m_points, m_pHlPen, m_pHlBrush);
    }
}

// DT_NOPREFIX is added to the caller's format. QtTextFlags asks for no mnemonics, so an ampersand
// shows as itself.
CShapeText::CShapeText(const QString& text, const QRect& rect, const QFont* font, const QPen* pen,
                       const QColor& colour, const QColor& hlColour, unsigned format)
    : CShapeBase(pen, nullptr), m_strText(text), m_rect(rect), m_pFont(font), m_crText(colour),
      m_crHlText(hlColour), m_nFormat(format | DT_NOPREFIX) {}

void CShapeText::DoOffset(int dx, int dy) {
    m_rect.translate(dx, dy);
}

void CShapeText::Paint(QPainter* dc, const QColor& colour) const {
    if (dc == nullptr) {
        return;
    }
    dc->save();
    // The font is set before the text is measured below, as the shortening must use the font that
    // draws. Without a font of its own the shape takes the painter's.
    if (m_pFont != nullptr) {
        dc->setFont(*m_pFont);
    }
    dc->setPen(colour);
    dc->setBackgroundMode(Qt::TransparentMode);
    QString text = m_strText;
    if (m_nFormat & DT_SINGLELINE) {
        // The pair is replaced first; otherwise its carriage return would be left in the text.
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // The text is shortened here because the Qt flags carry no ellipsis. The ellipsis bit has no
    // effect without single line or word break.
    if ((m_nFormat & DT_END_ELLIPSIS) && (m_nFormat & DT_SINGLELINE)) {
        text = QFontMetrics(dc->font()).elidedText(text, Qt::ElideRight, m_rect.width());
    } else if ((m_nFormat & DT_END_ELLIPSIS) && (m_nFormat & DT_WORDBREAK)) {
        text = FittedLines(text, dc->font(), m_rect);
    }
    dc->drawText(m_rect, QtTextFlags(m_nFormat), text);
    dc->restore();
}

void CShapeText::Draw(QPainter* dc) const {
    Paint(dc, m_crText);
}

void CShapeText::DrawHighLight(QPainter* dc) const {
    Paint(dc, m_crHlText);
}

CShapeArc::CShapeArc(const QRect& rect, const QPoint& start, const QPoint& end, const QPen* pen,
                     const QPen* hlPen)
    : CShapeBase(pen, nullptr), m_rect(rect), m_start(start), m_end(end), m_pHlPen(hlPen) {}

// The two points move with the rectangle; otherwise their angles from its centre, and so the arc,
// would change.
void CShapeArc::DoOffset(int dx, int dy) {
    m_rect.translate(dx, dy);
    m_start += QPoint(dx, dy);
    m_end += QPoint(dx, dy);
}

// Draws counter-clockwise from the start to the end point. Only the direction of the points from
// the centre counts, so they need not lie on the curve.
void CShapeArc::Paint(QPainter* dc, const QPen* pen) const {
    if (dc == nullptr || m_rect.isEmpty()) {
        return;
    }
    // One pixel less each way, for the same reason as in PaintRect.
    const QRect box = m_rect.adjusted(0, 0, -1, -1);
    const QPointF centre = QRectF(box).center();
    const double start = AngleOf(centre, m_start);
    double span = AngleOf(centre, m_end) - start;
    // Keeps the sweep counter-clockwise: start 90 and end 0 give -90, which becomes 270. Points in
    // the same direction give 360, the whole ellipse.
    while (span <= 0.0) {
        span += 360.0;
    }
    dc->save();
    Select(dc, pen, nullptr);
    // Qt takes arc angles in sixteenths of a degree, so 90 is passed as 1440.
    dc->drawArc(box, static_cast<int>(std::lround(start * 16.0)), static_cast<int>(std::lround(span * 16.0)));
    dc->restore();
}

void CShapeArc::Draw(QPainter* dc) const {
    Paint(dc, m_pPen);
}

void CShapeArc::DrawHighLight(QPainter* dc) const {
    if (m_pHlPen != nullptr) {
        Paint(dc, m_pHlPen);
    }
}

CShapeTransImage::CShapeTransImage(const CCISBitmap* bitmap, const QPoint& topLeft)
    : CShapeBase(nullptr, nullptr), m_pBitmap(bitmap), m_topLeft(topLeft) {}

void CShapeTransImage::DoOffset(int dx, int dy) {
    m_topLeft += QPoint(dx, dy);
}

void CShapeTransImage::Draw(QPainter* dc) const {
    if (m_pBitmap != nullptr) {
        // The transparent colour is asked of the bitmap at each drawing and not stored in the
        // shape.
        m_pBitmap->DrawTransparent(dc, m_topLeft.x(), m_topLeft.y(), m_pBitmap->GetTransparentColor());
    }
}

void CShapeTransImage::DrawHighLight(QPainter* dc) const {
    // An image has no second look, so highlighting repeats the normal one.
    Draw(dc);
}

} // namespace ZQM_SHAPE

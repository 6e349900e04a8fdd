#pragma once
// Drawing shapes of the ladder and SFC elements. A shape borrows its pens, brushes, fonts and bitmaps from
// the drawing pool (CGDIItems) and paints on a QPainter in two appearances: normal and highlighted.
// Rectangles are the pixel areas painted: a rectangle given as left, top, right, bottom with the right and
// bottom edges outside it is GdiRect(left, top, right, bottom).

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class CCISBitmap;
class QBrush;
class QFont;
class QPainter;
class QPen;

namespace ZQM_SHAPE {

// Format flags of CShapeText, with the values the stored layouts use (0x8025, 0x28, ...).
inline constexpr unsigned DT_TOP = 0x0;
inline constexpr unsigned DT_LEFT = 0x0;
inline constexpr unsigned DT_CENTER = 0x1;
inline constexpr unsigned DT_RIGHT = 0x2;
inline constexpr unsigned DT_VCENTER = 0x4;
inline constexpr unsigned DT_BOTTOM = 0x8;
inline constexpr unsigned DT_WORDBREAK = 0x10;
inline constexpr unsigned DT_SINGLELINE = 0x20;
inline constexpr unsigned DT_NOCLIP = 0x100;
inline constexpr unsigned DT_NOPREFIX = 0x800;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// The text broken at words (or anywhere in a word too long) into the lines the rectangle holds in the
// font, the last one ending in an ellipsis when text is left over: the drawing of DT_WORDBREAK with
// DT_END_ELLIPSIS.
QString FittedLines(const QString& text, const QFont& font, const QRect& rect);

inline QRect GdiRect(int left, int top, int right, int bottom) {
    return QRect(left, top, right - left, bottom - top);
}

class CShapeBase {
public:
    virtual ~CShapeBase() = default;

    virtual void DoOffset(int dx, int dy) = 0;
    virtual void Draw(QPainter* dc) const = 0;
    virtual void DrawHighLight(QPainter* dc) const = 0;

    const QPen* GetPen() const { return m_pPen; }
    const QBrush* GetBrush() const { return m_pBrush; }

protected:
    CShapeBase(const QPen* pen, const QBrush* brush) : m_pPen(pen), m_pBrush(brush) {}
    CShapeBase(const CShapeBase&) = default;
    CShapeBase& operator=(const CShapeBase&) = default;

    const QPen* m_pPen;
    const QBrush* m_pBrush;
};

// Owned shapes, painted in the order they were added.
class CShapeList {
public:
    CShapeList() = default;
    CShapeList(const CShapeList&) = delete;
    CShapeList& operator=(const CShapeList&) = delete;

    void AddTail(std::unique_ptr<CShapeBase> shape);
    // Removes and deletes the last shape; nothing on an empty list.
    void RemoveTail();
    int GetCount() const { return static_cast<int>(m_shapes.size()); }
    CShapeBase* GetAt(int index) const;

    void Draw(QPainter* dc) const;
    void DrawHighLight(QPainter* dc) const;

private:
    std::vector<std::unique_ptr<CShapeBase>> m_shapes;
};

// A line from the first point up to, not including, the second.
class CShapeLine : public CShapeBase {
public:
    CShapeLine(const QPoint& from, const QPoint& to, const QPen* pen, const QPen* hlPen);

    QPoint GetFrom() const { return m_from; }
    QPoint GetTo() const { return m_to; }
    const QPen* GetHlPen() const { return m_pHlPen; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    // Draws nothing without a highlight pen.
    void DrawHighLight(QPainter* dc) const override;

private:
    void Paint(QPainter* dc, const QPen* pen) const;

    QPoint m_from;
    QPoint m_to;
    const QPen* m_pHlPen;
};

// A filled and outlined rectangle; a null pen or brush leaves the painter's own in use.
class CShapeRect : public CShapeBase {
public:
    CShapeRect(const QRect& rect, const QBrush* brush, const QPen* pen, const QBrush* hlBrush,
               const QPen* hlPen);

    QRect GetRect() const { return m_rect; }
    const QBrush* GetHlBrush() const { return m_pHlBrush; }
    const QPen* GetHlPen() const { return m_pHlPen; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    void DrawHighLight(QPainter* dc) const override;

private:
    QRect m_rect;
    const QBrush* m_pHlBrush;
    const QPen* m_pHlPen;
};

// A filled and outlined polygon. Fewer than three points keep no points and paint nothing.
class CShapePolygon : public CShapeBase {
public:
    CShapePolygon(const QPoint* points, int count, const QBrush* brush, const QPen* pen,
                  const QBrush* hlBrush, const QPen* hlPen);
    CShapePolygon(const CShapePolygon&) = default;
    CShapePolygon& operator=(const CShapePolygon&) = default;

    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    const QPolygon& GetPoints() const { return m_points; }
    const QBrush* GetHlBrush() const { return m_pHlBrush; }
    const QPen* GetHlPen() const { return m_pHlPen; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    // Draws nothing unless both the highlight brush and the highlight pen are set.
    void DrawHighLight(QPainter* dc) const override;

private:
    QPolygon m_points;
    const QBrush* m_pHlBrush;
    const QPen* m_pHlPen;
};

// A text in a rectangle, in the given DT_* format, on a transparent background.
class CShapeText : public CShapeBase {
public:
    CShapeText(const QString& text, const QRect& rect, const QFont* font, const QPen* pen,
               const QColor& colour, const QColor& hlColour, unsigned format);

    unsigned GetFormat() const { return m_nFormat; }
    const QString& GetText() const { return m_strText; }
    QRect GetRect() const { return m_rect; }
    const QFont* GetFont() const { return m_pFont; }
    QColor GetColour() const { return m_crText; }
    QColor GetHlColour() const { return m_crHlText; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    void DrawHighLight(QPainter* dc) const override;

private:
    void Paint(QPainter* dc, const QColor& colour) const;

    QString m_strText;
    QRect m_rect;
    const QFont* m_pFont;
    QColor m_crText;
    QColor m_crHlText;
    unsigned m_nFormat;
};

// An arc of the ellipse bounded by the rectangle, counter-clockwise from the radial through the start point
// to the radial through the end point; equal radials give the whole ellipse.
class CShapeArc : public CShapeBase {
public:
    CShapeArc(const QRect& rect, const QPoint& start, const QPoint& end, const QPen* pen, const QPen* hlPen);

    QRect GetRect() const { return m_rect; }
    QPoint GetStart() const { return m_start; }
    QPoint GetEnd() const { return m_end; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    // Draws nothing without a highlight pen, as a line does.
    void DrawHighLight(QPainter* dc) const override;

private:
    void Paint(QPainter* dc, const QPen* pen) const;

    QRect m_rect;
    QPoint m_start;
    QPoint m_end;
    const QPen* m_pHlPen;
};

// A pooled bitmap drawn at its top-left point with the bitmap's own transparent colour, the same in both
// appearances.
class CShapeTransImage : public CShapeBase {
public:
    CShapeTransImage(const CCISBitmap* bitmap, const QPoint& topLeft);

    const CCISBitmap* GetBitmap() const { return m_pBitmap; }
    QPoint GetTopLeft() const { return m_topLeft; }

    void DoOffset(int dx, int dy) override;
    void Draw(QPainter* dc) const override;
    void DrawHighLight(QPainter* dc) const override;

private:
    const CCISBitmap* m_pBitmap;
    QPoint m_topLeft;
};

} // namespace ZQM_SHAPE

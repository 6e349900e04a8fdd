#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;

// A bitmap that draws itself with one colour left out (lock marks, list pictures, tool icons).
class CCISBitmap {
public:
    CCISBitmap() = default;
    explicit CCISBitmap(const QImage& image);

    // Loads a picture file (any format Qt reads); false, with the held bitmap unchanged, when it cannot.
    bool LoadBitmap(const QString& path);
    void SetBitmap(const QImage& image);
    const QImage& GetBitmap() const { return m_image; }
    bool HasBitmap() const { return !m_image.isNull(); }
    QSize GetSize() const { return m_image.size(); }

    // The colour CShapeTransImage leaves out; white for a new holder.
    QColor GetTransparentColor() const { return m_crTransparent; }
    void SetTransparentColor(const QColor& colour) { m_crTransparent = colour; }

    // Draws the bitmap with its top-left corner at (x, y); pixels of the given colour stay unpainted. The
    // painter's pen, brush and background come back as they were.
    void DrawTransparent(QPainter* dc, int x, int y, const QColor& transparent) const;

private:
    const QImage& MaskedImage(QRgb transparent) const;

    QImage m_image;
    QColor m_crTransparent = Qt::white;
    // The bitmap with the last transparent colour turned into alpha, kept because the same mark is drawn
    // for every forced element on each monitoring paint.
    mutable QImage m_masked;
    mutable QRgb m_maskedColour = 0;
};

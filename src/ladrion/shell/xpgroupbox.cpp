/*
 * Paints a group box from its own title, font, colours, style and alignment instead of the base
 * class's drawing. The setters store a value and end in Changed(), which repaints and returns the
 * box so that calls can be chained. TitleRect() places the title, and paintEvent() lays out the
 * frame or the bars around that rectangle.
 */
#include "ladrion/shell/xpgroupbox.h"

#include <QPainter>
#include <QPainterPath>

// Font and colours are taken from the widget once, here; later palette or font changes of the
// widget do not reach them.
CXPGroupBox::CXPGroupBox(QWidget* parent) : QGroupBox(parent), m_font(font()) {
    m_border = palette().color(QPalette::Dark);
    m_titleBackground = palette().color(QPalette::Button);
    m_bodyBackground = palette().color(QPalette::Button);
    m_titleText = palette().color(QPalette::WindowText);
}

CXPGroupBox& CXPGroupBox::Changed() {
    repaint();
    // geometry() is in the parent's coordinates, so the parent redraws exactly the area under the
    // box.
    if (QWidget* parent = parentWidget())
        parent->update(geometry());
    return *this;
}

CXPGroupBox& CXPGroupBox::SetBorderColor(const QColor& colour) {
    m_border = colour;
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetCatptionTextColor(const QColor& colour) {
    m_titleText = colour;
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColor(const QColor& title, const QColor& body) {
    m_titleBackground = title;
    m_bodyBackground = body;
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetBackgroundColor(const QColor& colour) {
    return SetBackgroundColor(colour, colour);
}

CXPGroupBox& CXPGroupBox::SetXPGroupStyle(int style) {
    // Any value other than STYLE_FRAME is laid out and drawn as the window style.
    m_nStyle = style;
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetText(const QString& text) {
    // An empty text is stored as two blanks, so m_title is then not empty and the base class title
    // is not used.
    m_title = u' ' + text + u' ';
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFontBold(bool bold) {
    m_font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFontName(const QString& face) {
    m_font.setFamily(face);
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFontUnderline(bool underline) {
    m_font.setUnderline(underline);
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFontItalic(bool italic) {
    m_font.setItalic(italic);
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFontSize(int points) {
    m_font.setPointSize(points);
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetFont(const QFont& font) {
    // Replaces the font settings made one by one before; the widget's own font is left alone.
    m_font = font;
    return Changed();
}

CXPGroupBox& CXPGroupBox::SetAlignment(int alignment) {
    m_nAlign = alignment == ALIGN_CENTER || alignment == ALIGN_RIGHT ? alignment : ALIGN_LEFT;
    return Changed();
}

QRect CXPGroupBox::TitleRect() const {
    const QRect box = rect().adjusted(1, 1, -1, -1);
    const QFontMetrics metrics(m_font);
    const int cx = m_title.isEmpty() ? 0 : metrics.horizontalAdvance(m_title);
    const int cy = m_title.isEmpty() ? 0 : metrics.height();
    const int inset = m_nStyle != STYLE_FRAME ? 2 : 10;
    const int top = m_nStyle != STYLE_FRAME ? box.top() + 2 : box.top();
    int left = box.left() + inset;
    if (m_nAlign == ALIGN_CENTER)
        left = box.left() + (box.width() - cx) / 2;
    else if (m_nAlign == ALIGN_RIGHT)
        left = box.right() + 1 - inset - cx;
    return QRect(left, top, cx, cy);
}

void CXPGroupBox::paintEvent(QPaintEvent*) {
    // A title set through QGroupBox is adopted at the first paint, and only while no text of its
    // own is there.
    if (m_title.isEmpty() && !title().isEmpty())
        m_title = u' ' + title() + u' ';
    QPainter painter(this);
    painter.setFont(m_font);
    const QRect box = rect().adjusted(1, 1, -1, -1);
    const QRect titleRect = TitleRect();
    const int cy = titleRect.height();
    painter.setPen(m_border);
    if (m_nStyle != STYLE_FRAME) {
        painter.setBrush(m_titleBackground);
        // Qt draws an outline one pixel past the right and bottom of its rectangle, hence the -1
        // here and below.
        painter.drawRoundedRect(box.adjusted(0, 0, -1, -1), 5, 5);
        painter.setBrush(m_bodyBackground);
        painter.drawRect(
            QRect(QPoint(box.left(), box.top() + cy + 4), box.bottomRight()).adjusted(0, 0, -1, -1));
    } else {
        painter.setBrush(Qt::NoBrush);
        // The line starts at half the title height, so it runs through the middle of the text.
        // Without a title cy is 0 and the frame uses the full box.
        painter.drawRoundedRect(
            QRect(QPoint(box.left(), box.top() + cy / 2), box.bottomRight()).adjusted(0, 0, -1, -1), 5, 5);
        // The frame line is hidden behind the title.
        painter.fillRect(titleRect, m_titleBackground);
    }
    painter.setPen(m_titleText);
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                     m_title);
}

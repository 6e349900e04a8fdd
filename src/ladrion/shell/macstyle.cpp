/*
 * Paints tool bars, tool buttons, dock titles and close icons in a raised, rounded look and leaves
 * the remaining elements to Fusion. The constructor takes its shades from the application palette
 * once, and the drawing overrides only read them, so a later palette change does not alter them.
 * Tool buttons go through DrawButtonBody and tool bar handles through DrawGripper.
 */
#include "ladrion/shell/macstyle.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Rounds down for negative values too, where plain division rounds towards zero: -3 gives -2, not
// -1, and -4 gives -2.
int FloorHalf(int value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The 9 by 9 gripper tile: a raised dot in the middle of each quarter.
QPixmap GripperTile(const QColor& light, const QColor& dark) {
    QPixmap tile(9, 9);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    // Two dots on the diagonal, each a dark 2 by 2 square whose top left pixel is then painted
    // light; the rest stays transparent, so the bar's face shows through.
    for (const QPoint& at : {QPoint(1, 1), QPoint(5, 5)}) {
        painter.fillRect(QRect(at, QSize(2, 2)), dark);
        painter.fillRect(QRect(at, QSize(1, 1)), light);
    }
    return tile;
}

} // namespace

// The base class takes ownership of the Fusion style. The two mixed colours come last because they
// are computed from the palette colours set above them.
CMacStyle::CMacStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {
    const QPalette palette = QApplication::palette();
    m_shadow = palette.color(QPalette::Dark);
    m_highlight = palette.color(QPalette::Light);
    m_darkShadow = palette.color(QPalette::Shadow);
    m_light = palette.color(QPalette::Midlight);
    m_pressed = Midpoint(m_face, m_shadow);
    m_edge = Midpoint(m_shadow, m_darkShadow);
}

// Works channel by channel and rounds down: 200 and 101 differ by -99, whose half is -50, giving
// 150. The result is opaque.
QColor CMacStyle::Midpoint(const QColor& a, const QColor& b) {
    return QColor(a.red() + FloorHalf(b.red() - a.red()), a.green() + FloorHalf(b.green() - a.green()),
                  a.blue() + FloorHalf(b.blue() - a.blue()));
}

void CMacStyle::DrawButtonBody(QPainter* painter, const QRect& r, bool pressed) const {
    painter->save();
    // Without antialiasing each point and line lands on whole pixels, which the single-pixel
    // corner work below depends on.
    painter->setRenderHint(QPainter::Antialiasing, false);
    const int left = r.left();
    const int top = r.top();
    const int right = r.right() + 1; // the original's rectangles end outside
    const int bottom = r.bottom() + 1;
    painter->setPen(m_darkShadow);
    painter->setBrush(pressed ? m_pressed : m_face);
    // One less in each direction, because the one-pixel outline extends past the rectangle's size:
    // for a button 20 wide starting at 0 the width is 19 and the outline ends at pixel 19, the
    // button's last.
    painter->drawRoundedRect(QRect(left, top, right - left - 1, bottom - top - 1), 3, 3);
    const auto pixel = [painter](int x, int y, const QColor& colour) {
        painter->setPen(colour);
        painter->drawPoint(x, y);
    };
    if (pressed) {
        // Shadow along the inner left and top edges makes the body look sunken.
        painter->setPen(m_shadow);
        painter->drawPolyline(
            QPolygon({QPoint(left + 1, bottom - 4), QPoint(left + 1, top + 2), QPoint(left + 2, top + 2),
                      QPoint(left + 2, top + 1), QPoint(right - 3, top + 1)}));
        pixel(right - 2, top + 2, m_face);
        pixel(left + 2, bottom - 2, m_face);
        pixel(right - 3, top + 1, m_shadow);
        pixel(left + 1, bottom - 3, m_shadow);
    } else {
        // Highlight along the inner left and top edges makes the body look raised; the m_pressed
        // pixels then soften its corners.
        painter->setPen(m_highlight);
        painter->drawPolyline(
            QPolygon({QPoint(left + 2, bottom - 4), QPoint(left + 2, top + 2), QPoint(right - 3, top + 2)}));
        pixel(left + 3, top + 3, m_highlight);
        for (const QPoint& at :
             {QPoint(left + 1, top + 2), QPoint(left + 2, top + 1), QPoint(right - 3, top + 1),
              QPoint(right - 2, top + 2), QPoint(left + 2, bottom - 2), QPoint(left + 1, bottom - 3)})
            pixel(at.x(), at.y(), m_pressed);
    }
    // Two pixels at each of the four corners get the in-between edge colour. They are drawn after
    // the outline because they replace parts of it.
    for (const QPoint& at :
         {QPoint(left, top + 2), QPoint(left + 2, top), QPoint(right - 3, top), QPoint(right - 1, top + 2),
          QPoint(right - 1, bottom - 3), QPoint(right - 3, bottom - 1), QPoint(left + 2, bottom - 1),
          QPoint(left, bottom - 3)})
        pixel(at.x(), at.y(), m_edge);
    painter->restore();
}

void CMacStyle::DrawGripper(QPainter* painter, const QRect& rect, bool horizontal) const {
    // The larger inset of 4 lies across the bar's direction and the smaller one of 2 along it.
    const QRect area = horizontal ? rect.adjusted(2, 4, -2, -4) : rect.adjusted(4, 2, -4, -2);
    // Built on the first call and shared by every instance of the style, so the colours of that
    // first call stay for the life of the process.
    static const QPixmap tile = GripperTile(m_highlight, m_shadow);
    painter->save();
    painter->setClipRect(area);
    painter->drawTiledPixmap(area, tile);
    painter->restore();
}

void CMacStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    switch (element) {
    case PE_PanelButtonTool: {
        // A pressed or checked button gets its body even when disabled, while hovering counts only
        // when enabled. In any other state nothing is painted and the button lies flat on the bar.
        const bool pressed = option->state & (State_Sunken | State_On);
        const bool hot = (option->state & State_MouseOver) && (option->state & State_Enabled);
        if (pressed || hot)
            DrawButtonBody(painter, option->rect, pressed);
        return;
    }
    // Painting nothing hides the line; this case does not affect the room the separator takes.
    case PE_IndicatorToolBarSeparator:
        return;
    case PE_IndicatorToolBarHandle:
        DrawGripper(painter, option->rect, option->state & State_Horizontal);
        return;
    case PE_PanelToolBar:
        painter->fillRect(option->rect, m_face);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void CMacStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* widget) const {
    switch (element) {
    case CE_ToolBar:
        painter->fillRect(option->rect, m_face);
        return;
    case CE_DockWidgetTitle: {
        const auto* title = qstyleoption_cast<const QStyleOptionDockWidget*>(option);
        painter->save();
        painter->fillRect(option->rect, m_face);
        // With an option of another type the cast gives null and only the background is painted.
        if (title) {
            painter->setPen(Qt::black);
            const QRect text = option->rect.adjusted(4, 0, -4, 0);
            // The title is shortened with an ellipsis to the width left after a margin of 4 on
            // both sides, so it does not run past the rectangle.
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                              painter->fontMetrics().elidedText(title->title, Qt::ElideRight, text.width()));
        }
        painter->restore();
        return;
    }
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
    }
}

QIcon CMacStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    if (icon != SP_DockWidgetCloseButton && icon != SP_TitleBarCloseButton)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The 13 by 13 close picture: a cross, darker while the button is pressed or hot.
    QIcon close;
    // Only these two modes get a picture of their own; QIcon derives the others from them.
    for (const auto& [mode, colour] :
         {std::pair{QIcon::Normal, m_shadow}, std::pair{QIcon::Active, m_darkShadow}}) {
        QPixmap picture(13, 13);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(3, 3, 9, 9);
        painter.drawLine(9, 3, 3, 9);
        // Painting has to be finished before the pixmap is handed to the icon.
        painter.end();
        close.addPixmap(picture, mode);
    }
    return close;
}

/*
 * Paints small icons at run time instead of loading image files. Each public function starts from
 * the transparent canvas, draws with a thin black pen and wraps the pixmap in an icon; contacts
 * and lettered boxes share one helper each.
 */
#include "ladrion/ladder/ldinputicons.h"

#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSize = 16;

QPixmap Canvas() {
    QPixmap pixmap(kSize, kSize);
    // A new pixmap has undefined content, so it must be filled before painting.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A contact: two bars with the lead lines, an optional mark between the bars.
void DrawContact(QPainter& p, const QString& mark, bool slash) {
    p.drawLine(0, 8, 4, 8);
    p.drawLine(11, 8, 15, 8);
    p.drawLine(4, 3, 4, 13);
    p.drawLine(11, 3, 11, 13);
    if (slash)
        p.drawLine(6, 12, 9, 4);
    if (!mark.isEmpty())
        p.drawText(QRect(5, 2, 6, 12), Qt::AlignCenter, mark);
}

void DrawBox(QPainter& p, const QString& label) {
    p.drawRect(2, 3, 11, 10);
    p.drawText(QRect(2, 3, 12, 10), Qt::AlignCenter, label);
}

} // namespace

QIcon KindSelectorIcon(int image) {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    QFont font = p.font();
    // Seven pixels let a letter fit between the contact bars, which leave a field six pixels wide.
    font.setPixelSize(7);
    p.setFont(font);
    switch (image) {
    case 0:
        DrawContact(p, {}, false);
        break;
    case 1:
        DrawContact(p, {}, true);
        break;
    case 2:
        DrawContact(p, QStringLiteral("P"), false);
        break;
    case 3:
        DrawContact(p, QStringLiteral("N"), false);
        break;
    case 4:
        DrawContact(p, QStringLiteral("S"), false);
        break;
    case 6:
        p.drawLine(0, 8, 3, 8);
        p.drawLine(12, 8, 15, 8);
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. 120 to
        // 240 degrees gives the left bracket, -60 to 60 the right one.
        p.drawArc(QRect(3, 3, 10, 10), 120 * 16, 120 * 16);
        p.drawArc(QRect(2, 3, 10, 10), -60 * 16, 120 * 16);
        break;
    case 7:
        DrawBox(p, QStringLiteral("F"));
        break;
    case 8:
        DrawBox(p, QStringLiteral("C"));
        break;
    // A number without a case, such as 5, gives an empty transparent icon.
    default:
        break;
    }
    return QIcon(pixmap);
}

QIcon NotePromptIcon(bool on) {
    QPixmap pixmap = Canvas();
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(on ? QColor(255, 240, 150) : QColor(230, 230, 230));
    p.drawRect(2, 1, 11, 13);
    // Draws three text lines, at y = 4, 7 and 10.
    for (int y = 4; y <= 10; y += 3)
        p.drawLine(4, y, 11, y);
    if (!on) {
        p.setPen(QPen(Qt::red, 2));
        p.drawLine(1, 14, 14, 1);
    }
    return QIcon(pixmap);
}

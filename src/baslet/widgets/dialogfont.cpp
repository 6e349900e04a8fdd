/*
 * Derives the dialog fonts from the language table and converts dialog template rectangles to
 * pixels with the metrics of such a font.
 */
#include "baslet/widgets/dialogfont.h"

#include "baslet/core/csvdatamanager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

CDialogFont::CDialogFont(int increment) : normal(QApplication::font()) {
    const QString face = g_language.GetString(QStringLiteral("Font"));
    if (!face.isEmpty()) {
        normal.setFamily(face);
    }
    bool ok = false;
    const int size = g_language.GetString(QStringLiteral("FontSize")).toInt(&ok);
    // The point size is -1 for a font set in pixels; without a table size, such a font then keeps
    // its size and the increment is ignored.
    const int base = ok && size > 0 ? size : normal.pointSize();
    if (base > 0) {
        normal.setPointSize(qMax(1, base + increment));
    }
    bold = normal;
    bold.setBold(true);
}

void CDialogFont::ApplyTo(const QWidget* root) const {
    const auto controls = root->findChildren<QWidget*>();
    for (QWidget* control : controls) {
        control->setFont(normal);
    }
}

QRect DialogUnitRect(const QRect& units, const QFont& font) {
    const QFontMetrics metrics(font);
    // The mean width of 52 letters, quartered. With a mean of 8 pixels, 10 units become 20 pixels.
    const double x =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
        52.0 / 4.0;
    const double y = metrics.height() / 8.0;
    return {qRound(units.x() * x), qRound(units.y() * y), qRound(units.width() * x),
            qRound(units.height() * y)};
}

QRect DialogUnitRect(const QRect& units) {
    return DialogUnitRect(units, CDialogFont().normal);
}

#pragma once

#include <QFont>
#include <QRect>

class QWidget;

// The font of the dialogs and form views: the language table's "Font" face at "FontSize" points plus an
// increment, and its bold variant. A missing face or size keeps the application's.
struct CDialogFont {
    QFont normal;
    QFont bold;

    explicit CDialogFont(int increment = 0);

    // Gives every control below the root the normal font.
    void ApplyTo(const QWidget* root) const;
};

// A rectangle of a dialog template in dialog units (a quarter of the font's average character width, an
// eighth of its height), in pixels of the font (the dialog font when none is given).
QRect DialogUnitRect(const QRect& units, const QFont& font);
QRect DialogUnitRect(const QRect& units);

#pragma once
// What the set-element dialogs share: the value text of a candidate element and the range check of an
// integer value.

#include <QString>

#include <optional>

class IHardwareDobrin;

// Why a value was refused: the message key and its formatted text.
struct tagValueRefusal {
    QString key;
    QString text;
};

// An INT, DINT or POINTER value against the element's range when the model (may be null) gives one, an INT's
// narrowed to 16 bits ("210398" with the bounds), else against the type ("210429" INT, "210430" the others).
std::optional<tagValueRefusal> CheckIntegerRange(const QString& element, double value, int dataType,
                                                 IHardwareDobrin* hardware);

// The value text of a *POINTER candidate for display: "ON" 1, "OFF" 0, a value marked U+001E as the REAL
// whose bits it carries, one marked U+001F without its marker.
QString PointerDisplayText(const QString& value);

// The element with X and Y numbered decimal, as the force table and the write checks take it.
QString DecimalName(const QString& name);

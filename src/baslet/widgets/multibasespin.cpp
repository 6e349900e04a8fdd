/*
 * A spin box that takes its bounds and its octal or decimal display from the hardware model's
 * element range.
 */
#include "baslet/widgets/multibasespin.h"

#include "baslet/core/dobrininterfaces.h"

CMultiBaseSpin::CMultiBaseSpin(QWidget* parent) : QSpinBox(parent) {}

void CMultiBaseSpin::SetBase(int base) {
    if (base != 8 && base != 10)
        return;
    m_nBase = base;
    setDisplayIntegerBase(base);
}

bool CMultiBaseSpin::SetElementRange(IHardwareDobrin* hardware, const QString& letters) {
    int first = 0;
    int last = 0;
    int base = 10;
    if (!hardware || !hardware->GetSoftElementRange(letters, 8, first, last, base))
        return false;
    // Changing the bounds can move the value and emit as well, so signals are blocked before
    // setRange.
    const QSignalBlocker quiet(this);
    SetBase(base);
    if (base == 8) {
        // Octal bounds come in written form: the digits of the octal number.
        first = QString::number(first).toInt(nullptr, 8);
        // A written 377 is read as octal, giving 255, which the box then shows as 377 again.
        last = QString::number(last).toInt(nullptr, 8);
    }
    setRange(first, last);
    setValue(first);
    return true;
}

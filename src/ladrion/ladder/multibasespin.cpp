/*
 * Shows a spin box's number in octal or decimal, ignoring any other base.
 */
#include "ladrion/ladder/multibasespin.h"

CMultiBaseSpin::CMultiBaseSpin(QWidget* parent) : QSpinBox(parent) {}

void CMultiBaseSpin::SetBase(int base) {
    if (base != 8 && base != 10)
        return;
    m_nBase = base;
    setDisplayIntegerBase(base);
}

#pragma once
// The element a mapped PDO entry or I/O point is tied to, as the EtherCAT editor and the cross reference
// write it.

#include <QString>

// Target kinds of a mapped entry (tagStartParam::wMapA, its index in wMapB); bit 15 marks an axis, whose
// number is then in the kind's low bits and the axis item in the index.
enum EnumIoTargetKind : quint16 {
    IO_TARGET_NONE = 0,
    IO_TARGET_D = 1,
    IO_TARGET_R = 2,
    IO_TARGET_W = 3,
    IO_TARGET_X = 4,
    IO_TARGET_Y = 5,
    IO_TARGET_M = 6,
    IO_TARGET_S = 7,
    IO_TARGET_AXIS = 0x8000,
};

// "D10", "X17" (X and Y octal), "Axis[2]-5" (axis 2, item 5); "None" for a kind without an element.
QString FormatIoTargetName(quint32 kind, quint32 index);

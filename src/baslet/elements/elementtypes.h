#pragma once

#include <QString>

// Data type codes of elements and variables. The values are bits that the controller protocol and the
// monitor keys carry, so they never change.
enum EnumZQMDataType : int {
    ZQM_DATA_BOOL = 1,
    ZQM_DATA_WORD = 2, // shown as "INT"
    ZQM_DATA_INT = 4,
    ZQM_DATA_DWORD = 8, // shown as "DINT"
    ZQM_DATA_DINT = 16,
    ZQM_DATA_REAL = 32,
    ZQM_DATA_ARRAY = 64,
    ZQM_DATA_STRUCT = 128,
    ZQM_DATA_POINTER = 256,
    // Any type: the value behind a pointer; the actual type travels with the value.
    ZQM_DATA_ANY = 1 + 2 + 4 + 8 + 16 + 32 + 512,
    ZQM_DATA_STRING = 1024,
    ZQM_DATA_BYTE = 2048,
};

// How far an element is forced in the controller.
enum EnumForceQueryResult : int {
    FORCE_NONE = 0,
    FORCE_FORCED = 1,
    FORCE_FIRST_WORD = 2,  // only the first word of a double word (D100 of D100 DINT)
    FORCE_SECOND_WORD = 3, // only the second word (D101 of D100 DINT)
    FORCE_AS_PART = 4,     // the word is forced as part of another element
};

// Program kind handed to the watch list; the framed protocol sends kind 3 as 0.
enum EnumProgType : int {
    PROG_TYPE_MAIN = 0,
    PROG_TYPE_SBR = 1,
    PROG_TYPE_INT = 2,
    PROG_TYPE_SFC = 3,
};

// Key of an element in an address map: one character whose code is the data type, then the element
// address (X and Y numbered as the map holds them) or a variable's operand descriptor.
inline QString MakeSoftAddrKey(int dataType, const QString& name) {
    return QChar(static_cast<char16_t>(dataType)) + name;
}

// The data type code of a map key (0 for an empty key).
inline int SoftAddrKeyType(const QString& key) {
    return key.isEmpty() ? 0 : key.at(0).unicode();
}

// The one type an element is watched, written and forced as when a check allows several (a mask such as
// WORD | INT): 16-bit words as INT, 32-bit ones as DINT, then REAL; a single type, and the value behind a
// pointer (ZQM_DATA_ANY), stay as they are.
inline int MonitoredDataType(int mask) {
    if ((mask & (mask - 1)) == 0 || mask == ZQM_DATA_ANY)
        return mask;
    if (mask & (ZQM_DATA_WORD | ZQM_DATA_INT))
        return ZQM_DATA_INT;
    if (mask & (ZQM_DATA_DWORD | ZQM_DATA_DINT))
        return ZQM_DATA_DINT;
    if (mask & ZQM_DATA_REAL)
        return ZQM_DATA_REAL;
    return mask & ZQM_DATA_BOOL ? ZQM_DATA_BOOL : mask;
}

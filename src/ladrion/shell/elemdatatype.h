#pragma once
// The text editors' name for the element data type helper of the data library.

#include "baslet/elements/elemaddress.h"

inline int GetElemDataType(const QString& address) {
    return GetElemDefaultDataType(address);
}

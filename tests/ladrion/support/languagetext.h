#pragma once
// A text of the language table as the IDE shows it.

#include "baslet/core/csvdatamanager.h"

#include <QString>

inline QString Text(const char16_t* key) {
    return g_language.GetString(QString::fromUtf16(key));
}

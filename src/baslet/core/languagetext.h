#pragma once
// The language table's text of a key for the windows and dialogs: the key itself when the table has no
// text for it, so that a missing text shows where it is missing instead of leaving a blank.

#include "baslet/core/csvdatamanager.h"

#include <QString>

inline QString Text(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

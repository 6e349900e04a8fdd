#pragma once
// Helpers of the workspace's dialogs: a control keeps its dialog id as its object name, and captions
// come from the language table by key.

#include "baslet/core/csvdatamanager.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QString>

inline QString Caption(const char* key) {
    return g_language.GetString(QString::fromLatin1(key), 1);
}

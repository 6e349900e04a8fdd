#pragma once
// Texts of the wizards: every one comes from the host's language table by key, with no fallback (a missing
// key shows empty); placeholders go through the checked formatter, never a text used as a printf format.

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"

#include <QString>

class QWidget;

namespace wizard {

inline QString Text(const QString& key) {
    return g_language.GetString(key, 0);
}
template <typename... Args> QString Text(const QString& key, const Args&... args) {
    return platform::FormatText(Text(key), args...);
}

// Shows the warning of key formatted with args (OK button) and gives control the focus with its text
// selected: how a page tells why it stays.
void RefuseText(QWidget* control, const QString& text, const QString& key);
template <typename... Args> void Refuse(QWidget* control, const QString& key, const Args&... args) {
    RefuseText(control, Text(key, args...), key);
}

} // namespace wizard

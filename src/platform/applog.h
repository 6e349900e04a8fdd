#pragma once
// The application log: "Ladrion.log" in the user's state folder ($XDG_STATE_HOME/Ladrion), UTF-16LE lines of
// the time
// ("yyyy:MM:dd-hh:mm:ss "), the thread ("(id): ") and the text. Above 3,000,000 bytes the file is copied
// to "Ladrion Bak.log" and emptied. Never pass a password, key or other secret.

#include <QString>

// Appends one line; safe from any thread. A log that cannot be written is skipped silently.
void AppLogOut(const QString& text);

namespace platform {
// Puts the log in folder instead of the user's state folder (tests; empty: the state folder again).
void SetAppLogFolder(const QString& folder);
// The path of the log file in use.
QString AppLogPath();
} // namespace platform

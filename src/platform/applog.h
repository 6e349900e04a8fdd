#pragma once
// The application log: "Ladrion.log" beside the program, UTF-16LE lines of the time
// ("yyyy:MM:dd-hh:mm:ss "), the thread ("(id): ") and the text. Above 3,000,000 bytes the file is copied
// to "Ladrion Bak.log" and emptied. Never pass a password, key or other secret.

#include <QString>

// Appends one line; safe from any thread. A log that cannot be written is skipped silently.
void AppLogOut(const QString& text);

namespace platform {
// Puts the log in folder instead of beside the program (tests; empty: beside the program again).
void SetAppLogFolder(const QString& folder);
// The path of the log file in use.
QString AppLogPath();
} // namespace platform

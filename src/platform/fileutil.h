#pragma once
// File helpers: the program's folder ("beside the program"), case-insensitive lookup (the original ran on
// a case-insensitive file system and its texts name files in any letter case), and atomic saves.

#include <QByteArray>
#include <QString>

namespace platform {

// The folder of the running executable, without a trailing separator.
QString ProgramFolder();
// A path beside the program; backslashes in relative are taken as separators ("Config\\lang").
QString BesideProgram(const QString& relative);

// The path of the entry of folder whose name equals name ignoring letter case (an exact match wins);
// empty when there is none, and for a name that is no single entry of the folder (one holding a "/" or
// "\\", or "." or "..").
QString FindFileNoCase(const QString& folder, const QString& name);
// The existing path whose components equal those of path ignoring letter case (backslashes taken as
// separators); path with '/' separators when some component does not exist.
QString ResolvePathNoCase(const QString& path);

// Writes data to a temporary file in the target's folder and renames it over the target, so a failed
// save leaves the previous file whole. On failure returns false and, when asked, the reason.
bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace platform

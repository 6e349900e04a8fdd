#pragma once
// File helpers: the program's folder ("beside the program"), case-insensitive lookup (the original ran on
// a case-insensitive file system and its texts name files in any letter case), and atomic saves.

#include <QByteArray>
#include <QString>

namespace platform {

// The program's folder, without a trailing separator: the running executable's folder unless another was
// set. Model libraries, plug-ins, the language bundle and Config/ are looked up there.
QString ProgramFolder();
// Makes folder the program's folder (tests run the IDE's code in a temp program folder); empty: the
// executable's folder again.
void SetProgramFolder(const QString& folder);
// A path in the program's data folder (beside the program in a build); backslashes in relative are taken
// as separators ("Config\\lang").
QString BesideProgram(const QString& relative);

// The parts of the program's tree. A build's bin/ holds them all beside the programs: Config/ carries the
// model libraries and plug-ins among the data. An installed tree keeps the programs and their libraries in
// lib/ladrion (bin/ links to them), the model libraries and plug-ins in lib/ladrion/models and the data in
// share/ladrion. Both are found from the program's folder, so a tree moved elsewhere runs as it is.
enum class ProgramPart {
    Programs, // the programs and the libraries they load by name
    Models,   // the model description libraries and the instruction wizard plug-ins
    Data,     // the folder holding Config/ and the language bundle
};
QString ProgramPartFolder(ProgramPart part);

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

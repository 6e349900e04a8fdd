#pragma once
// A whole record read from or written to one file through an archive, as the tools' project files are.

#include <QString>

#include <functional>

class CArchive;

// Reads the file into memory and runs serialize on a loading archive: its result, or 0 when the file cannot
// be opened or an archive or file error is raised.
int g_LoadArchiveFile(const QString& path, int bufferSize, const std::function<int(CArchive&)>& serialize);
// Creates the missing folders of the path, runs serialize on a storing archive into memory and replaces the
// file with the bytes (the previous file stays whole when that fails). The result, or 0 on any failure.
int g_SaveArchiveFile(const QString& path, int bufferSize, const std::function<int(CArchive&)>& serialize);

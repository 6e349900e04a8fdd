#pragma once
// Zip archives with one entry, made and read in memory (the container of the project file).

#include <QByteArray>

#include <optional>

// A standard zip archive holding content as its one entry, with an empty name and deflated; nothing when
// the archive cannot be made.
std::optional<QByteArray> ZipSingleEntry(const QByteArray& content);
// The content of the archive's first entry; nothing when the archive cannot be read, the entry is damaged
// or it holds more than maxSize bytes. Never allocates beyond maxSize and the archive's own size.
std::optional<QByteArray> UnzipFirstEntry(const QByteArray& archive, qint64 maxSize);

/*
 * Fills a new device folder from two shipped ones, with one pattern copy per file type.
 */
#include "ladrion/shell/publicdevices.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An empty or absent source folder lists no files and counts as success.
bool CopyFiles(const QString& from, const QString& pattern, const QString& to) {
    bool copied = true;
    for (const QFileInfo& file :
         QDir(from).entryInfoList({pattern}, QDir::Files | QDir::Readable, QDir::Name))
        copied = QFile::copy(file.absoluteFilePath(), to + u'/' + file.fileName()) && copied;
    return copied;
}

} // namespace

bool SetUpPublicDevices(const QString& configFolder, const QString& publicFolder) {
    if (QFileInfo::exists(publicFolder))
        return true;
    if (!QDir().mkpath(publicFolder))
        return false;
    const bool esi = CopyFiles(configFolder + u"/esi"_qs, u"*.xml"_qs, publicFolder);
    const bool eds = CopyFiles(configFolder + u"/eds"_qs, u"*.eds"_qs, publicFolder);
    return esi && eds;
}

/*
 * Finds the folders of the program, resolves paths whose letter case differs from the disk, and
 * saves files through a temporary one. ProgramPartFolder starts from ProgramFolder and looks at
 * the disk on each call to tell an installed tree from a build; BesideProgram appends to its data
 * folder. Both case-insensitive lookups rest on MatchEntry, one folder level at a time. The folder
 * override is the one shared state, guarded by a mutex.
 */
#include "platform/fileutil.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>

namespace platform {
namespace {

QMutex g_programFolderLock;
QString g_programFolder;

} // namespace

QString ProgramFolder() {
    {
        QMutexLocker lock(&g_programFolderLock);
        if (!g_programFolder.isEmpty())
            return g_programFolder;
    }
    // /proc/self/exe answers before a QCoreApplication exists, and for every program alike.
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    // The canonical path follows links, so a program started through a link in another folder
    // still gets the folder of the real executable.
    return QFileInfo(exe.canonicalFilePath()).absolutePath();
}

void SetProgramFolder(const QString& folder) {
    // Made absolute now, so a later change of the current directory does not move it. Empty stays
    // empty, which ProgramFolder reads as no override.
    QString normal = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    QMutexLocker lock(&g_programFolderLock);
    g_programFolder = normal;
}

QString BesideProgram(const QString& relative) {
    QString path = relative;
    path.replace(u'\\', u'/');
    // Leading separators go, so "\\Config\\lang" is also taken relative to the data folder.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    return ProgramPartFolder(ProgramPart::Data) + u'/' + path;
}

QString ProgramPartFolder(ProgramPart part) {
    const QString programs = ProgramFolder();
    const QDir installedData(programs + QStringLiteral("/../../share/ladrion"));
    // A Config folder beside the programs marks a build and wins. Otherwise, programs in
    // /opt/x/lib/ladrion look for /opt/x/share/ladrion, and the tree counts as installed if that
    // exists.
    const bool installed = !QFileInfo(programs + QStringLiteral("/Config")).isDir() && installedData.exists();
    switch (part) {
    case ProgramPart::Programs:
        return programs;
    case ProgramPart::Models:
        return programs + (installed ? QStringLiteral("/models") : QStringLiteral("/Config"));
    case ProgramPart::Data:
        return installed ? QDir::cleanPath(installedData.absolutePath()) : programs;
    }
    return programs;
}

namespace {

// The name of the entry of folder that equals name ignoring letter case (an exact match wins), or empty.
QString MatchEntry(const QString& folder, const QString& name) {
    // An empty folder stands for the current directory, which is how ResolvePathNoCase begins a
    // relative path.
    const QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (name.isEmpty() || !dir.exists())
        return {};
    if (QFileInfo::exists(dir.filePath(name)))
        return name;
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

QString Join(const QString& folder, const QString& name) {
    if (folder.isEmpty())
        return name;
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace

QString FindFileNoCase(const QString& folder, const QString& name) {
    // One entry of the folder itself: a separator, "." or ".." would reach outside it.
    if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
        return {};
    const QString entry = MatchEntry(folder, name);
    return entry.isEmpty() ? QString() : Join(folder, entry);
}

QString ResolvePathNoCase(const QString& path) {
    QString normal = path;
    normal.replace(u'\\', u'/');
    if (normal.isEmpty() || QFileInfo::exists(normal))
        return normal;
    // Each component is matched in the folder resolved so far: "CONFIG\\Lang" becomes
    // "Config/lang" if those entries exist.
    QString current = normal.startsWith(u'/') ? QStringLiteral("/") : QString();
    for (const QString& part : normal.split(u'/', Qt::SkipEmptyParts)) {
        const QString entry = part == u"." || part == u".." ? part : MatchEntry(current, part);
        // One missing component gives back the whole input, not a path corrected halfway.
        if (entry.isEmpty())
            return normal;
        current = Join(current, entry);
    }
    return current;
}

bool SaveFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // The order matters: commit() performs the rename and is reached only after a complete write,
    // so an earlier failure never touches the target.
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        // Read before cancelWriting, which records an error of its own.
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace platform

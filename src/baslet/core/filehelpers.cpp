/*
 * Supplies the program's standard folders and the basic operations on files and folders. Paths
 * handed to the file operations pass through Native first, so backslashes work as separators. Most
 * operations return 1 or 0 instead of throwing; g_fDeleteFiles returns the names it could not
 * remove, and the g_Cmd functions report nothing.
 */
#include "baslet/core/filehelpers.h"

#include "platform/fileutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>

namespace {

// Folder texts of the original carry backslashes; both separators are accepted.
QString Native(const QString& path) {
    QString p = path;
    p.replace(u'\\', u'/');
    return p;
}

bool IsDriveRoot(const QString& path) {
    static const QRegularExpression drive(u"^[A-Za-z]:/?$"_qs);
    return drive.match(path).hasMatch();
}

// Adds write permission first, because some platforms refuse to delete a read-only file. A file
// that is gone afterwards counts as removed, whoever removed it.
bool RemoveFile(const QString& path) {
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    return file.remove() || !QFileInfo::exists(path);
}

} // namespace

QString g_fGetAppPath() {
    return platform::ProgramFolder() + u'/';
}

QString GetModuleDir() {
    return g_fGetAppPath();
}

// Ends without a slash, unlike g_fGetAppPath and g_fGetDocPath, so a caller adds one before a file
// name.
QString g_fGetConfigPath() {
    return platform::ProgramPartFolder(platform::ProgramPart::Data) + u"/Config"_qs;
}

QString g_fGetModelPath() {
    return platform::ProgramPartFolder(platform::ProgramPart::Models);
}

QString g_fGetPublicPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Ladrion/Public"_qs;
}

QString g_fGetUserConfigDataPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/Ladrion/Config.data"_qs;
}

QString g_fGetDocPath() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/';
}

int g_fFileExists(const QString& path, int wildcards) {
    if (path.isEmpty())
        return 0;
    const QFileInfo info(Native(path));
    if (!wildcards)
        return info.isFile() ? 1 : 0;
    // Only the last part of the path is matched as a pattern; the folder before it is taken
    // literally.
    const QDir dir = info.dir();
    const QStringList matches = dir.entryList(
        {info.fileName()}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    return !matches.isEmpty() && QFileInfo(dir.filePath(matches.first())).isFile() ? 1 : 0;
}

int g_fDirExists(const QString& path) {
    if (path.isEmpty())
        return 0;
    const QString p = Native(path);
    // A drive root such as "C:\" stands for the root folder "/".
    if (IsDriveRoot(p))
        return QFileInfo(u"/"_qs).isDir() ? 1 : 0;
    return QFileInfo(p).isDir() ? 1 : 0;
}

int g_fSafeDelFile(const QString& path) {
    const QString p = Native(path);
    const QFileInfo info(p);
    // exists() follows links, so a link whose target is gone needs the second test to be deleted.
    // Nothing at the path is a success, as the file is absent either way.
    if (!info.exists() && !info.isSymLink())
        return 1;
    if (info.isDir())
        return 0;
    return RemoveFile(p) ? 1 : 0;
}

int g_fCreateAllDir(const QString& path) {
    if (path.isEmpty())
        return 0;
    const QString p = Native(path);
    QDir().mkpath(p);
    // The result comes from looking at the folder afterwards, so one that already existed gives 1.
    return QFileInfo(p).isDir() ? 1 : 0;
}

int g_fDelDirTree(const QString& folder, int removeRoot) {
    QDir dir(Native(folder));
    // An empty path would make QDir mean the current folder, and its contents would be deleted.
    if (folder.isEmpty() || !dir.exists())
        return 0;
    bool ok = true;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A link to a folder is removed as an entry and not entered, so the files in its target
        // stay. The call stands before "&& ok" so that the remaining entries are still tried after
        // a failure.
        if (entry.isDir() && !entry.isSymLink())
            ok = g_fDelDirTree(entry.filePath(), 1) && ok;
        else
            ok = RemoveFile(entry.filePath()) && ok;
    }
    if (removeRoot)
        ok = dir.rmdir(dir.absolutePath()) && ok;
    return ok ? 1 : 0;
}

// Folders matching the pattern are left alone and not listed. An empty result means that nothing
// matching remains or nothing matched.
QStringList g_fDeleteFiles(const QString& wildcardPath) {
    const QFileInfo info(Native(wildcardPath));
    const QDir dir = info.dir();
    QStringList left;
    for (const QString& name : dir.entryList({info.fileName()}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!RemoveFile(dir.filePath(name)))
            left.append(name);
    }
    return left;
}

// Cuts at the last dot only: "C:\a\b.tar.gz" gives "b.tar", and ".ini" gives an empty text.
QString g_fGetFileNameFromPath(const QString& path) {
    const QString p = Native(path);
    QString name = p.mid(p.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

void g_CmdCopy(const QString& source, const QString& target) {
    const QString dst = Native(target);
    QFile in(Native(source));
    if (!in.open(QIODevice::ReadOnly))
        return;
    // The copy is built in the target's own folder because a rename works only within one file
    // system. Until the rename the old target stays untouched, and on an early return the
    // temporary file deletes itself.
    QTemporaryFile temp(QFileInfo(dst).absolutePath() + u"/~copyXXXXXX"_qs);
    if (!temp.open())
        return;
    const QByteArray bytes = in.readAll();
    // flush() brings out write errors, such as a full disk, that buffering would otherwise hide
    // until after the rename.
    if (in.error() != QFileDevice::NoError || temp.write(bytes) != bytes.size() || !temp.flush())
        return;
    temp.setPermissions(in.permissions());
    temp.close();
    // rename(2) replaces the target in one step.
    if (std::rename(QFile::encodeName(temp.fileName()).constData(), QFile::encodeName(dst).constData()) == 0)
        temp.setAutoRemove(false);
}

// Drops the result, so a folder at the path or a failed removal goes unreported.
void g_CmdDelete(const QString& path) {
    g_fSafeDelFile(path);
}

int g_fOsIsVistaLater() {
    return 1;
}

/*
 * Compares modification times of project sources with those of the compiled files in the Release
 * folder. The constructor fixes the folder and the project file, and both public checks go through
 * IsNewer for each pair and stop at the first outdated one. File times are read anew on each call,
 * so a result holds only for that moment.
 */
#include "baslet/core/comparefile.h"

#include "platform/fileutil.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kUserCode = QStringLiteral("PLCAPP.UCD");
}

CCompareFile::CCompareFile(const QList<tagFileProp>& files, const QString& project, int dataBlock)
    : m_files(files), m_bDataBlock(dataBlock != 0) {
    const QFileInfo info(project);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    if (!info.isDir())
        m_strProjectFile = info.absoluteFilePath();
    // Looked up once, here; while it is empty, both checks report the project as outdated.
    m_strReleaseFolder = platform::FindFileNoCase(folder, QStringLiteral("Release"));
}

bool CCompareFile::IsUnit(const tagFileProp& file) {
    return file.dwType == FILE_TYPE_IL || file.dwType == FILE_TYPE_LD || file.dwType == FILE_TYPE_SFC ||
           file.dwType == FILE_TYPE_ST;
}

// A source that does not exist is not newer; a compiled copy that does not exist is older than anything.
bool CCompareFile::IsNewer(const QString& source, const QString& compiledName) const {
    const QFileInfo src(platform::ResolvePathNoCase(source));
    // Tested before the compiled copy, so an absent source never counts, even when its copy is
    // missing as well.
    if (source.isEmpty() || !src.exists())
        return false;
    const QString compiled =
        m_strReleaseFolder.isEmpty() ? QString() : platform::FindFileNoCase(m_strReleaseFolder, compiledName);
    if (compiled.isEmpty())
        return true;
    // Equal times count as up to date.
    return src.lastModified() > QFileInfo(compiled).lastModified();
}

bool CCompareFile::IsAnyPOUTired() const {
    // Needed apart from the loop: without user code the answer is true even for a project with no
    // units.
    if (m_strReleaseFolder.isEmpty() || platform::FindFileNoCase(m_strReleaseFolder, kUserCode).isEmpty())
        return true;
    for (const tagFileProp& file : m_files)
        if (!file.bRemoved && IsUnit(file) && IsNewer(file.strPath, kUserCode))
            return true;
    return false;
}

bool CCompareFile::IsAnyFileTired() const {
    // With a folder given, the project file is empty and IsNewer returns false for it.
    if (IsAnyPOUTired() || IsNewer(m_strProjectFile, kUserCode))
        return true;
    for (const tagFileProp& file : m_files) {
        if (file.bRemoved)
            continue;
        if (file.dwType == FILE_TYPE_GVT && IsNewer(file.strPath, QStringLiteral("PLCAPP.GVT")))
            return true;
        if (file.dwType == FILE_TYPE_DB && m_bDataBlock && IsNewer(file.strPath, QStringLiteral("PLCAPP.DB")))
            return true;
        if (file.dwType == 5 && IsNewer(file.strPath, QStringLiteral("PLCAPP.SSC"))) // system block entry
            return true;
    }
    return false;
}

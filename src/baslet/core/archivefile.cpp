/*
 * Both directions run the caller's serialize over a memory file, so the disk sees one whole read
 * or one whole replacement, and an exception midway leaves the existing file alone.
 */
#include "baslet/core/archivefile.h"

#include "baslet/core/filehelpers.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/fileutil.h"

#include <QFile>

#include <algorithm>

int g_LoadArchiveFile(const QString& path, int bufferSize, const std::function<int(CArchive&)>& serialize) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    CMemFile memory(file.readAll());
    try {
        CArchive ar(&memory, CArchive::load, bufferSize);
        const int result = serialize(ar);
        // Closed inside the try, so an error raised by Close also ends in 0.
        ar.Close();
        return result;
    } catch (const CException&) {
        return 0;
    }
}

int g_SaveArchiveFile(const QString& path, int bufferSize, const std::function<int(CArchive&)>& serialize) {
    QString folder = path;
    folder.replace(u'\\', u'/');
    // "a/b.prj" gives "a"; a bare file name finds no slash, and the -1 raised to 0 empties the
    // folder and skips its creation.
    folder.truncate(std::max<qsizetype>(folder.lastIndexOf(u'/'), 0));
    if (!folder.isEmpty() && !g_fCreateAllDir(folder))
        return 0;
    CMemFile memory;
    int result = 0;
    try {
        CArchive ar(&memory, CArchive::store, bufferSize);
        result = serialize(ar);
        ar.Close();
    } catch (const CException&) {
        return 0;
    }
    return platform::SaveFileAtomic(path, memory.Data()) ? result : 0;
}

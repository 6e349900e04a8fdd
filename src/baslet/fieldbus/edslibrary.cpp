/*
 * Lists a folder's description files and adds to a library those it lacks.
 */
#include "baslet/fieldbus/edslibrary.h"

#include "platform/exceptions.h"

#include <QDir>

QStringList ListEdsFiles(const QString& folder) {
    // QDir takes an empty path as the current directory, whose files would then be listed.
    if (folder.isEmpty())
        return {};
    // Name filters of a folder listing match without regard to case unless told otherwise.
    return QDir(folder).entryList({QStringLiteral("*.eds")}, QDir::Files, QDir::Name);
}

int LoadEdsLibrary(CEdsLibrary& library, const QString& folder) {
    const QDir dir(folder);
    int added = 0;
    for (const QString& name : ListEdsFiles(folder)) {
        // The name alone decides, so a file changed under a known name is not read again.
        if (library.count(name))
            continue;
        auto eds = std::make_unique<CEdsCfgData>();
        try {
            eds->LoadCfgData(dir.filePath(name));
        } catch (const CException&) {
            continue;
        }
        library.emplace(name, std::move(eds));
        ++added;
    }
    return added;
}

// Feeds arbitrary bytes to the project centre as a project file: the marker, the length word, the block
// transform, the in-memory zip archive and the XML inside. Nothing may crash, and no length in the file may
// size an allocation beyond what the file holds.

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/projcenter.h"
#include "dobrin/dobrinfactory.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    static const bool installed = [] {
        IDobrinCreater::SetFactory(&dobrin::CDobrinFactory::Instance());
        return true;
    }();
    (void)installed;
    const QString path = folder.filePath(QStringLiteral("fuzz.kprj"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    CDataManageCenter hub;
    CProjCenter centre;
    centre.SetDataManageCenter(&hub);
    centre.SetProjectFilePath(path);
    int version = 0;
    centre.LoadFile(path, version);
    centre.Close();
    return 0;
}

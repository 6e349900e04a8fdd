#include "baslet/fieldbus/esilibrary.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/ethercatslave.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace {
struct Releaser {
    void operator()(IEthercatDobrin* reader) const { reader->Release(); }
};
using Reader = std::unique_ptr<IEthercatDobrin, Releaser>;

Reader OpenReader(const QString& path) {
    if (path.isEmpty())
        return nullptr;
    IDobrinCreater creater;
    return Reader(creater.CreateEthercatDobrin(path));
}

bool SameDevice(const tagEtherCATSlaveInfo& device, const tagEtherCATSlave& slave) {
    return device.dwVendorId == slave.dwVendorId && device.dwProductCode == slave.dwProductCode &&
           (slave.dwRevision == 0 || device.dwRevision == slave.dwRevision);
}
} // namespace

QString EsiLibraryFile(const QString& libraryFolder, const QString& fileName) {
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')) ||
        fileName.contains(QChar(0)))
        return {};
    return QDir(libraryFolder).filePath(fileName);
}

int FindSlaveEsiDevice(tagEtherCATSlave& slave, const QString& libraryFolder) {
    const QDir folder(libraryFolder);
    // File-name order by code point, the same on every machine: the first match wins.
    QStringList names = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::NoSort);
    std::sort(names.begin(), names.end());
    for (const QString& name : std::as_const(names)) {
        const Reader reader = OpenReader(folder.filePath(name));
        QList<tagEtherCATSlaveInfo> devices;
        if (!reader || !reader->GetDeviceList(devices))
            continue;
        for (tagEtherCATSlaveInfo device : devices)
            if (SameDevice(device, slave)) {
                device.nPresent = slave.nPresent;
                static_cast<tagEtherCATSlaveInfo&>(slave) = device;
                slave.strText4 = name;
                return 1;
            }
    }
    return 0;
}

int LoadSlaveEsi(tagEtherCATSlave& slave, int reread, const QString& libraryFolder) {
    const QString path = EsiLibraryFile(libraryFolder, slave.strText4);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        slave.strText4.clear();
    if (slave.strText4.isEmpty() && !FindSlaveEsiDevice(slave, libraryFolder))
        return 0;
    if (reread)
        if (const Reader reader = OpenReader(EsiLibraryFile(libraryFolder, slave.strText4)))
            reader->RefreshSlave(slave);
    return 1;
}

int ReadSlaveFromEsi(tagEtherCATSlave& slave, const QString& libraryFolder) {
    const Reader reader = OpenReader(EsiLibraryFile(libraryFolder, slave.strText4));
    return reader ? reader->ReadSlave(slave) : 0;
}

int LoadSlaveDescription(tagEtherCATCfg& description, tagEtherCATSlave& slave, const QString& libraryFolder) {
    if (!LoadSlaveEsi(slave, 0, libraryFolder) || slave.strText4.isEmpty())
        return 0;
    static_cast<tagEtherCATSlaveInfo&>(description) = slave;
    const Reader reader = OpenReader(EsiLibraryFile(libraryFolder, slave.strText4));
    return reader ? reader->ReadDescription(description) : 0;
}

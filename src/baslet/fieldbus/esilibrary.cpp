/*
 * Finds a slave's device in a folder of ESI files and fills the slave or a description from it. A
 * search goes through the sorted files, takes each device list from a cache shared by all threads,
 * and copies the first matching identity into the slave. LoadSlaveEsi confirms the stored file
 * name or searches anew, and LoadSlaveDescription builds on it; ReadSlaveFromEsi uses the name as
 * it stands. Device data are read through a reader opened for that call.
 */
#include "baslet/fieldbus/esilibrary.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/ethercatslave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <algorithm>
#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {
// Readers are given back through Release, not delete; unique_ptr does not call this for a null
// reader.
struct Releaser {
    void operator()(IEthercatDobrin* reader) const { reader->Release(); }
};
using Reader = std::unique_ptr<IEthercatDobrin, Releaser>;

Reader OpenReader(const QString& path) {
    // A file name refused by EsiLibraryFile arrives here as an empty path and so ends as "no
    // reader".
    if (path.isEmpty())
        return nullptr;
    IDobrinCreater creater;
    return Reader(creater.CreateEthercatDobrin(path));
}

} // namespace

int ReadEsiDevices(const QString& path, QList<tagEtherCATSlaveInfo>& devices) {
    devices.clear();
    const Reader reader = OpenReader(path);
    if (!reader)
        return -1;
    return reader->GetDeviceList(devices) ? 1 : 0;
}

namespace {

// The device lists of the library's files as last read, keyed by path and checked against the file's size
// and time: a project of many slaves whose files were renamed searches the library once, not once a slave.
// The bus scan's worker searches too, hence the lock.
class DeviceListCache {
public:
    // Null when no reader reads the file.
    std::optional<QList<tagEtherCATSlaveInfo>> Devices(const QString& path) {
        // Taken before the file is read: if the file changes meanwhile, the stored stamp is the
        // older one and the next call reads again.
        const Stamp stamp = StampOf(path);
        {
            const QMutexLocker lock(&m_lock);
            const auto found = m_lists.constFind(path);
            if (found != m_lists.constEnd() && found->stamp == stamp)
                return found->devices;
        }
        // Reading happens outside the lock, so a slow file does not hold up other threads. Two
        // threads may read the same file at once; the later insert replaces the earlier.
        QList<tagEtherCATSlaveInfo> devices;
        std::optional<QList<tagEtherCATSlaveInfo>> result;
        if (ReadEsiDevices(path, devices) == 1)
            result = devices;
        const QMutexLocker lock(&m_lock);
        // Failures are stored too, so a file that cannot be listed is not tried again until its
        // stamp changes.
        m_lists.insert(path, Entry{stamp, result});
        return result;
    }

private:
    // Size, change time to the nanosecond and file number: a rewritten or replaced file differs.
    struct Stamp {
        // No existing file has size -1, so the stamp of a failed stat differs from that of an
        // empty file.
        qint64 size = -1;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path) {
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return {};
        return {qint64(info.st_size), qint64(info.st_mtim.tv_sec), qint64(info.st_mtim.tv_nsec),
                quint64(info.st_ino)};
    }
    struct Entry {
        Stamp stamp;
        std::optional<QList<tagEtherCATSlaveInfo>> devices;
    };
    QMutex m_lock;
    QHash<QString, Entry> m_lists;
};

DeviceListCache& Catalogue() {
    // Made on first use; the language guards this initialisation against threads arriving
    // together.
    static DeviceListCache cache;
    return cache;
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
        // The list is a copy, so another thread may replace the cache entry during the loop.
        const std::optional<QList<tagEtherCATSlaveInfo>> devices = Catalogue().Devices(folder.filePath(name));
        if (!devices)
            continue;
        for (const tagEtherCATSlaveInfo& device : *devices)
            if (SameDevice(device, slave)) {
                // The assignment below overwrites the whole identity head, including the enable
                // flag, which belongs to the slave and not to the catalogue.
                const qint32 present = slave.nPresent;
                // A slave with revision 0 takes the revision of its match: after matching revision
                // 5 it holds 5, and later searches accept only 5.
                static_cast<tagEtherCATSlaveInfo&>(slave) = device;
                slave.nPresent = present;
                // Set after the assignment, which has just replaced the file name with the one in
                // the device record.
                slave.strText4 = name;
                return 1;
            }
    }
    return 0;
}

int LoadSlaveEsi(tagEtherCATSlave& slave, int reread, const QString& libraryFolder) {
    const QString path = EsiLibraryFile(libraryFolder, slave.strText4);
    // Only the file's presence is tested here, not whether it still lists the device.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        slave.strText4.clear();
    if (slave.strText4.isEmpty() && !FindSlaveEsiDevice(slave, libraryFolder))
        return 0;
    // The path is built again because the search may have set another file name. The result stays
    // 1 even if no reader opens.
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
    // Copied before ReadDescription, so the reader receives a description that already carries the
    // slave's identity; it stays filled when no reader opens and 0 is returned.
    static_cast<tagEtherCATSlaveInfo&>(description) = slave;
    const Reader reader = OpenReader(EsiLibraryFile(libraryFolder, slave.strText4));
    return reader ? reader->ReadDescription(description) : 0;
}

#include "tools/common/monitorstatefile.h"

#include "baslet/core/filehelpers.h"
#include "baslet/core/sharedtypes.h"
#include "platform/file.h"
#include "platform/fileutil.h"

#include <QFile>
#include <QFileInfo>

void SerializeMonitorLink(CArchive& ar, tagSerialInfo& link) {
    SerializeField(ar, link.nPort);
    SerializeField(ar, link.nBaudRate);
    SerializeField(ar, link.nDataBits);
    SerializeField(ar, link.nStopBits);
    SerializeField(ar, link.nParity);
    SerializeField(ar, link.dwIPAddr);
    SerializeField(ar, link.nTcpPort);
    SerializeField(ar, link.nUsbDevice);
    SerializeField(ar, link.nExtraReplySeconds);
}

void SerializeMonitorHeader(CArchive& ar, EnumInterfaceType& kind, tagSerialInfo& link, qint32& period) {
    qint32 reserved = 0;
    SerializeField(ar, reserved);
    qint32 interface = kind;
    SerializeField(ar, interface);
    kind = EnumInterfaceType(interface);
    SerializeMonitorLink(ar, link);
    SerializeField(ar, period);
}

int SaveMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& store) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    if (!g_fCreateAllDir(QFileInfo(path).absolutePath()))
        return 0;
    return platform::SaveFileAtomic(path, file.Detach()) ? 1 : 0;
}

int LoadMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& load) {
    QFile source(path);
    if (!g_fFileExists(path) || !source.open(QIODevice::ReadOnly))
        return 0;
    CMemFile file(source.readAll());
    CArchive ar(&file, CArchive::load);
    try {
        load(ar);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

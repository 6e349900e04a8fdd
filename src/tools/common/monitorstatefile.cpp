/*
 * One list of fields serves both storing and loading, so the order of the calls is the file
 * format: moving, adding or dropping a field makes existing files read wrongly.
 */
#include "tools/common/monitorstatefile.h"

#include "baslet/core/archivefile.h"
#include "baslet/core/sharedtypes.h"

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
    // The kind passes through a 32-bit integer, which fixes its size in the file whatever the
    // enum's own type. When storing, the cast back leaves it unchanged.
    qint32 interface = kind;
    SerializeField(ar, interface);
    kind = EnumInterfaceType(interface);
    SerializeMonitorLink(ar, link);
    SerializeField(ar, period);
}

int SaveMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& store) {
    return g_SaveArchiveFile(path, CArchive::kDefaultBufferSize, [&](CArchive& ar) {
        // The callback returns nothing, so the 1 reports to the helper that the contents were
        // handled.
        store(ar);
        return 1;
    });
}

int LoadMonitorStateFile(const QString& path, const std::function<void(CArchive&)>& load) {
    return g_LoadArchiveFile(path, CArchive::kDefaultBufferSize, [&](CArchive& ar) {
        load(ar);
        return 1;
    });
}

// The device description readers on arbitrary bytes: every query and the text written back must work
// on whatever was read, and the second scan (a key's text, a PDO's COB-ID) must read the same file; a
// slave filled, refreshed and given its start-up list from the file must finish, whatever counts it claims.
#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/canopenstartup.h"
#include "baslet/fieldbus/edscfgdata.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("input.eds"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    CEdsCfgData eds;
    eds.LoadCfgData(path);
    QString text;
    qint32 number = 0;
    for (const char* group : {"DeviceInfo", "FileInfo", "1000", "1018sub1"}) {
        eds.SetGroupStr(QString::fromLatin1(group));
        eds.GetStrData(QStringLiteral("ProductName"), text);
        eds.GetLongData(QStringLiteral("DefaultValue"), number);
    }
    CEdsCfgData::KeyMap* map = nullptr;
    eds.GetGroupMap(QStringLiteral("mandatoryobjects"), map);
    eds.GetDeviceInfoMap(map);
    eds.SaveToStr(&text);

    g_GetEdsText(QStringLiteral("DeviceInfo"), QStringLiteral("ProductName"), path);
    for (const std::uint16_t index : {0x1400, 0x1401, 0x1800, 0x1803, 0x2000})
        g_GetPdoId(std::uint8_t(size), index, path);

    const CEdsProfile profile(path);
    CanopenData network;
    network.bTakenOver = size & 1;
    tagCanSlave slave;
    slave.byNodeId = std::uint8_t(size % 64);
    InitSlaveFromEds(slave, profile, network);
    slave.bFactorySettings = 1;
    slave.bEmcyEnabled = 1;
    slave.bNodeGuarding = 1;
    slave.bCreateAllSdos = 1;
    if (!slave.arrConsumers.empty())
        slave.arrConsumers.front().bEnabled = 1;
    BuildStartupSdos(slave, profile, true);
    RefreshSlaveFromEds(slave, profile);
    BuildStartupSdos(slave, profile, false);
    return 0;
}

// Feeds arbitrary bytes to the ESI description reader as a device description file and turns every
// device and module into the records the catalogue, the slave documents and the motion pages use.

#include "baslet/fieldbus/ethercatslave.h"
#include "dobrin/esidescription.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto esi = dobrin::CEsiDescription::Parse(bytes, QStringLiteral("fuzz.xml"));
    if (!esi)
        return 0;
    for (const pugi::xml_node& device : esi->Devices()) {
        tagEtherCATSlave slave;
        static_cast<tagEtherCATSlaveInfo&>(slave) = esi->Identity(device);
        if (!esi->FindDevice(slave))
            __builtin_trap(); // a device's own identity names a device of its file
        slave.arrRxPdo = esi->Pdos(device, "RxPdo");
        slave.arrTxPdo = esi->Pdos(device, "TxPdo");
        slave.lstStartParam = esi->InitCommands(device);
        slave.adwSlotIdent = esi->SlotDefaults(device);
        for (qsizetype i = 0; i < slave.adwSlotIdent.size(); ++i) {
            tagEtherCATModule placed;
            if (slave.lstModules.GetModuleData(slave.adwSlotIdent[i], int(i), placed))
                slave.AddModuleData(placed);
        }
        QList<tagStartParam> downloads;
        slave.GetSysStartParamList(downloads);
        esi->Objects(device);
        esi->OpModes(device);
        esi->ClassImages();
        esi->XmlDevice(device);
    }
    for (const pugi::xml_node& module : esi->Modules())
        esi->XmlModule(module);
    return 0;
}

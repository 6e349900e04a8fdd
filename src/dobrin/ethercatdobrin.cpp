/*
 * Fills EtherCAT records from one ESI file. ReadSlave, ReadDescription and RefreshSlave share one
 * path: find the device matching the record's identity, return 0 with the record untouched if
 * there is none, then renew the head through TakeIdentity and add what the particular record
 * needs. ReadSlave rebuilds PDOs, start parameters and slots, while RefreshSlave renews only the
 * head and the slot flags. The object owns its description and ends with Release.
 */
#include "dobrin/ethercatdobrin.h"

#include "baslet/fieldbus/ethercatslave.h"

namespace dobrin {

CEthercatDobrin* CEthercatDobrin::Open(const QString& path) {
    auto esi = CEsiDescription::Load(path);
    return esi ? new CEthercatDobrin(std::move(esi)) : nullptr;
}

void CEthercatDobrin::Release() {
    delete this;
}

int CEthercatDobrin::GetDeviceList(QList<tagEtherCATSlaveInfo>& devices) {
    for (const pugi::xml_node& device : m_esi->Devices())
        devices.append(m_esi->Identity(device));
    return 1;
}

// The assignment replaces the whole head, so the two fields that belong to the configured slave
// are saved first and put back afterwards. Fields outside the head are not touched.
void CEthercatDobrin::TakeIdentity(tagEtherCATSlaveInfo& target, const pugi::xml_node& device) const {
    const qint32 present = target.nPresent;
    const qint32 axis = target.bAxisCapable;
    target = m_esi->Identity(device);
    target.nPresent = present;
    target.bAxisCapable = axis;
}

int CEthercatDobrin::ReadSlave(tagEtherCATSlave& slave) {
    const pugi::xml_node device = m_esi->FindDevice(slave);
    if (!device)
        return 0;
    TakeIdentity(slave, device);
    slave.arrTxPdo = m_esi->Pdos(device, "TxPdo");
    slave.arrRxPdo = m_esi->Pdos(device, "RxPdo");
    slave.lstStartParam = m_esi->InitCommands(device);
    slave.adwSlotIdent = m_esi->SlotDefaults(device);
    slave.bSlots = slave.adwSlotIdent.isEmpty() ? 0 : 1;
    // One zero byte more than there are slots: 4 slots give 5 bytes. A device without slots gets
    // an empty array.
    slave.abySlotBits = slave.bSlots ? QByteArray(slave.adwSlotIdent.size() + 1, '\0') : QByteArray();
    ReadSlotFlags(slave, device);
    // A default identifier of 0 leaves the slot empty, as does one that the slave's module list
    // cannot resolve for this slot.
    for (qsizetype i = 0; i < slave.adwSlotIdent.size(); ++i) {
        tagEtherCATModule placed;
        if (slave.adwSlotIdent[i] && slave.lstModules.GetModuleData(slave.adwSlotIdent[i], int(i), placed))
            slave.AddModuleData(placed);
    }
    slave.UpdateSupportAxis();
    return 1;
}

int CEthercatDobrin::ReadDescription(tagEtherCATCfg& description) {
    const pugi::xml_node device = m_esi->FindDevice(description);
    if (!device)
        return 0;
    TakeIdentity(description, device);
    description.arrOpModes = m_esi->OpModes(device);
    description.arrTxPdo = m_esi->Pdos(device, "TxPdo");
    description.arrRxPdo = m_esi->Pdos(device, "RxPdo");
    description.mapObjects = m_esi->Objects(device);
    return 1;
}

int CEthercatDobrin::RefreshSlave(tagEtherCATSlave& slave) {
    const pugi::xml_node device = m_esi->FindDevice(slave);
    if (!device)
        return 0;
    // FindDevice accepts any revision when the slave's is 0, so the device found may carry another
    // number. Keeping the slave's own means a 0 stays 0 and later lookups match as before.
    const quint32 revision = slave.dwRevision;
    TakeIdentity(slave, device);
    slave.dwRevision = revision;
    ReadSlotFlags(slave, device);
    return 1;
}

// A missing Slots element or attribute reads as empty text and so as false; "1" and "true" in any
// letter case switch the flag on.
void CEthercatDobrin::ReadSlotFlags(tagEtherCATSlave& slave, const pugi::xml_node& device) {
    const pugi::xml_node slotNode = device.child("Slots");
    const QString download =
        QString::fromUtf8(slotNode.attribute("DownloadModuleIdentList").value()).trimmed();
    slave.bSlotCfgByParam =
        download == QLatin1String("1") || download.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    slave.dwSlotValue = slotNode ? 1 : 0;
}

} // namespace dobrin

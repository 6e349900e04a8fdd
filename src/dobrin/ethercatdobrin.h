#pragma once

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/esidescription.h"

namespace dobrin {

// Reader of one ESI file for the EtherCAT configuration: the catalogue of its devices, and a
// configured slave or a device description filled from the device its identity names.
class CEthercatDobrin final : public IEthercatDobrin {
public:
    // Null when the file cannot be read as an ESI description.
    static CEthercatDobrin* Open(const QString& path);

    void Release() override;
    int GetDeviceList(QList<tagEtherCATSlaveInfo>& devices) override;
    // PDO groups with their assignment, start parameters from the CoE start-up commands and the
    // default slot modules. 0 when the file has no such device.
    int ReadSlave(tagEtherCATSlave& slave) override;
    int ReadDescription(tagEtherCATCfg& description) override;
    // Identity texts and module list again; the slave's own configuration stays.
    int RefreshSlave(tagEtherCATSlave& slave) override;

private:
    explicit CEthercatDobrin(std::unique_ptr<CEsiDescription> esi) : m_esi(std::move(esi)) {}
    ~CEthercatDobrin() override = default;
    // The slave's head from the device's, keeping what belongs to the configured slave.
    void TakeIdentity(tagEtherCATSlaveInfo& target, const pugi::xml_node& device) const;
    // Whether the slots are configured through 0xF030 (Slots@DownloadModuleIdentList) and the slot
    // indicator, non-zero for a device with slots.
    static void ReadSlotFlags(tagEtherCATSlave& slave, const pugi::xml_node& device);

    std::unique_ptr<CEsiDescription> m_esi;
};

} // namespace dobrin

#pragma once
// One ESI device description file, parsed once and turned into the EtherCAT records on request.
// The XML reader resolves no external entity and reads no DTD.
//
// Beyond the standard file, a module of our own names the channel dialog that configures it:
//
//   <Module>
//     <Type ModuleIdent="#x1001" ModuleClass="DI">...</Type>
//     <VendorSpecific><ChannelConfig Kind="2" Channels="16"/></VendorSpecific>
//   </Module>
//
// Kind is an EnumEtherCATModuleKind and Channels the channel count, both decimal or "#x" hexadecimal;
// without the element both read 0 (the module has no channel dialog).

#include "baslet/fieldbus/esirecords.h"
#include "baslet/fieldbus/ethercatdevice.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

namespace dobrin {

class CEsiDescription {
public:
    // Null when the file cannot be read or is no EtherCATInfo document.
    static std::unique_ptr<CEsiDescription> Load(const QString& path);
    static std::unique_ptr<CEsiDescription> Parse(const QByteArray& bytes, const QString& fileName);

    const pugi::xml_document& Document() const { return m_doc; }
    const std::vector<pugi::xml_node>& Devices() const { return m_devices; }
    const std::vector<pugi::xml_node>& Modules() const { return m_modules; }

    // The identity head of a device as the catalogue lists it.
    tagEtherCATSlaveInfo Identity(const pugi::xml_node& device) const;
    // The first device with the identity's vendor and product and its revision (0: any revision).
    pugi::xml_node FindDevice(const tagEtherCATSlaveInfo& identity) const;

    QList<tagGroupPDO> Pdos(const pugi::xml_node& owner, const char* kind) const;
    EtherCATObjectMap Objects(const pugi::xml_node& owner) const;
    QList<tagStartParam> InitCommands(const pugi::xml_node& owner) const;
    // "SM-Synchron" for a device with process-data sync managers, then "<Name> #x<AssignActivate>" of
    // each distributed-clock operation mode (four hexadecimal digits).
    QStringList OpModes(const pugi::xml_node& device) const;
    // The ImageData16x14 hex text of each module class, from the first module of the class that has one.
    QMap<QString, QString> ClassImages() const;
    // The slots of a modular device: default module identifier per slot; empty for other devices.
    QList<quint32> SlotDefaults(const pugi::xml_node& device) const;

    std::unique_ptr<tagXmlDevice> XmlDevice(const pugi::xml_node& device) const;
    std::unique_ptr<tagXmlModule> XmlModule(const pugi::xml_node& module) const;

private:
    CEsiDescription() = default;
    tagEtherCATModules ModuleList(const pugi::xml_node& device) const;
    void FillDescribed(tagXmlDescribed& record, const pugi::xml_node& owner) const;

    pugi::xml_document m_doc;
    QString m_fileName;
    quint32 m_vendorId = 0;
    QString m_vendorName;
    std::vector<pugi::xml_node> m_devices;
    std::vector<pugi::xml_node> m_modules;
};

} // namespace dobrin

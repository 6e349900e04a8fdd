#pragma once

#include "baslet/core/dobrininterfaces.h"
#include "dobrin/esidescription.h"

namespace dobrin {

// Queries of one ESI file for the device catalogue and the motion pages: paths, devices and modules,
// and the object dictionary and mappable objects of its first device.
class CEsiDobrin final : public IEsiDobrin {
public:
    // Null when the file cannot be read as an ESI description.
    static CEsiDobrin* Open(const QString& path);

    void Release() override;
    int GetStringValue(const QString& path, QString& text) override;
    int GetDevices(QList<tagXmlDevice*>& devices) override;
    int GetModules(QList<tagXmlModule*>& modules) override;
    int GetObjectDictionary(QMap<quint32, tagEthObject>& objects) override;
    int GetPdoObjects(QList<esi::tagPdoObject>& rxObjects, QList<esi::tagPdoObject>& txObjects) override;

private:
    explicit CEsiDobrin(std::unique_ptr<CEsiDescription> esi) : m_esi(std::move(esi)) {}
    ~CEsiDobrin() override = default;

    std::unique_ptr<CEsiDescription> m_esi;
};

} // namespace dobrin

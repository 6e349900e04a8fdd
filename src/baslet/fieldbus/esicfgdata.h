#pragma once
// The content of one ESI file for the device catalogue: vendor, devices and slot modules, read through
// the model database's ESI reader.

#include "baslet/fieldbus/esirecords.h"

#include <QList>
#include <QMap>
#include <QString>

class IEsiDobrin;

class CESICfgData {
public:
    CESICfgData();
    ~CESICfgData();
    CESICfgData(const CESICfgData&) = delete;
    CESICfgData& operator=(const CESICfgData&) = delete;

    // 1 when vendor, devices and modules were read. The object keeps the reader of its first call:
    // later calls read that file again and add what it returns.
    int OpenESICfgData(const QString& path);
    // The first device (module) with the identifier, in array order.
    int LookupDevice(quint32 ident, tagXmlDevice*& device) const;
    int LookupModule(quint32 ident, tagXmlModule*& module) const;

    // The reader's object dictionary and mappable objects of the first device; 0 without a reader.
    int GetObjectDictionary(QMap<quint32, tagEthObject>& objects) const;
    int GetPdoObjects(QList<esi::tagPdoObject>& rxObjects, QList<esi::tagPdoObject>& txObjects) const;

    static void ReleaseObjArray(QList<tagXmlEntry*>& entries);
    static void ReleaseInitCmdArray(QList<tagXmlCoeInitCmd*>& commands);

    QString m_strFileName; // set by the user of the object
    quint32 m_dwVendorId = 0;
    QString m_strVendorName;
    QList<tagXmlDevice*> m_arrDevices; // owned
    QList<tagXmlModule*> m_arrModules; // owned

private:
    IEsiDobrin* m_pDobrin = nullptr;
};

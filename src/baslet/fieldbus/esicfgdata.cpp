/*
 * Fills vendor, devices and modules from one ESI file through a reader that is created on the
 * first open and kept until destruction. The lookups then search the filled lists, while
 * dictionary and PDO queries go straight to the reader and so need an earlier open. Devices and
 * modules own their entries and commands, which the shared base destructor frees.
 */
#include "baslet/fieldbus/esicfgdata.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/fieldbus/esinumber.h"
#include "platform/messagebox.h"

tagXmlDescribed::~tagXmlDescribed() {
    CESICfgData::ReleaseObjArray(arrRxEntries);
    CESICfgData::ReleaseObjArray(arrTxEntries);
    CESICfgData::ReleaseInitCmdArray(arrInitCmds);
}

namespace {
template <typename T> int LookupFirst(const QList<T*>& list, quint32 ident, T*& found) {
    // Null items are skipped, and found is written only on a match.
    for (T* item : list)
        if (item && item->dwIdent == ident) {
            found = item;
            return 1;
        }
    return 0;
}
} // namespace

CESICfgData::CESICfgData() = default;

CESICfgData::~CESICfgData() {
    qDeleteAll(m_arrDevices);
    m_arrDevices.clear();
    qDeleteAll(m_arrModules);
    m_arrModules.clear();
    if (m_pDobrin)
        m_pDobrin->Release();
    m_pDobrin = nullptr;
}

int CESICfgData::OpenESICfgData(const QString& path) {
    if (!m_pDobrin) {
        IDobrinCreater creater;
        m_pDobrin = creater.CreateEsiDobrin(path);
        if (!m_pDobrin) {
            platform::ShowMessageBox(QStringLiteral("create IEsiDobrin error"),
                                     platform::MB_OK | platform::MB_ICONERROR);
            return 0;
        }
    }
    QString text;
    if (!m_pDobrin->GetStringValue(QStringLiteral("//EtherCATInfo/Vendor/Id"), text))
        return 0;
    // A malformed number counts as vendor 0 and reading goes on ("#x10" gives 16), whereas a text
    // the reader cannot supply ends the call.
    m_dwVendorId = quint32(g_EsiNumber(text).value_or(0));
    if (!m_pDobrin->GetStringValue(QStringLiteral("//EtherCATInfo/Vendor/Name"), text))
        return 0;
    m_strVendorName = text;
    // Modules are not asked for when the devices fail. What was read before a failure stays in the
    // object, so a result of 0 does not mean that it is empty.
    if (!m_pDobrin->GetDevices(m_arrDevices) || !m_pDobrin->GetModules(m_arrModules))
        return 0;
    return 1;
}

int CESICfgData::LookupDevice(quint32 ident, tagXmlDevice*& device) const {
    return LookupFirst(m_arrDevices, ident, device);
}

int CESICfgData::LookupModule(quint32 ident, tagXmlModule*& module) const {
    return LookupFirst(m_arrModules, ident, module);
}

int CESICfgData::GetObjectDictionary(QMap<quint32, tagEthObject>& objects) const {
    return m_pDobrin ? m_pDobrin->GetObjectDictionary(objects) : 0;
}

int CESICfgData::GetPdoObjects(QList<esi::tagPdoObject>& rxObjects,
                               QList<esi::tagPdoObject>& txObjects) const {
    return m_pDobrin ? m_pDobrin->GetPdoObjects(rxObjects, txObjects) : 0;
}

void CESICfgData::ReleaseObjArray(QList<tagXmlEntry*>& entries) {
    // qDeleteAll frees the items but leaves their pointers in the list; clearing it prevents a
    // second deletion.
    qDeleteAll(entries);
    entries.clear();
}

void CESICfgData::ReleaseInitCmdArray(QList<tagXmlCoeInitCmd*>& commands) {
    qDeleteAll(commands);
    commands.clear();
}

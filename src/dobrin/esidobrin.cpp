/*
 * Answers queries on one parsed ESI file by copying the description's records into the structures
 * callers work with. Open parses the file and returns a heap object that owns the description;
 * Release destroys that object, so it has to be the last call made on it. Devices and modules are
 * taken from the whole file, the object dictionary and the mappable objects from its first device.
 * The list queries append to what the caller passes in, and a result of 0 means the path or the
 * device was not there.
 */
#include "dobrin/esidobrin.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

tagEthObjBase ObjBase(const tagEtherCATItem& item) {
    return {item.dwSub, item.strName, item.strText, quint8(item.dwBitSize), item.dwAccess, item.dwDefault};
}

// Bit 0 of the mapping selects the receive list and bit 1 the transmit list: 3 puts the object in
// both, 0 in neither.
void AddMappable(QList<esi::tagPdoObject>& rx, QList<esi::tagPdoObject>& tx, const tagEtherCATItem& item) {
    const esi::tagPdoObject object{item.dwIndex, item.dwSub, quint8(item.dwBitSize), item.strName,
                                   item.strText};
    if (item.dwPdoMapping & 1)
        rx.append(object);
    if (item.dwPdoMapping & 2)
        tx.append(object);
}

} // namespace

CEsiDobrin* CEsiDobrin::Open(const QString& path) {
    auto esi = CEsiDescription::Load(path);
    return esi ? new CEsiDobrin(std::move(esi)) : nullptr;
}

void CEsiDobrin::Release() {
    delete this;
}

int CEsiDobrin::GetStringValue(const QString& path, QString& text) {
    const pugi::xml_node node = FirstAtPath(m_esi->Document(), path);
    if (!node)
        return 0;
    text = NodeText(node).trimmed();
    return 1;
}

int CEsiDobrin::GetDevices(QList<tagXmlDevice*>& devices) {
    // Each record leaves its unique_ptr here, so the caller owns the raw pointers and has to
    // delete them.
    for (const pugi::xml_node& device : m_esi->Devices())
        devices.append(m_esi->XmlDevice(device).release());
    return 1;
}

int CEsiDobrin::GetModules(QList<tagXmlModule*>& modules) {
    for (const pugi::xml_node& module : m_esi->Modules())
        modules.append(m_esi->XmlModule(module).release());
    return 1;
}

int CEsiDobrin::GetObjectDictionary(QMap<quint32, tagEthObject>& objects) {
    if (m_esi->Devices().empty())
        return 0;
    for (const tagEtherCATObject& o : m_esi->Objects(m_esi->Devices().front())) {
        tagEthObject object{o.head.dwIndex,
                            o.head.strName,
                            o.head.strText,
                            quint8(o.head.dwBitSize),
                            o.head.dwAccess,
                            o.head.dwDefault,
                            {}};
        for (const tagEtherCATItem& sub : o.lstSubItems)
            object.lstSubs.append(ObjBase(sub));
        // Keyed by index: a later object with the same index replaces the earlier one.
        objects.insert(object.dwIndex, object);
    }
    return 1;
}

int CEsiDobrin::GetPdoObjects(QList<esi::tagPdoObject>& rxObjects, QList<esi::tagPdoObject>& txObjects) {
    if (m_esi->Devices().empty())
        return 0;
    for (const tagEtherCATObject& o : m_esi->Objects(m_esi->Devices().front())) {
        // The head counts as mappable only for an object without sub-items; otherwise the
        // sub-items stand for it.
        if (o.lstSubItems.isEmpty())
            AddMappable(rxObjects, txObjects, o.head);
        for (const tagEtherCATItem& sub : o.lstSubItems)
            AddMappable(rxObjects, txObjects, sub);
    }
    return 1;
}

} // namespace dobrin

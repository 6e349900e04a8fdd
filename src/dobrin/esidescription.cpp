#include "dobrin/esidescription.h"

#include "baslet/fieldbus/esinumber.h"
#include "dobrin/xmlpath.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace dobrin {

namespace {

constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

QString Text(const pugi::xml_node& node, const char* child) {
    return NodeText(node.child(child)).trimmed();
}

// Numbers are short ASCII texts and a description holds thousands: one is widened in place rather than
// through a string of its own, which costs more than reading it.
std::optional<quint64> EsiNumber(const char* text) {
    constexpr size_t kShort = 32;
    char16_t wide[kShort];
    size_t n = 0;
    for (; n < kShort && text[n] != '\0' && uchar(text[n]) < 0x80; ++n)
        wide[n] = char16_t(text[n]);
    if (n < kShort && text[n] == '\0')
        return g_EsiNumber(QStringView(wide, qsizetype(n)));
    return g_EsiNumber(QString::fromUtf8(text));
}

quint64 Number(const pugi::xml_node& node, const char* child, quint64 fallback = 0) {
    return EsiNumber(node.child(child).child_value()).value_or(fallback);
}

quint64 AttributeNumber(const pugi::xml_node& node, const char* attribute, quint64 fallback = 0) {
    return EsiNumber(node.attribute(attribute).value()).value_or(fallback);
}

bool Flag(const pugi::xml_node& node, const char* attribute) {
    const QString text = QString::fromUtf8(node.attribute(attribute).value()).trimmed();
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The English name where the description has several languages, else the first.
QString Name(const pugi::xml_node& node) {
    for (pugi::xml_node name : node.children("Name"))
        if (std::strcmp(name.attribute("LcId").value(), "1033") == 0)
            return NodeText(name).trimmed();
    return Text(node, "Name");
}

// Bit 0 mappable into a receive PDO, bit 1 into a transmit PDO.
quint32 PdoMapping(const pugi::xml_node& flags) {
    const QString text = Text(flags, "PdoMapping").toUpper();
    return (text.contains(QLatin1Char('R')) ? 1u : 0u) | (text.contains(QLatin1Char('T')) ? 2u : 0u);
}

void ReadFlags(tagEtherCATItem& item, const pugi::xml_node& flags) {
    item.strAccess = Text(flags, "Access");
    item.dwAccess =
        item.strAccess.compare(QLatin1String("ro"), Qt::CaseInsensitive) == 0 || item.strAccess.isEmpty() ? 1
                                                                                                          : 0;
    item.dwPdoMapping = PdoMapping(flags);
}

// Default data is written as hexadecimal bytes, low byte first.
quint32 DefaultValue(const QString& data) {
    const QByteArray bytes = QByteArray::fromHex(data.toLatin1());
    quint32 value = 0;
    for (qsizetype i = 0; i < std::min<qsizetype>(bytes.size(), 4); ++i)
        value |= quint32(quint8(bytes[i])) << (8 * i);
    return value;
}

// The default an Info element gives, as data bytes or as a number; the item keeps its own without one.
void ReadDefault(tagEtherCATItem& item, const pugi::xml_node& info) {
    if (info.child("DefaultData")) {
        item.strDefault = Text(info, "DefaultData");
        item.dwDefault = DefaultValue(item.strDefault);
    } else if (info.child("DefaultValue")) {
        item.strDefault = Text(info, "DefaultValue");
        item.dwDefault = quint32(g_EsiNumber(item.strDefault).value_or(0));
    }
}

pugi::xml_node DataType(const pugi::xml_node& dictionary, const QString& name) {
    for (pugi::xml_node type : dictionary.child("DataTypes").children("DataType"))
        if (Text(type, "Name") == name)
            return type;
    return {};
}

// Sub-items of an object from its data type: listed ones by SubIdx, arrays spread over their elements.
QList<tagEtherCATItem> SubItems(const pugi::xml_node& dictionary, const pugi::xml_node& type, quint32 index) {
    QList<tagEtherCATItem> items;
    for (pugi::xml_node sub : type.children("SubItem")) {
        tagEtherCATItem item;
        item.dwIndex = index;
        item.strName = Name(sub);
        item.strText = Text(sub, "Type");
        item.dwBitSize = quint32(Number(sub, "BitSize"));
        ReadFlags(item, sub.child("Flags"));
        if (const auto subIdx = g_EsiNumber(Text(sub, "SubIdx"))) {
            item.dwSub = quint32(*subIdx);
            items.append(item);
            continue;
        }
        const pugi::xml_node array = DataType(dictionary, item.strText);
        const pugi::xml_node info = array.child("ArrayInfo");
        if (!info)
            continue;
        const quint64 first = Number(info, "LBound", 1);
        const quint64 count = std::min<quint64>(Number(info, "Elements"), 255);
        for (quint64 k = 0; k < count && first + k <= 255; ++k) {
            tagEtherCATItem element = item;
            element.dwSub = quint32(first + k);
            element.strName = QStringLiteral("%1 %2").arg(item.strName).arg(first + k);
            element.strText = Text(array, "BaseType");
            element.dwBitSize = quint32(Number(array, "BitSize") / std::max<quint64>(count, 1));
            items.append(element);
        }
    }
    return items;
}

} // namespace

std::unique_ptr<CEsiDescription> CEsiDescription::Load(const QString& path) {
    QFile file(path);
    // Read unbuffered at the size found: a catalogue opens hundreds of files, and a buffered read of the
    // whole file asks the system for its size and its end once more each.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return nullptr;
    const qint64 size = file.size();
    if (size > kMaxFileBytes)
        return nullptr;
    return Parse(size > 0 ? file.read(size) : file.readAll(), QFileInfo(path).fileName());
}

std::unique_ptr<CEsiDescription> CEsiDescription::Parse(const QByteArray& bytes, const QString& fileName) {
    std::unique_ptr<CEsiDescription> esi(new CEsiDescription);
    // Many description files declare Latin-1; the others are UTF-8 or carry a byte-order mark.
    const bool latin1 = QLatin1StringView(bytes.constData(), std::min<qsizetype>(bytes.size(), 200))
                            .contains(QLatin1StringView("iso-8859-1"), Qt::CaseInsensitive);
    const pugi::xml_parse_result result =
        esi->m_doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default,
                               latin1 ? pugi::encoding_latin1 : pugi::encoding_auto);
    const pugi::xml_node root = esi->m_doc.document_element();
    if (!result || NodeName(root) != QLatin1String("EtherCATInfo"))
        return nullptr;
    esi->m_fileName = fileName;
    const pugi::xml_node vendor = root.child("Vendor");
    esi->m_vendorId = quint32(Number(vendor, "Id"));
    esi->m_vendorName = Name(vendor);
    const pugi::xml_node descriptions = root.child("Descriptions");
    for (pugi::xml_node device : descriptions.child("Devices").children("Device"))
        esi->m_devices.push_back(device);
    for (pugi::xml_node module : descriptions.child("Modules").children("Module"))
        esi->m_modules.push_back(module);
    return esi;
}

tagEtherCATSlaveInfo CEsiDescription::Identity(const pugi::xml_node& device) const {
    tagEtherCATSlaveInfo info;
    const pugi::xml_node type = device.child("Type");
    info.dwVendorId = m_vendorId;
    info.strName = m_vendorName;
    info.dwProductCode = quint32(AttributeNumber(type, "ProductCode"));
    info.dwRevision = quint32(AttributeNumber(type, "RevisionNo"));
    info.strText1 = Name(device);
    info.strText2 = Text(device, "GroupType");
    info.strText3 = NodeText(type).trimmed();
    info.wDevFlags = quint16(Number(device.child("Profile"), "ProfileNo"));
    info.strText4 = m_fileName;
    for (pugi::xml_node group :
         m_doc.document_element().child("Descriptions").child("Groups").children("Group"))
        if (Text(group, "Type") == info.strText2) {
            info.strGroup = Name(group);
            break;
        }
    info.lstModules = ModuleList(device);
    return info;
}

pugi::xml_node CEsiDescription::FindDevice(const tagEtherCATSlaveInfo& identity) const {
    if (identity.dwVendorId != m_vendorId)
        return {};
    for (const pugi::xml_node& device : m_devices) {
        const pugi::xml_node type = device.child("Type");
        // Compared as the 32-bit values the identity holds.
        if (quint32(AttributeNumber(type, "ProductCode")) == identity.dwProductCode &&
            (identity.dwRevision == 0 || quint32(AttributeNumber(type, "RevisionNo")) == identity.dwRevision))
            return device;
    }
    return {};
}

QList<tagGroupPDO> CEsiDescription::Pdos(const pugi::xml_node& owner, const char* kind) const {
    QList<tagGroupPDO> groups;
    for (pugi::xml_node pdo : owner.children(kind)) {
        tagGroupPDO group;
        group.wIndex = quint16(Number(pdo, "Index"));
        group.strName = Name(pdo);
        group.bFixed = Flag(pdo, "Fixed") ? 1 : 0;
        // A PDO placed in a sync manager is assigned by default.
        group.byAssigned = pdo.attribute("Sm") ? 1 : 0;
        group.wSm = quint16(AttributeNumber(pdo, "Sm"));
        for (pugi::xml_node exclude : pdo.children("Exclude"))
            if (const auto index = g_EsiNumber(NodeText(exclude)))
                group.arrExclude.append(quint16(*index));
        for (pugi::xml_node e : pdo.children("Entry")) {
            tagStartParam entry;
            entry.wIndex = quint16(Number(e, "Index"));
            entry.bySub = quint8(Number(e, "SubIndex"));
            entry.wBitSize = quint16(Number(e, "BitLen"));
            entry.strComment = Name(e);
            entry.strText = Text(e, "DataType");
            group.lstEntry.append(entry);
        }
        groups.append(group);
    }
    return groups;
}

EtherCATObjectMap CEsiDescription::Objects(const pugi::xml_node& owner) const {
    EtherCATObjectMap objects;
    for (pugi::xml_node profile : owner.children("Profile")) {
        const pugi::xml_node dictionary = profile.child("Dictionary");
        for (pugi::xml_node o : dictionary.child("Objects").children("Object")) {
            tagEtherCATObject object;
            tagEtherCATItem& head = object.head;
            head.dwIndex = quint32(Number(o, "Index"));
            head.strName = Name(o);
            head.strText = Text(o, "Type");
            head.dwBitSize = quint32(Number(o, "BitSize"));
            const pugi::xml_node info = o.child("Info");
            ReadDefault(head, info);
            ReadFlags(head, o.child("Flags"));
            object.lstSubItems = SubItems(dictionary, DataType(dictionary, head.strText), head.dwIndex);
            // The Info lists the sub-items' defaults in the order of the sub-items.
            qsizetype k = 0;
            for (pugi::xml_node sub : info.children("SubItem")) {
                if (k >= object.lstSubItems.size())
                    break;
                ReadDefault(object.lstSubItems[k++], sub.child("Info"));
            }
            objects.insert(head.dwIndex, object);
        }
    }
    return objects;
}

QList<tagStartParam> CEsiDescription::InitCommands(const pugi::xml_node& owner) const {
    QList<tagStartParam> params;
    for (pugi::xml_node cmd : owner.child("Mailbox").child("CoE").children("InitCmd")) {
        const QByteArray data = QByteArray::fromHex(Text(cmd, "Data").toLatin1());
        tagStartParam param;
        param.wIndex = quint16(Number(cmd, "Index"));
        param.bySub = quint8(Number(cmd, "SubIndex"));
        param.wBitSize = quint16(std::min<qsizetype>(data.size(), 4) * 8);
        param.dwValue = DefaultValue(Text(cmd, "Data"));
        param.byComplete = Flag(cmd, "CompleteAccess") ? 1 : 0;
        param.strComment = Text(cmd, "Comment");
        params.append(param);
    }
    return params;
}

QStringList CEsiDescription::OpModes(const pugi::xml_node& device) const {
    QStringList modes;
    for (pugi::xml_node sm : device.children("Sm")) {
        const QString type = QString::fromUtf8(sm.attribute("Type").value()).trimmed();
        if (type == QLatin1String("Outputs") || type == QLatin1String("Inputs")) {
            modes << QStringLiteral("SM-Synchron");
            break;
        }
    }
    // The distributed-clock pane tells the modes apart by the activation word at the end of the name.
    for (pugi::xml_node mode : device.child("Dc").children("OpMode"))
        modes << QStringLiteral("%1 #x%2")
                     .arg(Text(mode, "Name"))
                     .arg(quint16(Number(mode, "AssignActivate")), 4, 16, QLatin1Char('0'));
    return modes;
}

QMap<QString, QString> CEsiDescription::ClassImages() const {
    QMap<QString, QString> images;
    for (const pugi::xml_node& m : m_modules) {
        const QString moduleClass = QString::fromUtf8(m.child("Type").attribute("ModuleClass").value());
        const QString image = Text(m, "ImageData16x14");
        if (!moduleClass.isEmpty() && !image.isEmpty() && !images.contains(moduleClass))
            images.insert(moduleClass, image);
    }
    return images;
}

QList<quint32> CEsiDescription::SlotDefaults(const pugi::xml_node& device) const {
    QList<quint32> slotList;
    for (pugi::xml_node slot : device.child("Slots").children("Slot")) {
        quint32 ident = 0;
        for (pugi::xml_node module : slot.children("ModuleIdent"))
            if (Flag(module, "Default"))
                ident = quint32(g_EsiNumber(NodeText(module)).value_or(0));
        slotList.append(ident);
    }
    return slotList;
}

tagEtherCATModules CEsiDescription::ModuleList(const pugi::xml_node& device) const {
    tagEtherCATModules list;
    const pugi::xml_node slotList = device.child("Slots");
    if (!slotList)
        return list;
    list.wObjOffset = quint16(AttributeNumber(slotList, "SlotIndexIncrement"));
    list.wPdoOffset = quint16(AttributeNumber(slotList, "SlotPdoIncrement"));
    list.mapClassImages = ClassImages();
    for (const pugi::xml_node& m : m_modules) {
        tagEtherCATModule module;
        const pugi::xml_node type = m.child("Type");
        module.wObjInc = list.wObjOffset;
        module.wPdoInc = list.wPdoOffset;
        module.dwIdent = quint32(AttributeNumber(type, "ModuleIdent"));
        module.strName = Name(m);
        module.strType = NodeText(type).trimmed();
        module.strClass = QString::fromUtf8(type.attribute("ModuleClass").value());
        module.arrTxPdo = Pdos(m, "TxPdo");
        module.arrRxPdo = Pdos(m, "RxPdo");
        module.lstStartParam = InitCommands(m);
        module.mapObjects = Objects(m);
        // Our own modules name their channel dialog in VendorSpecific/ChannelConfig (see the header).
        const pugi::xml_node channels = m.child("VendorSpecific").child("ChannelConfig");
        module.SetKind(quint32(AttributeNumber(channels, "Kind")));
        module.SetChannelCount(quint32(AttributeNumber(channels, "Channels")));
        list.mapNames.insert(module.strName, module.dwIdent);
        list.arrModules.append(module);
    }
    return list;
}

void CEsiDescription::FillDescribed(tagXmlDescribed& record, const pugi::xml_node& owner) const {
    record.strName = Name(owner);
    record.strType = NodeText(owner.child("Type")).trimmed();
    for (const auto& [kind, list] :
         {std::pair{"RxPdo", &record.arrRxEntries}, std::pair{"TxPdo", &record.arrTxEntries}})
        for (const tagGroupPDO& group : Pdos(owner, kind))
            for (const tagStartParam& e : group.lstEntry)
                list->append(
                    new tagXmlEntry{group.wIndex, e.wIndex, e.bySub, e.wBitSize, e.strComment, e.strText});
    for (pugi::xml_node cmd : owner.child("Mailbox").child("CoE").children("InitCmd")) {
        auto* command = new tagXmlCoeInitCmd;
        for (pugi::xml_node transition : cmd.children("Transition"))
            command->strTransition += NodeText(transition).trimmed();
        command->wIndex = quint16(Number(cmd, "Index"));
        command->bySub = quint8(Number(cmd, "SubIndex"));
        command->bComplete = Flag(cmd, "CompleteAccess") ? 1 : 0;
        command->data = QByteArray::fromHex(Text(cmd, "Data").toLatin1());
        command->strComment = Text(cmd, "Comment");
        record.arrInitCmds.append(command);
    }
}

std::unique_ptr<tagXmlDevice> CEsiDescription::XmlDevice(const pugi::xml_node& device) const {
    auto record = std::make_unique<tagXmlDevice>();
    const tagEtherCATSlaveInfo identity = Identity(device);
    FillDescribed(*record, device);
    record->dwIdent = identity.dwProductCode;
    record->dwRevision = identity.dwRevision;
    record->wProfile = identity.wDevFlags;
    record->strGroup = identity.strText2;
    return record;
}

std::unique_ptr<tagXmlModule> CEsiDescription::XmlModule(const pugi::xml_node& module) const {
    auto record = std::make_unique<tagXmlModule>();
    FillDescribed(*record, module);
    record->dwIdent = quint32(AttributeNumber(module.child("Type"), "ModuleIdent"));
    record->strClass = QString::fromUtf8(module.child("Type").attribute("ModuleClass").value());
    return record;
}

} // namespace dobrin

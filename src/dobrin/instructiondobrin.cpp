#include "dobrin/instructiondobrin.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

constexpr quint32 kMonitorTypes = 1 | 2 | 4 | 8 | 16 | 32;

quint32 Number(const pugi::xml_node& node, const char* child)
{
    return quint32(ChildNumber(node, child).value_or(0));
}

// Members of a group: element names, or the text of a "node" member (the keyed SFC palette).
QString MemberName(const pugi::xml_node& member)
{
    const QString name = NodeName(member);
    return name == QLatin1String("node") ? NodeText(member) : name;
}

} // namespace

CInstructionDobrin::CInstructionDobrin(std::shared_ptr<const pugi::xml_document> doc) : m_doc(std::move(doc)) {}

void CInstructionDobrin::Release()
{
    delete this;
}

pugi::xml_node CInstructionDobrin::Entry(const QString& nameOrPath, int nMode) const
{
    if (nameOrPath.startsWith(QLatin1Char('/'))) {
        // An entry path is root/section/NAME, the name stored in upper case.
        const QStringList steps = nameOrPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (steps.size() != 3 || (steps[1] != QLatin1String("INSTRUCTION") && steps[1] != QLatin1String("STINSTRUCTION")))
            return {};
        return FirstAtPath(*m_doc, QLatin1Char('/') + steps[0] + QLatin1Char('/') + steps[1] + QLatin1Char('/') +
                                       steps[2].toUpper());
    }
    const QString section = nMode == 1 ? QStringLiteral("STINSTRUCTION") : QStringLiteral("INSTRUCTION");
    const QByteArray name = nameOrPath.trimmed().toUpper().toUtf8();
    if (name.isEmpty())
        return {};
    return m_doc->document_element().child(section.toUtf8().constData()).child(name.constData());
}

pugi::xml_node CInstructionDobrin::OperandEntry(const QString& path) const
{
    QMutexLocker lock(&m_cacheLock);
    if (const auto found = m_operandEntries.constFind(path); found != m_operandEntries.cend())
        return *found;
    // The path names the operands (".../MOV/operand") or the entry itself (".../MOV").
    QString entryPath = path.trimmed();
    if (entryPath.section(QLatin1Char('/'), -1) == QLatin1String("operand"))
        entryPath = entryPath.section(QLatin1Char('/'), 0, -2);
    const pugi::xml_node entry = Entry(entryPath);
    if (entry)
        m_operandEntries.insert(path, entry);
    return entry;
}

bool CInstructionDobrin::Operands(const QString& path, std::vector<pugi::xml_node>& operands) const
{
    const pugi::xml_node entry = OperandEntry(path);
    if (!entry)
        return false;
    operands.clear();
    for (pugi::xml_node op : entry.children("operand"))
        operands.push_back(op);
    return true;
}

int CInstructionDobrin::GetAllILOperand(QStringList& names)
{
    const pugi::xml_node section = m_doc->document_element().child("INSTRUCTION");
    if (!section)
        return 0;
    names.clear();
    for (pugi::xml_node entry : section.children())
        if (entry.type() == pugi::node_element)
            names << NodeName(entry);
    return 1;
}

int CInstructionDobrin::GetOperandTypes(const QString& path, QList<quint32>& dataTypes, QList<quint32>& directions,
                                        QList<quint32>* optional)
{
    // An instruction without operands gives empty lists.
    std::vector<pugi::xml_node> operands;
    if (!Operands(path, operands))
        return 0;
    dataTypes.clear();
    directions.clear();
    if (optional)
        optional->clear();
    for (const pugi::xml_node& op : operands) {
        dataTypes << Number(op, "data_type");
        directions << Number(op, "io_type");
        if (optional)
            *optional << Number(op, "data_default");
    }
    return 1;
}

int CInstructionDobrin::GetOperandInputTypes(const QString& path, QList<quint32>& masks, QList<quint32>& indexMasks)
{
    std::vector<pugi::xml_node> operands;
    if (!Operands(path, operands))
        return 0;
    masks.clear();
    indexMasks.clear();
    for (const pugi::xml_node& op : operands) {
        masks << Number(op, "input_type");
        indexMasks << Number(op, "input_type_Z");
    }
    return 1;
}

int CInstructionDobrin::GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names)
{
    std::vector<pugi::xml_node> operands;
    if (!Operands(path, operands))
        return 0;
    descriptions.clear();
    names.clear();
    for (const pugi::xml_node& op : operands) {
        descriptions << NodeText(op.child("oper_desc"));
        names << NodeText(op.child("oper_name"));
    }
    return 1;
}

int CInstructionDobrin::GetOperandCount(const QString& path, int& nMin, int& nMax)
{
    std::vector<pugi::xml_node> operands;
    if (!Operands(path, operands))
        return 0;
    nMax = int(operands.size());
    nMin = 0;
    for (const pugi::xml_node& op : operands)
        nMin += Number(op, "data_default") == 0 ? 1 : 0;
    return 1;
}

int CInstructionDobrin::GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin, quint32& flags)
{
    const pugi::xml_node entry = Entry(mnemonic);
    int index = 0;
    for (pugi::xml_node op : entry.children("operand")) {
        if (index++ != nOperand)
            continue;
        nMax = int(Number(op, "nValueMax"));
        nMin = int(Number(op, "nValueMin"));
        flags = Number(op, "data_type");
        return 1;
    }
    return 0;
}

int CInstructionDobrin::GetInstructTypes(const QString& path, QStringList& types, QStringList& captions)
{
    const std::vector<pugi::xml_node> groups = SelectPath(*m_doc, path);
    if (groups.empty())
        return 0;
    types.clear();
    captions.clear();
    for (const pugi::xml_node& group : groups) {
        types << QString::fromUtf8(group.attribute("type").value());
        captions << NodeText(group.child("caption"));
    }
    return 1;
}

pugi::xml_node CInstructionDobrin::Group(const QString& path, const QString& type) const
{
    for (const pugi::xml_node& group : SelectPath(*m_doc, path))
        if (QString::fromUtf8(group.attribute("type").value()) == type.trimmed())
            return group;
    return {};
}

int CInstructionDobrin::GetInstructions(const QString& path, const QString& type, QStringList& names, int bImages,
                                        QList<int>& images, int)
{
    const pugi::xml_node group = Group(path, type);
    if (!group)
        return 0;
    names.clear();
    if (bImages)
        images.clear();
    for (pugi::xml_node member : group.children()) {
        if (member.type() != pugi::node_element || NodeName(member) == QLatin1String("caption"))
            continue;
        if (bImages)
            images << int(names.size()); // the palette's image of a member is its position
        names << MemberName(member);
    }
    return 1;
}

int CInstructionDobrin::GetGroupCaption(const QString& path, int nType, QString& caption)
{
    const pugi::xml_node group = Group(path, QString::number(nType));
    if (!group)
        return 0;
    caption = NodeText(group.child("caption"));
    return 1;
}

int CInstructionDobrin::GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info)
{
    const pugi::xml_node entry = Entry(nameOrPath);
    if (!entry)
        return 0;
    info.strName = NodeName(entry);
    info.strSpec = NodeText(entry.child("spec"));
    info.nInsType = int(Number(entry, "ins_type"));
    info.nElemType = int(Number(entry, "elem_type"));
    info.nScope = int(Number(entry, "scope"));
    info.nCode = int(Number(entry, "code"));
    info.nOperandNum = int(Number(entry, "operand_num"));
    return 1;
}

int CInstructionDobrin::GetDescription(const QString& mnemonic, QString& text, int nMode)
{
    // The description of a mnemonic is its member text in the tool box (or ST) groups.
    const char* section = nMode == 1 ? "STINSTRUCTTYPE" : "INSTRUCTTYPE";
    const QString wanted = mnemonic.trimmed();
    for (pugi::xml_node group : m_doc->document_element().child(section).children("instruct")) {
        for (pugi::xml_node member : group.children()) {
            if (member.type() == pugi::node_element && NodeName(member).compare(wanted, Qt::CaseInsensitive) == 0) {
                text = NodeText(member);
                return 1;
            }
        }
    }
    return 0;
}

int CInstructionDobrin::GetElemType(const QString& mnemonic, int& nKind, int nMode)
{
    const pugi::xml_node entry = Entry(mnemonic, nMode);
    if (!entry || !entry.child("elem_type"))
        return 0;
    nKind = int(Number(entry, "elem_type"));
    return 1;
}

quint32 CInstructionDobrin::GetRegisterTypeMask(const QString& letters)
{
    const QByteArray name = letters.trimmed().toUpper().toUtf8();
    if (name.isEmpty())
        return 0;
    const pugi::xml_node kind = m_doc->document_element().child("CASTTYPE").child(name.constData());
    quint32 mask = 0;
    for (pugi::xml_node dataType : kind.children("data_type"))
        mask |= quint32(ToNumber(NodeText(dataType)).value_or(0));
    return mask & kMonitorTypes;
}

int CInstructionDobrin::IsExtendIndex()
{
    // The models with ST groups (the large series) index D registers beyond 255.
    return m_doc->document_element().child("STINSTRUCTTYPE") ? 1 : 0;
}

int CInstructionDobrin::GetCastTypes(QList<tagCastType>& kinds)
{
    const pugi::xml_node table = m_doc->document_element().child("CASTTYPE");
    if (!table)
        return 0;
    kinds.clear();
    for (pugi::xml_node node : table.children()) {
        if (node.type() != pugi::node_element)
            continue;
        // Values are read by name: the order of a kind's children varies.
        tagCastType kind;
        kind.strName = NodeName(node);
        kind.strEn = NodeText(node.child("en"));
        if (auto type = ChildNumber(node, "type")) {
            kind.bHasType = true;
            kind.dwType = quint32(*type);
        }
        for (pugi::xml_node dataType : node.children("data_type"))
            kind.dwDataType |= quint32(ToNumber(NodeText(dataType)).value_or(0));
        kind.nDataSize = int(ChildNumber(node, "data_size").value_or(-1));
        kind.nCode = int(ChildNumber(node, "code").value_or(-1));
        kind.nCast = int(ChildNumber(node, "cast").value_or(-1));
        kind.nRwAttr = int(ChildNumber(node, "rwattr").value_or(-1));
        kinds << kind;
    }
    return 1;
}

int CInstructionDobrin::GetKindNamesByType(quint32 mask, QStringList& names)
{
    QList<tagCastType> kinds;
    if (!GetCastTypes(kinds))
        return 0;
    names.clear();
    for (const tagCastType& kind : kinds)
        if (kind.bHasType && (kind.dwType & mask))
            names << kind.strName;
    return 1;
}

} // namespace dobrin

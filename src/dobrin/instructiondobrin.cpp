/*
 * Answers instruction queries from a parsed description in two ways. Operand queries go through
 * the description's index, while groups, captions and register kinds are read from the XML tree at
 * each call. On 0 the output parameters keep the caller's values; the lists of one call run in
 * parallel, so an index means the same operand, group or member in each. The paths given to the
 * group queries are passed to SelectPath and may match several nodes.
 */
#include "dobrin/instructiondobrin.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

// The six lowest bits, 63 together; GetRegisterTypeMask drops the rest.
constexpr quint32 kMonitorTypes = 1 | 2 | 4 | 8 | 16 | 32;

// Absent reads as 0. Where that difference matters, the callers below test the child or use
// ChildNumber directly.
quint32 Number(const pugi::xml_node& node, const char* child) {
    return quint32(ChildNumber(node, child).value_or(0));
}

// Members of a group: element names, or the text of a "node" member (the keyed SFC palette).
QString MemberName(const pugi::xml_node& member) {
    const QString name = NodeName(member);
    return name == QLatin1String("node") ? NodeText(member) : name;
}

// One value of every operand into a caller's list, reusing the list's storage: the editors ask on
// every key stroke.
template <typename T, typename V>
void FillList(QList<T>& list, const std::vector<InstructionOperandValues>& operands,
              V InstructionOperandValues::*field) {
    // The list must have its final length before data() is taken, as a resize can move the
    // storage.
    if (list.size() != qsizetype(operands.size()))
        list.resize(qsizetype(operands.size()));
    T* out = list.data();
    for (const InstructionOperandValues& op : operands)
        *out++ = op.*field;
}

} // namespace

// desc must not be null, as the queries use it untested.
CInstructionDobrin::CInstructionDobrin(std::shared_ptr<const CInstructionDescription> desc)
    : m_desc(std::move(desc)) {}

// The object must have been made with new and may not be touched afterwards.
void CInstructionDobrin::Release() {
    delete this;
}

int CInstructionDobrin::GetAllILOperand(QStringList& names) {
    const pugi::xml_node section = Root().child("INSTRUCTION");
    if (!section)
        return 0;
    names.clear();
    // Names come in document order, and a name listed twice appears twice. Comments and text
    // between the elements are skipped.
    for (pugi::xml_node entry : section.children())
        if (entry.type() == pugi::node_element)
            names << NodeName(entry);
    return 1;
}

int CInstructionDobrin::GetOperandTypes(const QString& path, QList<quint32>& dataTypes,
                                        QList<quint32>& directions, QList<quint32>* optional) {
    // An instruction without operands gives empty lists.
    const InstructionEntryIndex* entry = Entry(path);
    if (!entry)
        return 0;
    FillList(dataTypes, entry->operands, &InstructionOperandValues::dataType);
    FillList(directions, entry->operands, &InstructionOperandValues::direction);
    // The third list may be left out by passing null. A 0 in it marks a required operand.
    if (optional)
        FillList(*optional, entry->operands, &InstructionOperandValues::optional);
    return 1;
}

int CInstructionDobrin::GetOperandInputTypes(const QString& path, QList<quint32>& masks,
                                             QList<quint32>& indexMasks) {
    const InstructionEntryIndex* entry = Entry(path);
    if (!entry)
        return 0;
    FillList(masks, entry->operands, &InstructionOperandValues::inputType);
    FillList(indexMasks, entry->operands, &InstructionOperandValues::indexType);
    return 1;
}

int CInstructionDobrin::GetOperandTexts(const QString& path, QStringList& descriptions, QStringList& names) {
    const InstructionEntryIndex* entry = Entry(path);
    if (!entry)
        return 0;
    FillList(descriptions, entry->operands, &InstructionOperandValues::strDescription);
    FillList(names, entry->operands, &InstructionOperandValues::strName);
    return 1;
}

// The maximum counts all operands, the minimum only those whose data_default is 0. Three operands
// with 0, 0 and 1 give nMax 3 and nMin 2.
int CInstructionDobrin::GetOperandCount(const QString& path, int& nMin, int& nMax) {
    const InstructionEntryIndex* entry = Entry(path);
    if (!entry)
        return 0;
    nMax = int(entry->operands.size());
    nMin = 0;
    for (const InstructionOperandValues& op : entry->operands)
        nMin += op.optional == 0 ? 1 : 0;
    return 1;
}

int CInstructionDobrin::GetOperandKnRange(const QString& mnemonic, int nOperand, int& nMax, int& nMin,
                                          quint32& flags) {
    const InstructionEntryIndex* entry = Entry(mnemonic);
    // nOperand counts from 0. The sign is tested before the cast to size_t, which would turn -1
    // into a huge number.
    if (!entry || nOperand < 0 || size_t(nOperand) >= entry->operands.size())
        return 0;
    const InstructionOperandValues& op = entry->operands[size_t(nOperand)];
    nMax = op.nValueMax;
    nMin = op.nValueMin;
    // The flags are the operand's data_type, the same value GetOperandTypes reports.
    flags = op.dataType;
    return 1;
}

int CInstructionDobrin::GetInstructTypes(const QString& path, QStringList& types, QStringList& captions) {
    const std::vector<pugi::xml_node> groups = SelectPath(m_desc->Document(), path);
    // No match leaves both lists as they were; a group without a type attribute still takes its
    // place, with an empty type.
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

// The first matching group wins, and a null node means none. The type is compared as text, so "01"
// does not match "1"; blanks are trimmed from the argument, not from the attribute.
pugi::xml_node CInstructionDobrin::Group(const QString& path, const QString& type) const {
    for (const pugi::xml_node& group : SelectPath(m_desc->Document(), path))
        if (QString::fromUtf8(group.attribute("type").value()) == type.trimmed())
            return group;
    return {};
}

int CInstructionDobrin::GetInstructions(const QString& path, const QString& type, QStringList& names,
                                        int bImages, QList<int>& images, int) {
    const pugi::xml_node group = Group(path, type);
    if (!group)
        return 0;
    names.clear();
    // Without bImages the caller's image list is neither cleared nor filled.
    if (bImages)
        images.clear();
    for (pugi::xml_node member : group.children()) {
        // The caption is a child of the group like its members, so it must be skipped or it would
        // appear as an instruction.
        if (member.type() != pugi::node_element || NodeName(member) == QLatin1String("caption"))
            continue;
        // Taken before the name is added, so positions start at 0: a caption followed by two
        // members gives images 0 and 1.
        if (bImages)
            images << int(names.size()); // the palette's image of a member is its position
        names << MemberName(member);
    }
    return 1;
}

int CInstructionDobrin::GetGroupCaption(const QString& path, int nType, QString& caption) {
    // The number is written in decimal without leading zeros and must equal the type attribute in
    // that form.
    const pugi::xml_node group = Group(path, QString::number(nType));
    if (!group)
        return 0;
    caption = NodeText(group.child("caption"));
    return 1;
}

// The values come from the entry's own children, with 0 for a missing number. nOperandNum is what
// operand_num states, whereas GetOperandCount counts the operand elements.
int CInstructionDobrin::GetInstructionInfo(const QString& nameOrPath, tagInstructionInfo& info) {
    const InstructionEntryIndex* found = Entry(nameOrPath);
    if (!found)
        return 0;
    const pugi::xml_node entry = found->node;
    info.strName = NodeName(entry);
    info.strSpec = NodeText(entry.child("spec"));
    info.nInsType = int(Number(entry, "ins_type"));
    info.nElemType = int(Number(entry, "elem_type"));
    info.nScope = int(Number(entry, "scope"));
    info.nCode = int(Number(entry, "code"));
    info.nOperandNum = int(Number(entry, "operand_num"));
    return 1;
}

int CInstructionDobrin::GetDescription(const QString& mnemonic, QString& text, int nMode) {
    // The description of a mnemonic is its member text in the tool box (or ST) groups.
    const char* section = nMode == 1 ? "STINSTRUCTTYPE" : "INSTRUCTTYPE";
    const QString wanted = mnemonic.trimmed();
    // Groups are searched in document order and the first member with that element name answers,
    // in any case. Only names are compared, not the text of members, and a path is not accepted.
    for (pugi::xml_node group : Root().child(section).children("instruct")) {
        for (pugi::xml_node member : group.children()) {
            if (member.type() == pugi::node_element &&
                NodeName(member).compare(wanted, Qt::CaseInsensitive) == 0) {
                text = NodeText(member);
                return 1;
            }
        }
    }
    return 0;
}

int CInstructionDobrin::GetElemType(const QString& mnemonic, int& nKind, int nMode) {
    const InstructionEntryIndex* entry = m_desc->Find(mnemonic, nMode);
    // A missing elem_type returns 0 instead of reporting kind 0, which would look like a real
    // value. nMode goes to Find here, whereas Entry looks up bare names in INSTRUCTION.
    if (!entry || !entry->node.child("elem_type"))
        return 0;
    nKind = int(Number(entry->node, "elem_type"));
    return 1;
}

quint32 CInstructionDobrin::GetRegisterTypeMask(const QString& letters) {
    // Upper case to match the element names under CASTTYPE, and UTF-8 because that is what pugixml
    // compares.
    const QByteArray name = letters.trimmed().toUpper().toUtf8();
    if (name.isEmpty())
        return 0;
    // A missing table or kind gives a null node, whose child range is empty, so the mask stays 0.
    const pugi::xml_node kind = Root().child("CASTTYPE").child(name.constData());
    quint32 mask = 0;
    // A kind can list several data_type children, and their bits are joined: 1 and 64 give 65, of
    // which the final mask keeps 1.
    for (pugi::xml_node dataType : kind.children("data_type"))
        mask |= quint32(ToNumber(NodeText(dataType)).value_or(0));
    return mask & kMonitorTypes;
}

int CInstructionDobrin::IsExtendIndex() {
    // The models with ST groups (the large series) index D registers beyond 255.
    return Root().child("STINSTRUCTTYPE") ? 1 : 0;
}

int CInstructionDobrin::GetCastTypes(QList<tagCastType>& kinds) {
    const pugi::xml_node table = Root().child("CASTTYPE");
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
        // bHasType records that the child exists, since a dwType of 0 could also be a stored
        // value.
        if (auto type = ChildNumber(node, "type")) {
            kind.bHasType = true;
            kind.dwType = quint32(*type);
        }
        for (pugi::xml_node dataType : node.children("data_type"))
            kind.dwDataType |= quint32(ToNumber(NodeText(dataType)).value_or(0));
        // From here on -1 stands for a missing child, so it stays apart from a stored 0.
        kind.nDataSize = int(ChildNumber(node, "data_size").value_or(-1));
        kind.nCode = int(ChildNumber(node, "code").value_or(-1));
        kind.nCast = int(ChildNumber(node, "cast").value_or(-1));
        kind.nRwAttr = int(ChildNumber(node, "rwattr").value_or(-1));
        kinds << kind;
    }
    return 1;
}

// Tests the mask against type, not data_type. One common bit is enough: type 6 matches mask 4.
// Mask 0 gives an empty list and still returns 1.
int CInstructionDobrin::GetKindNamesByType(quint32 mask, QStringList& names) {
    QList<tagCastType> kinds;
    // The table is read anew on each call; without one, names is left alone.
    if (!GetCastTypes(kinds))
        return 0;
    names.clear();
    for (const tagCastType& kind : kinds)
        if (kind.bHasType && (kind.dwType & mask))
            names << kind.strName;
    return 1;
}

} // namespace dobrin

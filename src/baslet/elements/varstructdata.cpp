/*
 * Holds the ordered list of structure definitions, owns them, and looks them up, edits them and
 * stores them. The name is the key: IndexOf compares without case, and the add methods refuse or
 * skip a name it finds. Members refer to other structures by type name only, so nested structures
 * are reached by another lookup each time. The search behind CheckStructLoop uses this to let
 * renames and replacements refuse a structure that would contain itself. Sizes and offsets are
 * derived from the members and are recomputed after a structure is added by AddStruct or replaced.
 */
#include "baslet/elements/varstructdata.h"

#include "baslet/core/texthelpers.h"
#include "platform/archive.h"

#include <algorithm>

namespace {

// Deeper nesting than this only comes from a structure that contains itself.
constexpr int kMaxNesting = 32;
constexpr quint32 kMaxStructs = 65535;

// Either sign is enough: the kind flag or the name prefix.
bool IsFbStruct(const CVarItem& s) {
    return (s.m_dwKind & kVarKindFbInstance) || s.m_strName.startsWith(u"FB_", Qt::CaseInsensitive);
}

// Looks through an array to its elements, so that an array of a structure counts as containing it.
int ElemTypeOf(const CVarItem& item) {
    return item.IsArray() ? item.m_nElemType : item.m_nDataType;
}

} // namespace

// An index out of range gives null, including the -1 of IndexOf, which FindStructByName passes
// straight in. The table keeps ownership of the result.
CVarItem* CVarStructData::GetAt(int index) const {
    return (index >= 0 && index < GetCount()) ? m_structs[index].get() : nullptr;
}

int CVarStructData::IndexOf(const QString& name) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_structs[i]->m_strName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

CVarItem* CVarStructData::FindStructByName(const QString& name) const {
    return GetAt(IndexOf(name.trimmed()));
}

void CVarStructData::DeleteFbStruct(quint32 kind) {
    // Compares the whole set of flags: with kind 0 only structures without any flag stay.
    std::erase_if(m_structs, [kind](const auto& s) { return s->m_dwKind != kind; });
}

bool CVarStructData::AddFbStruct(const CVarItem& structure) {
    if (IndexOf(structure.m_strName) >= 0)
        return false;
    std::unique_ptr<CVarItem> copy = structure.Copy(1);
    copy->m_nDataType = VAR_TYPE_STRUCT;
    // A definition's type name must be its own name, because UpdateInitValue recognises a
    // definition by looking up its type name and finding itself.
    copy->m_strTypeName = copy->m_strName;
    copy->m_dwKind |= kVarKindFbInstance;
    m_structs.push_back(std::move(copy));
    return true;
}

bool CVarStructData::AddStructDef(std::unique_ptr<CVarItem> structure) {
    if (IndexOf(structure->m_strName) >= 0)
        return false;
    m_structs.push_back(std::move(structure));
    return true;
}

void CVarStructData::AddSysStruct(const CVarStructData& sysStructs) {
    for (const auto& s : sysStructs.m_structs)
        if (!s->m_bHidden && IndexOf(s->m_strName) < 0)
            m_structs.push_back(s->Copy(1));
}

// The order of the table does not matter: each size is worked out from the nested definitions'
// members, not from their stored sizes.
void CVarStructData::UpdateAllStructSize() {
    for (auto& s : m_structs)
        s->UpdateDefinitionSize(this);
}

bool CVarStructData::Contains(const CVarItem* structure, const QString& name, int depth) const {
    // Nesting this deep is reported as containing the name, so that callers refuse it instead of
    // recursing on.
    if (depth > kMaxNesting)
        return true;
    for (int i = 0; i < structure->GetMemberCount(); ++i) {
        const CVarItem* member = structure->GetMember(i);
        if (ElemTypeOf(*member) != VAR_TYPE_STRUCT)
            continue;
        // Compared before the lookup, so a type name with no entry in the table is found too.
        if (member->m_strTypeName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        const CVarItem* inner = FindStructByName(member->m_strTypeName);
        if (inner && inner != structure && Contains(inner, name, depth + 1))
            return true;
    }
    return false;
}

bool CVarStructData::CheckStructLoop(const CVarItem* structure, const QString& name) const {
    return structure && Contains(structure, name.trimmed(), 0);
}

// With base "Struct" and "Struct_01" in use the result is "Struct_02". Two digits are a minimum
// width, so "Struct_100" follows "Struct_99".
QString CVarStructData::GetNextStructName(const QString& base, int flag) const {
    if (!flag && IndexOf(base) < 0)
        return base;
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1_%2").arg(base).arg(n, 2, 10, QChar(u'0'));
        if (IndexOf(name) < 0)
            return name;
    }
}

CVarItem* CVarStructData::AddStruct() {
    auto structure = std::make_unique<CVarItem>();
    structure->m_strName = GetNextStructName(QStringLiteral("Struct"));
    structure->m_nDataType = VAR_TYPE_STRUCT;
    structure->m_strTypeName = structure->m_strName;
    structure->m_bNew = 1;
    // A definition without members has size 0, which counts as unknown, so a new one starts with a
    // member.
    structure->AddStructMember();
    m_structs.push_back(std::move(structure));
    UpdateAllStructSize();
    // The pointer stays valid while the list grows, since the list moves only the owning pointers;
    // it ends when the entry is deleted or replaced.
    return m_structs.back().get();
}

bool CVarStructData::DeleteStruct(const QString& name) {
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    m_structs.erase(m_structs.begin() + index);
    return true;
}

bool CVarStructData::RenameStruct(const QString& oldName, const QString& newName, int renameMembers) {
    const QString target = newName.trimmed();
    CVarItem* structure = FindStructByName(oldName);
    // An FB or FC instance structure carries its unit's name, prefix and all.
    const bool instance = structure && (structure->m_dwKind & kVarKindFbInstance) != 0;
    if (!structure || !(instance ? g_fIsValidSBRName(target) != 0 : CVarItem::IsValidName(target)))
        return false;
    const CVarItem* holder = FindStructByName(target);
    // The holder may be the structure itself, so a name can change just its case. The loop check
    // covers a structure that has a member of type B and would itself be renamed to B.
    if ((holder && holder != structure) || CheckStructLoop(structure, target))
        return false;
    if (renameMembers) {
        for (auto& s : m_structs) {
            // Structures with any kind flag keep their member types; only plain user structures
            // follow the rename.
            if (s.get() == structure || s->m_dwKind != 0)
                continue;
            for (int i = 0; i < s->GetMemberCount(); ++i) {
                CVarItem* member = s->GetMember(i);
                if (ElemTypeOf(*member) == VAR_TYPE_STRUCT &&
                    member->m_strTypeName.compare(oldName, Qt::CaseInsensitive) == 0)
                    member->m_strTypeName = target;
            }
        }
    }
    structure->m_strName = target;
    structure->m_strTypeName = target;
    return true;
}

// Checks every member's type before anything changes, so a refusal leaves the old definition as it
// was.
bool CVarStructData::ModifyStruct(const QString& name, const CVarItem& def) {
    const int index = IndexOf(name);
    if (index < 0 || def.GetMemberCount() == 0)
        return false;
    for (int i = 0; i < def.GetMemberCount(); ++i) {
        const CVarItem* member = def.GetMember(i);
        if (ElemTypeOf(*member) != VAR_TYPE_STRUCT)
            continue;
        const CVarItem* inner = FindStructByName(member->m_strTypeName);
        // When A is replaced, a member of type A is refused, and so is one of type B if B contains
        // A.
        if (!inner || inner == m_structs[index].get() || CheckStructLoop(inner, name))
            return false;
    }
    // The copy is complete before the old entry is released below, so def may be that entry. The
    // table's spelling of the name is kept, not the one in def.
    std::unique_ptr<CVarItem> copy = def.Copy(1);
    copy->m_strName = m_structs[index]->m_strName;
    copy->m_nDataType = VAR_TYPE_STRUCT;
    copy->m_strTypeName = copy->m_strName;
    m_structs[index] = std::move(copy);
    m_structs[index]->UpdateDefinitionSize(this);
    return true;
}

void CVarStructData::GetSupportDataType(QString& result, const QString& excluded, int noArray,
                                        int allow) const {
    result = noArray ? QString() : QStringLiteral("ARRAY|");
    result += QStringLiteral("BOOL|INT|DINT|REAL|STRING");
    if (!noArray && (excluded.isEmpty() || allow))
        result += QStringLiteral("|POINTER");
    QStringList names;
    for (const auto& s : m_structs) {
        if (IsFbStruct(*s) || ((s->m_dwKind & kVarKindSystem) && !allow))
            continue;
        if (!excluded.isEmpty() &&
            (s->m_strName.compare(excluded, Qt::CaseInsensitive) == 0 || CheckStructLoop(s.get(), excluded)))
            continue;
        names << s->m_strName;
    }
    // Only the structure names are sorted; the built-in types keep their fixed order in front.
    names.sort(Qt::CaseInsensitive);
    for (const QString& name : names)
        result += u'|' + name;
}

void CVarStructData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_structs.size()));
        for (auto& s : m_structs)
            s->Serialize(ar);
        return;
    }
    const quint32 count = ar.ReadCount();
    if (count > kMaxStructs)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    // Reads into a separate list and swaps at the end, so an exception halfway leaves the current
    // table untouched.
    std::vector<std::unique_ptr<CVarItem>> loaded;
    for (quint32 i = 0; i < count; ++i) {
        auto s = std::make_unique<CVarItem>();
        s->Serialize(ar);
        loaded.push_back(std::move(s));
    }
    m_structs.swap(loaded);
}

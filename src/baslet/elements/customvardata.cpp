/*
 * Holds the variables of one set in order, owns them, and finds them by name, path, step or
 * position. Names are compared without regard to case, and a path is split here only as far as its
 * first part, the rest being left to the variable itself. Loading builds everything aside and
 * swaps it in at the end, so a failed read leaves the set as it was. Methods that insert, remove,
 * reorder or retype variables also empty m_strCache. Pointers handed out belong to the set and end
 * with their variable.
 */
#include "baslet/elements/customvardata.h"

#include "baslet/core/comparealign.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varstructdata.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"
#include "platform/fileutil.h"

#include <algorithm>

namespace {

// Marks the file as a variable set; the number after it is the form's version.
constexpr QStringView kFileMarker = u"LadrionVarData";
// Loading accepts versions from 1 up to this number, so after a raise Serialize must still read
// the older forms.
constexpr qint32 kFileVersion = 1;
constexpr quint32 kMaxVars = 0x100000;

} // namespace

int CCustomVarData::OpenFile(const QString& path) {
    try {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        CCustomVarData loaded;
        loaded.Serialize(ar);
        m_strTableName = loaded.m_strTableName;
        m_vars.swap(loaded.m_vars);
        // Serialize leaves the cache alone, so it is emptied here once the new variables are in.
        m_strCache.clear();
        return 1;
    } catch (const CException&) {
        return 0;
    }
}

int CCustomVarData::SaveFile(const QString& path) const {
    try {
        // The whole set is written to memory first, so an exception while storing comes before the
        // file on disk is touched.
        CMemFile buffer;
        {
            CArchive ar(&buffer, CArchive::store);
            const_cast<CCustomVarData*>(this)->Serialize(ar);
        }
        return platform::SaveFileAtomic(path, buffer.Data()) ? 1 : 0;
    } catch (const CException&) {
        return 0;
    }
}

void CCustomVarData::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kFileMarker.toString() << kFileVersion << m_strTableName;
        ar.WriteCount(quint32(m_vars.size()));
        for (const auto& var : m_vars)
            var->Serialize(ar);
        return;
    }
    QString marker;
    qint32 version = 0;
    ar >> marker >> version;
    // Checked before anything else is read, so that a foreign file is refused before its bytes are
    // taken for a name and a count.
    if (marker != kFileMarker || version < 1 || version > kFileVersion)
        throw CArchiveException(CArchiveException::invalidFile, ar.m_strFileName);
    QString tableName;
    ar >> tableName;
    const quint32 count = ar.ReadCount();
    if (count > kMaxVars)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    std::vector<std::unique_ptr<CVarItem>> vars;
    for (quint32 i = 0; i < count; ++i) {
        auto var = std::make_unique<CVarItem>();
        var->Serialize(ar);
        vars.push_back(std::move(var));
    }
    // Reached only when every variable was read; a throw above leaves the name and the variables
    // unchanged.
    m_strTableName = tableName;
    m_vars.swap(vars);
}

void CCustomVarData::Release() {
    m_vars.clear();
    m_strCache.clear();
}

CVarItem* CCustomVarData::GetAt(int index) const {
    return (index >= 0 && index < GetCount()) ? m_vars[index].get() : nullptr;
}

int CCustomVarData::IndexOf(const CVarItem* var) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_vars[i].get() == var)
            return i;
    return -1;
}

CVarItem* CCustomVarData::InsertVar(std::unique_ptr<CVarItem> var, int index) {
    // Any index outside the set means the end: with 3 variables, -1 and 4 both become 3.
    if (index < 0 || index > GetCount())
        index = GetCount();
    // Taken before the move empties var. The pointer stays valid when the vector grows, because
    // only the owning pointers move, not the variables.
    CVarItem* inserted = var.get();
    m_vars.insert(m_vars.begin() + index, std::move(var));
    m_strCache.clear();
    return inserted;
}

CVarItem* CCustomVarData::AddVar(const QString& name, int index) {
    auto var = std::make_unique<CVarItem>();
    var->m_strName = name;
    var->m_bNew = 1;
    return InsertVar(std::move(var), index);
}

CVarItem* CCustomVarData::AddFbVar(const QString& name, const QString& fbType,
                                   std::unique_ptr<CCustomVarData> unitSet, int index) {
    auto var = std::make_unique<CVarItem>();
    var->m_strName = name;
    var->m_nDataType = VAR_TYPE_STRUCT;
    var->m_nElemType = VAR_TYPE_STRUCT;
    var->m_strTypeName = fbType;
    var->m_dwKind = kVarKindFbInstance;
    var->m_bNew = 1;
    if (unitSet) {
        for (auto& member : unitSet->m_vars)
            var->InsertMember(-1, std::move(member));
        // The loop has moved the variables out and left null pointers behind; they are removed
        // here. A null unitSet gives an instance without members.
        unitSet->m_vars.clear();
    }
    return InsertVar(std::move(var), index);
}

// The copies are appended in order. The instance name, cache and changed flag are not carried over
// and start at their defaults.
std::unique_ptr<CCustomVarData> CCustomVarData::Copy(int withAddress) const {
    auto copy = std::make_unique<CCustomVarData>();
    copy->m_strTableName = m_strTableName;
    for (const auto& var : m_vars)
        copy->InsertVar(var->Copy(withAddress));
    return copy;
}

void CCustomVarData::DeleteVar(int index) {
    if (index < 0 || index >= GetCount())
        return;
    m_vars.erase(m_vars.begin() + index);
    m_strCache.clear();
}

// Both ends of the range belong to it: with start 10 and end 20, steps 10 and 20 match and 21 does
// not. A negative start excludes the instance.
CVarItem* CCustomVarData::FindVarByStep(int step) const {
    for (const auto& var : m_vars) {
        if ((var->m_dwKind & kVarKindFbInstance) && var->m_nStepStart >= 0 && var->m_nStepStart <= step &&
            step <= var->m_nStepEnd)
            return var.get();
    }
    return nullptr;
}

CVarItem* CCustomVarData::FindVarByName(const QString& name) const {
    const QString key = name.trimmed();
    for (const auto& var : m_vars)
        if (var->m_strName.compare(key, Qt::CaseInsensitive) == 0)
            return var.get();
    return nullptr;
}

CVarItem* CCustomVarData::FindVar(const QString& path) const {
    const QString text = path.trimmed();
    // The first part ends at the earlier of "." and "[": in "a.b[2]" they stand at 1 and 3, so "a"
    // is looked up and FindSub gets the whole path. With neither, the whole text is the name.
    const qsizetype end = std::min(text.indexOf(u'.') < 0 ? text.size() : text.indexOf(u'.'),
                                   text.indexOf(u'[') < 0 ? text.size() : text.indexOf(u'['));
    const CVarItem* var = FindVarByName(text.left(end));
    return var ? var->FindSub(text) : nullptr;
}

void CCustomVarData::GetIoTypeNum(int& nonTemp, int& temp) const {
    nonTemp = temp = 0;
    for (const auto& var : m_vars)
        (var->m_nIoType == PARAM_IO_TEMP ? temp : nonTemp)++;
}

QString CCustomVarData::GetNextVarName(const QString& base) const {
    // Takes the lowest free number: with "Var_1" and "Var_3" present, the base "Var" gives
    // "Var_2". "VAR_1" would block 1 too.
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1_%2").arg(base).arg(n);
        if (!FindVarByName(name))
            return name;
    }
}

void CCustomVarData::ReArrangeIoType() {
    // Class order IN, OUT, IN_OUT, TEMP is the numeric order of the IO classes.
    std::stable_sort(m_vars.begin(), m_vars.end(),
                     [](const auto& a, const auto& b) { return a->m_nIoType < b->m_nIoType; });
    m_strCache.clear();
}

bool CCustomVarData::ResetNewFlag() {
    bool marked = false;
    for (auto& var : m_vars) {
        marked = marked || var->m_bNew;
        // Runs for every variable, also after a set flag was found, so that none stays marked.
        var->m_bNew = 0;
    }
    return marked;
}

int CCustomVarData::CheckIsCustomVar(const QString& name, const CCustomVarData* verifier,
                                     const CCustomVarData* unit) {
    // The unit is asked first, so a name known to both sets gives 1.
    if (unit && unit->FindVar(name))
        return 1;
    if (verifier && verifier->FindVar(name))
        return 2;
    return 0;
}

bool CCustomVarData::GetOrSetVarComment(const QString& path, QString& comment, CVarItem** found, int set) {
    if (CSymbolNameParser(path).IsConstant())
        return false;
    CVarItem* item = FindVar(path);
    if (!item)
        return false;
    // Written only on success; after a false result the caller's pointer has its old value.
    if (found)
        *found = item;
    if (set) {
        item->SetRemark(comment);
        m_strCache.clear();
    } else {
        comment = item->GetRemark();
    }
    return true;
}

int CCustomVarData::ChangeVarStruct(const QString& oldType, const QString& newType) {
    int changed = 0;
    for (auto& var : m_vars) {
        // An array is judged by its element type, so arrays of the structure are renamed as well.
        const int elemType = var->IsArray() ? var->m_nElemType : var->m_nDataType;
        if (elemType == VAR_TYPE_STRUCT && var->m_strTypeName.compare(oldType, Qt::CaseInsensitive) == 0) {
            var->m_strTypeName = newType;
            changed = 1;
        }
    }
    if (changed)
        m_strCache.clear();
    return changed;
}

bool CCustomVarData::DeleteNoUseVar(const CCustomVarData& allSet) {
    // An empty allSet therefore deletes every variable. Pointers to the deleted ones must not be
    // used afterwards.
    const auto removed =
        std::erase_if(m_vars, [&](const auto& var) { return !allSet.FindVarByName(var->m_strName); });
    if (removed)
        m_strCache.clear();
    return removed > 0;
}

bool CCustomVarData::UpdateMemberInitValue(const CVarStructData* structs) {
    bool ok = true;
    for (auto& var : m_vars)
        ok = var->UpdateInitValue(structs) && ok;
    return ok;
}

bool CCustomVarData::UpdateLvtAddr(const CVarItem& instance) {
    bool ok = true;
    for (auto& var : m_vars) {
        const CVarItem* member = instance.FindMemberByName(var->m_strName);
        ok = ok && member;
        // A variable without a namesake loses its old address instead of keeping a stale one, and
        // the loop goes on with the rest.
        var->UpdateAddrNew(member ? member->m_dwAddr : kNoElemAddress);
    }
    return ok;
}

bool CCustomVarData::UpdateVarAddr(QString& failed, const CCustomVarData& compileSet,
                                   const CVarStructData* structs) {
    failed.clear();
    for (auto& var : m_vars) {
        // Done for every variable, also for those that fail the check below; the result is not
        // used here.
        var->UpdateInitValue(structs);
        const CVarItem* compiled = compileSet.FindVarByName(var->m_strName);
        if (!compiled ||
            compiled->GetDataTypeName().compare(var->GetDataTypeName(), Qt::CaseInsensitive) != 0) {
            // Only the first failure is named, but each failing variable loses its address.
            if (failed.isEmpty())
                failed = var->m_strName;
            var->UpdateAddrNew(kNoElemAddress);
            continue;
        }
        var->UpdateAddrNew(compiled->m_dwAddr);
    }
    return failed.isEmpty();
}

void CCustomVarData::SetLvtDataByStruct(const CVarItem& structure) {
    // The old variables are destroyed before the structure is read, so the structure must not be
    // one of this set's own variables.
    m_vars.clear();
    for (int i = 0; i < structure.GetMemberCount(); ++i)
        m_vars.push_back(structure.GetMember(i)->Copy(1));
    m_strCache.clear();
}

namespace {
// One rule for the whole-set comparison and the row marks: a set reported changed shows the changed row.
bool SameVar(const CVarItem& a, const CVarItem& b) {
    return a.CompareStructData(b) && a.m_nIoType == b.m_nIoType && a.m_bRetain == b.m_bRetain &&
           a.m_bAttribute == b.m_bAttribute;
}
} // namespace

int CCustomVarData::CompareData(const CCustomVarData& other) const {
    if (GetCount() != other.GetCount())
        return 0;
    // Variables are paired by position, not by name; UpdateCompareData is the one that aligns by
    // name.
    for (int i = 0; i < GetCount(); ++i)
        if (!SameVar(*m_vars[i], *other.m_vars[i]))
            return 0;
    return 1;
}

// Both sets are changed, and placeholders shift the positions, so indexes and counts taken before
// the call may no longer hold.
void CCustomVarData::UpdateCompareData(CCustomVarData& other) {
    AlignForCompare(
        m_vars, other.m_vars, [](const CVarItem& var) { return var.m_strName; }, SameVar,
        [](CVarItem& var, quint8 mark) { var.m_cCompareMark = mark; });
}

/*
 * Compares two projects and returns a flat list that gives each item a status. BuildCompareList
 * pairs the open project's files with those of the other, adds the files left over there, then
 * appends global variables, structures, FB variable data and system block sections. File pairs go
 * through CompareFiles, which loads both sides into the data class of their type. An entry's
 * number is its position in the list, and FindCompareItem relies on that to get from a packed
 * value back to the entry. Entries point at the projects' own file records, so a list is usable
 * only while those stay in place.
 */
#include "ladrion/workspace/comparelist.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dbdata.h"
#include "baslet/core/ildata.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemmemorydata.h"
#include "baslet/elements/elemmondata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varitem.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "baslet/sysblock/sysblockdata.h"

#include <algorithm>
#include <memory>

namespace {

using namespace cmp;

// A file type missing here gets no entry from the open project. Each type listed needs its own
// case in CompareFiles, whose default would report the pair as SAME.
constexpr std::uint32_t kOwnTypes[] = {FILE_TYPE_IL,        FILE_TYPE_LD,      FILE_TYPE_SFC,
                                       FILE_TYPE_DB,        FILE_TYPE_MONITOR, FILE_TYPE_ELEM_MEMORY,
                                       FILE_TYPE_USER_VARS, FILE_TYPE_ST};
// Data block files are taken from the open project only.
constexpr std::uint32_t kOtherTypes[] = {FILE_TYPE_IL,      FILE_TYPE_LD,          FILE_TYPE_SFC,
                                         FILE_TYPE_MONITOR, FILE_TYPE_ELEM_MEMORY, FILE_TYPE_USER_VARS,
                                         FILE_TYPE_ST};

template <std::size_t N> bool IsListed(const std::uint32_t (&types)[N], std::uint32_t type) {
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

bool IsTaken(const tagFileProp& entry) {
    // Library files and files marked as removed are left out on both sides.
    return entry.dwLibrary == 0 && !entry.bRemoved;
}

// The CompareData methods return non-zero for equal, the reverse of a strcmp-style result.
int StatusOfEqual(int equal) {
    return equal ? SAME : DIFFERENT;
}

// Both files loaded into fresh data objects of one kind and compared; a file that cannot be loaded
// makes the pair different.
template <class Data, class Compare>
int LoadAndCompare(const tagFileProp& own, const tagFileProp& other, Compare compare) {
    auto a = std::make_unique<Data>();
    auto b = std::make_unique<Data>();
    if (!a->OpenFile(own.strPath, 0) || !b->OpenFile(other.strPath, 0))
        return DIFFERENT;
    return StatusOfEqual(compare(*a, *b));
}

int CompareVarFiles(const QString& own, const QString& other) {
    CCustomVarData a;
    CCustomVarData b;
    a.OpenFile(own); // a missing table compares as an empty one
    b.OpenFile(other);
    return StatusOfEqual(a.CompareData(b));
}

bool IsProtected(const tagFileProp* entry) {
    return entry && entry->dwProtect != FILE_PROTECT_NONE;
}

} // namespace

int CompareFiles(const tagFileProp* own, const tagFileProp* other) {
    // A missing side decides the status before anything is loaded; with both null the answer is
    // OWN_ONLY.
    if (!other)
        return OWN_ONLY;
    if (!own)
        return OTHER_ONLY;
    // Each case below loads both files into one class, which needs them to be of the same type.
    if (own->dwType != other->dwType)
        return DIFFERENT;
    switch (own->dwType) {
    case FILE_TYPE_IL:
    case FILE_TYPE_ST:
        return LoadAndCompare<CILData>(*own, *other, [](CILData& a, CILData& b) { return a.CompareData(b); });
    case FILE_TYPE_LD:
        return LoadAndCompare<CLDData>(*own, *other,
                                       [](CLDData& a, CLDData& b) { return a.CompareData(b, 1); });
    case FILE_TYPE_SFC:
        return LoadAndCompare<CSFCData>(*own, *other,
                                        [](CSFCData& a, CSFCData& b) { return a.CompareData(b); });
    case FILE_TYPE_DB:
        return LoadAndCompare<CDBData>(*own, *other, [](CDBData& a, CDBData& b) { return a.CompareData(b); });
    case FILE_TYPE_MONITOR:
        return LoadAndCompare<CElemMonData>(
            *own, *other, [](CElemMonData& a, CElemMonData& b) { return a.CompareData(b); });
    case FILE_TYPE_ELEM_MEMORY:
        return LoadAndCompare<CElemMemoryData>(
            *own, *other, [](CElemMemoryData& a, CElemMemoryData& b) { return a.CompareData(b); });
    case FILE_TYPE_USER_VARS:
        return CompareVarFiles(own->strPath, other->strPath);
    default:
        return SAME;
    }
}

int CompareFbVarData(CDataManageCenter* own, CDataManageCenter* other) {
    // Without both hubs there are no two file names to compare.
    if (!own || !other)
        return DIFFERENT;
    return CompareVarFiles(own->GetFbVarFileName(), other->GetFbVarFileName());
}

CompareList BuildCompareList(const CompareSide& own, const CompareSide& other,
                             const std::function<bool(std::uint32_t)>& unlocked) {
    CompareList list;
    if (!own.centre || !other.centre)
        return list;
    int n = 0;
    const auto add = [&](const tagFileProp* ownFile, const tagFileProp* otherFile, int group, int kind,
                         int status, const QString& name = {}) {
        tagCmpFileProp item;
        item.pOwnFile = ownFile;
        item.pOtherFile = otherFile;
        // The low bits hold the running number, the bits from kGroupShift up the group. As n grows
        // by one with each push_back, the third item has number 2 and sits at list[2]; sorting,
        // inserting or removing entries afterwards would break that link.
        item.nIndex = int((std::uint32_t(n++) & kNumberMask) + (std::uint32_t(group) << kGroupShift));
        item.nKind = kind;
        item.nStatus = status;
        item.strName = name;
        list.push_back(item);
    };
    // Protection matters only for a pair: a protected file found on one side alone still gets
    // OWN_ONLY. The unlock is asked for by the open project's file id, and an empty callback
    // counts as locked.
    const auto fileStatus = [&](const tagFileProp* ownFile, const tagFileProp* otherFile) {
        if (ownFile && otherFile && (IsProtected(ownFile) || IsProtected(otherFile)) &&
            !(unlocked && unlocked(ownFile->dwFileId)))
            return int(NOT_COMPARED);
        return CompareFiles(ownFile, otherFile);
    };

    // Units and tables of the open project, each with its match in the compared one.
    std::vector<const tagFileProp*> matched;
    for (const tagFileProp& entry : own.centre->GetFileList()) {
        if (!IsTaken(entry) || !IsListed(kOwnTypes, entry.dwType))
            continue;
        const tagFileProp* match = other.centre->FindMatchingFile(entry);
        // A match marked as removed counts as absent, so the open project's file becomes OWN_ONLY.
        if (match && match->bRemoved)
            match = nullptr;
        if (match)
            matched.push_back(match);
        add(&entry, match, int(entry.dwCategory), KIND_FILE, fileStatus(&entry, match));
    }
    // Adds the files that no file of the open project was paired with. The test compares
    // addresses, so it depends on FindMatchingFile returning pointers into this same list.
    for (const tagFileProp& entry : other.centre->GetFileList()) {
        if (!IsTaken(entry) || !IsListed(kOtherTypes, entry.dwType) ||
            std::find(matched.begin(), matched.end(), &entry) != matched.end())
            continue;
        add(nullptr, &entry, int(entry.dwCategory), KIND_FILE, OTHER_ONLY);
    }

    CGVTList* ownGlobals = own.hub ? own.hub->GetGVTList() : nullptr;
    CGVTList* otherGlobals = other.hub ? other.hub->GetGVTList() : nullptr;
    // When both lists are missing the two null pointers are equal and the status is SAME; when
    // just one is missing it is DIFFERENT. The system block below follows the same rule.
    add(nullptr, nullptr, kOtherGroup, KIND_GLOBAL_VARS,
        ownGlobals && otherGlobals ? StatusOfEqual(ownGlobals->CompareData(*otherGlobals))
                                   : StatusOfEqual(ownGlobals == otherGlobals));

    // The open project alone decides: if it does not support custom variables, the other project's
    // structures and FB variable data are not listed either.
    if (own.hub && own.hub->IsSupportCustomVar() != 0) {
        const CVarStructData* ownStructs = own.hub->GetStructData();
        const CVarStructData* otherStructs = other.hub ? other.hub->GetStructData() : nullptr;
        QStringList names;
        for (int i = 0; ownStructs && i < ownStructs->GetCount(); ++i) {
            const CVarItem* structure = ownStructs->GetAt(i);
            if (structure->m_dwKind != 0)
                continue;
            const CVarItem* match =
                otherStructs ? otherStructs->FindStructByName(structure->m_strName) : nullptr;
            int status = OWN_ONLY;
            // An entry of the same name but of another kind is no match, so the structure stays
            // OWN_ONLY.
            if (match && match->m_dwKind == 0) {
                status = StatusOfEqual(structure->CompareStructData(*match));
                names.append(match->m_strName);
            }
            add(nullptr, nullptr, kOtherGroup, KIND_STRUCTURE, status, structure->m_strName);
        }
        // With structures A and B here and B and C in the other project, the loop above gives A as
        // OWN_ONLY and B compared, and this one adds C as OTHER_ONLY.
        for (int i = 0; otherStructs && i < otherStructs->GetCount(); ++i) {
            const CVarItem* structure = otherStructs->GetAt(i);
            if (structure->m_dwKind == 0 && !names.contains(structure->m_strName))
                add(nullptr, nullptr, kOtherGroup, KIND_STRUCTURE, OTHER_ONLY, structure->m_strName);
        }
        add(nullptr, nullptr, kOtherGroup, KIND_FB_VARS, CompareFbVarData(own.hub, other.hub));
    }

    const CSysBlockData* ownBlock = own.hub ? own.hub->GetSysBlock() : nullptr;
    const CSysBlockData* otherBlock = other.hub ? other.hub->GetSysBlock() : nullptr;
    // Sections count from 1, so their kinds start at KIND_SYS_BLOCK + 1. Each section gets its
    // entry even when it is equal.
    for (int section = 1; section <= kSysBlockSections; ++section) {
        const int status = ownBlock && otherBlock ? StatusOfEqual(ownBlock->CompareData(*otherBlock, section))
                                                  : StatusOfEqual(ownBlock == otherBlock);
        add(nullptr, nullptr, kOtherGroup, KIND_SYS_BLOCK + section, status);
    }
    return list;
}

const tagCmpFileProp* FindCompareItem(const CompareList& list, qint32 value) {
    const int number = cmp::NumberOf(value);
    if (number < 0 || number >= int(list.size()))
        return nullptr;
    const tagCmpFileProp& item = list[std::size_t(number)];
    // The number finds the place, then the whole index has to agree: number 3 with a group other
    // than that of list[3] yields null. Bits outside kIndexMask are ignored. The pointer leads
    // into the list and is good only as long as the list is unchanged.
    return std::uint32_t(item.nIndex) == (std::uint32_t(value) & cmp::kIndexMask) ? &item : nullptr;
}

#pragma once
// The records of a project compare: one per unit, table, structure and system block section of the open
// project and of the compared one, with the result of comparing them as stored in their files. Pure data:
// the trees and the detail view only read it.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class CDataManageCenter;
class CProjCenter;
struct tagFileProp;

namespace cmp {

// Status of a record (the top nibble of a tree node's value).
enum Status : int {
    SAME = 0,
    DIFFERENT = 1,
    OWN_ONLY = 2,   // only in the open project
    OTHER_ONLY = 3, // only in the compared project
    // A protected unit that was not unlocked since the project was opened: not compared, so the compare
    // says nothing about protected content.
    NOT_COMPARED = 4,
};

// Kind of a record.
enum Kind : int {
    KIND_FILE = 0,
    KIND_GLOBAL_VARS = 1,
    KIND_STRUCTURE = 2,
    KIND_FB_VARS = 3,
    KIND_SYS_BLOCK = 1000, // + section 1 to 16
};
inline constexpr int kSysBlockSections = 16;

// The group nibble of non-program items.
inline constexpr int kOtherGroup = 3;
inline constexpr std::uint32_t kGroupShift = 24;
inline constexpr std::uint32_t kNumberMask = 0x00FFFFFF;
inline constexpr std::uint32_t kStatusShift = 28;
inline constexpr std::uint32_t kIndexMask = 0x0FFFFFFF;

// A tree node's value for a record; the top nibble is the status.
inline constexpr qint32 NodeValue(int status, int index) {
    return qint32((std::uint32_t(status) << kStatusShift) + (std::uint32_t(index) & kIndexMask));
}
inline constexpr int StatusOf(qint32 value) {
    return int(std::uint32_t(value) >> kStatusShift);
}
inline constexpr int GroupOf(qint32 value) {
    return int((std::uint32_t(value) >> kGroupShift) & 0xF);
}
inline constexpr int NumberOf(qint32 value) {
    return int(std::uint32_t(value) & kNumberMask);
}
// Navigation stops on a node whose record differs.
inline constexpr bool IsDifference(qint32 value) {
    const int status = StatusOf(value);
    return status >= DIFFERENT && status <= OTHER_ONLY;
}

} // namespace cmp

// One compared item. The file pointers point into the two projects' file lists and live as long as
// their project centres.
struct tagCmpFileProp {
    const tagFileProp* pOwnFile = nullptr;   // the open project's
    const tagFileProp* pOtherFile = nullptr; // the compared project's
    int nStatus = cmp::SAME;
    int nIndex = 0; // running number in bits 0-23, group nibble in bits 24-27
    int nKind = cmp::KIND_FILE;
    QString strName; // the structure's name for kind 2

    int Number() const { return cmp::NumberOf(nIndex); }
    qint32 NodeValue() const { return cmp::NodeValue(nStatus, nIndex); }
};

using CompareList = std::vector<tagCmpFileProp>;

// One side of the compare: its project centre and data hub.
struct CompareSide {
    const CProjCenter* centre = nullptr;
    CDataManageCenter* hub = nullptr;
};

// Builds the list of the two projects once. unlocked answers whether a protected unit of the open
// project was unlocked since it was opened (null: none was).
CompareList BuildCompareList(const CompareSide& own, const CompareSide& other,
                             const std::function<bool(std::uint32_t fileId)>& unlocked = {});

// The status of two files of one record: each loaded from its path and compared by its type; a file
// that cannot be loaded makes them different.
int CompareFiles(const tagFileProp* own, const tagFileProp* other);
// 1 when the FB variable data files of the two hubs differ.
int CompareFbVarData(CDataManageCenter* own, CDataManageCenter* other);

// The record whose running number the node value carries; null when there is none.
const tagCmpFileProp* FindCompareItem(const CompareList& list, qint32 value);

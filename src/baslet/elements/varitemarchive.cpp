// The archive form of a variable with its members.
#include "baslet/elements/varitem.h"

#include "platform/archive.h"

namespace {

// The top variable is at depth 0, so records at depths 0 to 32 load and one at depth 33 is
// refused.
constexpr int kMaxNesting = 32;
// An array of the largest count is the widest level of members there is.
constexpr quint32 kMaxMembers = kMaxArrayCount;

// Any nonzero flag is written as true and comes back as exactly 1, so a flag held as 2 does not
// survive a round trip as 2.
void SerializeFlag(CArchive& ar, int& flag) {
    if (ar.IsStoring())
        ar.WriteBOOL(flag != 0);
    else
        flag = ar.ReadBOOL() ? 1 : 0;
}

template <typename T> void SerializeValue(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

} // namespace

void CVarItem::Serialize(CArchive& ar) {
    SerializeDepth(ar, 0);
}

// Both directions run through the same lines, so their order is the stored format: moving, adding
// or removing one makes existing archives read wrongly. The full name, the current value and
// m_bNew are not part of the record.
void CVarItem::SerializeDepth(CArchive& ar, int depth) {
    if (ar.IsLoading() && depth > kMaxNesting)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    SerializeValue(ar, m_strName);
    SerializeValue(ar, m_nDataType);
    SerializeValue(ar, m_nElemType);
    SerializeValue(ar, m_nElemCount);
    SerializeValue(ar, m_strTypeName);
    SerializeValue(ar, m_nStructId);
    SerializeValue(ar, m_nIoType);
    SerializeFlag(ar, m_bRetain);
    SerializeFlag(ar, m_bAttribute);
    SerializeValue(ar, m_dwAllowType);
    SerializeValue(ar, m_dwKind);
    SerializeFlag(ar, m_bHidden);
    SerializeFlag(ar, m_bReadOnly);
    SerializeValue(ar, m_strAddress);
    SerializeValue(ar, m_nInitVal);
    SerializeValue(ar, m_dInitVal);
    SerializeValue(ar, m_strInitVal);
    SerializeValue(ar, m_strComment);
    SerializeValue(ar, m_strNewValue);
    SerializeValue(ar, m_nFoldState);
    SerializeValue(ar, m_strSource);
    SerializeValue(ar, m_nRetainSize);
    SerializeValue(ar, m_nNonRetainSize);
    SerializeValue(ar, m_nPointerSize);
    SerializeValue(ar, m_nOffset);
    SerializeValue(ar, m_dwAddr);
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_members.size()));
        for (auto& member : m_members)
            member->SerializeDepth(ar, depth + 1);
        return;
    }
    const quint32 count = ar.ReadCount();
    // The count comes from the archive, so it is checked before reserve would allocate memory for
    // it.
    if (count > kMaxMembers)
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_members.clear();
    m_members.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        // A member is appended only once it has been read completely; if reading throws, the
        // unfinished one is freed here.
        auto member = std::make_unique<CVarItem>();
        member->SerializeDepth(ar, depth + 1);
        m_members.push_back(std::move(member));
    }
}

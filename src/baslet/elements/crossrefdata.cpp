/*
 * Keeps three structures in step: the list that owns the entries, the usage records that point
 * into it, and the entry count per file under a folded name. Add fills all three, and loading goes
 * through it as well. Changing file names is followed by a recount, and rewriting elements by a
 * rebuild of the usage records. Whatever deletes entries must also drop the records that point to
 * them, because a record does not keep its entry alive.
 */
#include "baslet/elements/crossrefdata.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtlist.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

#include <QSet>

IMPLEMENT_RUNTIME_CLASS(CCrossRefData, CBaseData, 1)

namespace {

// Entries a file may hold; a larger count marks a damaged file.
constexpr quint32 kMaxEntries = 0x1000000;

bool SameFile(const QString& a, const QString& b) {
    // Folding keeps the length; most names differ early in plain ASCII, which needs no folding tables.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Outside ASCII the bit test below does not hold, so Qt compares the two whole names.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // Setting bit 0x20 turns "A" (0x41) into "a" (0x61). The letter range is needed because
        // "[" (0x5B) and "{" (0x7B) also differ only in that bit.
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z')
            return false;
    }
    return true;
}

QString FileKey(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

CCrossRefData::CCrossRefData() = default;

CCrossRefData::~CCrossRefData() {
    FreeCrossRefInfo();
}

void CCrossRefData::DeleteContents() {
    FreeCrossRefInfo();
    CBaseData::DeleteContents();
}

void CCrossRefData::Add(CCrossRefInfo* info) {
    if (info == nullptr) {
        return;
    }
    m_arrInfo.append(info);
    m_lstUsed.append(CRTUsed::FromInfo(info));
    // A new key starts at 0, so the first entry of a file makes it 1.
    ++m_fileCounts[FileKey(info->GetFileName())];
}

// The shift is applied on every call without a look at the present state, so each call with true
// needs exactly one with false to restore the positions.
void CCrossRefData::CryptChange(const QString& fileName, bool flag) {
    for (CCrossRefInfo* info : m_arrInfo) {
        if (SameFile(info->GetFileName(), fileName)) {
            info->Crypt(flag);
        }
    }
}

void CCrossRefData::DelFromCrossRefTbl(const QString& fileName) {
    // Also ends the call for a file noted without entries: its key goes and there is nothing else
    // to delete.
    if (!m_fileCounts.remove(FileKey(fileName)))
        return;
    QSet<const CCrossRefInfo*> doomed;
    m_arrInfo.removeIf([&](CCrossRefInfo* info) {
        if (!SameFile(info->GetFileName(), fileName))
            return false;
        doomed.insert(info);
        return true;
    });
    // The records are matched by pointer while the entries still exist; deleting comes last, so no
    // record is left with a dangling pointer.
    m_lstUsed.removeIf([&](const CRTUsed& used) { return doomed.contains(used.m_pInfo); });
    for (const CCrossRefInfo* info : doomed)
        delete info;
}

void CCrossRefData::FreeCrossRefInfo() {
    m_lstUsed.clear();
    qDeleteAll(m_arrInfo);
    m_arrInfo.clear();
    m_fileCounts.clear();
}

bool CCrossRefData::HasFile(const QString& fileName) const {
    return m_fileCounts.contains(FileKey(fileName));
}

void CCrossRefData::NoteFile(const QString& fileName) {
    // Keeps a count that is already there and files an unknown name with 0: a file with 3 entries
    // stays at 3.
    m_fileCounts.insert(FileKey(fileName), m_fileCounts.value(FileKey(fileName)));
}

void CCrossRefData::CountFiles() {
    m_fileCounts.clear();
    for (const CCrossRefInfo* info : m_arrInfo)
        ++m_fileCounts[FileKey(info->GetFileName())];
}

void CCrossRefData::ChangeFileName(const QString& oldName, const QString& newName) {
    for (CCrossRefInfo* info : m_arrInfo) {
        if (SameFile(info->GetFileName(), oldName)) {
            info->SetFileName(newName);
        }
    }
    // The new name may already have entries of its own, so the counts are taken afresh instead of
    // moved from key to key.
    CountFiles();
}

void CCrossRefData::TrimFullPath() {
    for (CCrossRefInfo* info : m_arrInfo) {
        const QString path = info->GetFileName();
        // The later separator wins: in "a\b/c.x" they stand at 1 and 3, so the name from 4 on,
        // "c.x", stays. Without a separator both searches give -1 and the name is kept.
        const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
        if (cut >= 0) {
            info->SetFileName(path.mid(cut + 1));
        }
    }
    CountFiles();
}

void CCrossRefData::RebuildUsage() {
    m_lstUsed.clear();
    for (CCrossRefInfo* info : m_arrInfo) {
        m_lstUsed.append(CRTUsed::FromInfo(info));
    }
}

void CCrossRefData::SetAddressingWay(const CGVTList* list, int flag, const LocalTableOf& localTableOf) {
    for (CCrossRefInfo* info : m_arrInfo) {
        const QString element = info->GetElemName();
        QString other;
        bool found = false;
        if (localTableOf) {
            if (const CLVTList* locals = localTableOf(info->GetFileName())) {
                found = flag != 0 ? locals->FindNameByAddress(element, other)
                                  : locals->FindAddressByName(element, other);
            }
        }
        // The global table is asked only when the unit's local table gave no match, so a local
        // variable hides a global one. Only a result of exactly 1 counts as found here.
        if (!found && list != nullptr) {
            found = (flag != 0 ? list->FindNameByAddress(element, other)
                               : list->FindAddressByName(element, other)) == 1;
        }
        // An element without a counterpart, or with an empty one, keeps its present text.
        if (found && !other.isEmpty()) {
            info->SetElemName(other);
        }
    }
    RebuildUsage();
}

void CCrossRefData::Serialize(CArchive& ar) {
    CBaseData::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_arrInfo.size()));
        for (const CCrossRefInfo* info : m_arrInfo) {
            // The reading branch below takes the fields in this same order; change both together.
            ar << info->GetElemName() << info->GetFileName() << info->m_nRow << info->m_nCol
               << info->m_nSFCRow << info->m_nSFCCol << info->GetSFCName() << info->GetConText();
        }
        return;
    }
    FreeCrossRefInfo();
    const quint32 count = ar.ReadCount();
    if (count > kMaxEntries) {
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    for (quint32 i = 0; i < count; ++i) {
        // The pointer owns the entry until Add takes it over, so a read that throws leaks nothing.
        // Entries added before the throw stay in the table.
        auto info = std::make_unique<CCrossRefInfo>();
        QString element, file, sfcName, context;
        ar >> element >> file >> info->m_nRow >> info->m_nCol >> info->m_nSFCRow >> info->m_nSFCCol >>
            sfcName >> context;
        info->SetElemName(element);
        info->SetFileName(file);
        info->SetSFCName(sfcName);
        info->SetConText(context);
        Add(info.release());
    }
}

#include "baslet/elements/crossrefdata.h"

#include "baslet/core/lvtlist.h"
#include "baslet/elements/gvtlist.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

IMPLEMENT_RUNTIME_CLASS(CCrossRefData, CBaseData, 1)

namespace {

// Entries a file may hold; a larger count marks a damaged file.
constexpr quint32 kMaxEntries = 0x1000000;

bool SameFile(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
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
}

void CCrossRefData::CryptChange(const QString& fileName, bool flag) {
    for (CCrossRefInfo* info : m_arrInfo) {
        if (SameFile(info->GetFileName(), fileName)) {
            info->Crypt(flag);
        }
    }
}

void CCrossRefData::DelFromCrossRefTbl(const QString& fileName) {
    m_lstUsed.removeIf([&](const CRTUsed& used) { return SameFile(used.m_pInfo->GetFileName(), fileName); });
    m_arrInfo.removeIf([&](CCrossRefInfo* info) {
        if (!SameFile(info->GetFileName(), fileName)) {
            return false;
        }
        delete info;
        return true;
    });
}

void CCrossRefData::FreeCrossRefInfo() {
    m_lstUsed.clear();
    qDeleteAll(m_arrInfo);
    m_arrInfo.clear();
}

bool CCrossRefData::HasFile(const QString& fileName) const {
    return std::any_of(m_arrInfo.begin(), m_arrInfo.end(),
                       [&](const CCrossRefInfo* info) { return SameFile(info->GetFileName(), fileName); });
}

void CCrossRefData::ChangeFileName(const QString& oldName, const QString& newName) {
    for (CCrossRefInfo* info : m_arrInfo) {
        if (SameFile(info->GetFileName(), oldName)) {
            info->SetFileName(newName);
        }
    }
}

void CCrossRefData::TrimFullPath() {
    for (CCrossRefInfo* info : m_arrInfo) {
        const QString path = info->GetFileName();
        const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
        if (cut >= 0) {
            info->SetFileName(path.mid(cut + 1));
        }
    }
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
        if (!found && list != nullptr) {
            found = (flag != 0 ? list->FindNameByAddress(element, other)
                               : list->FindAddressByName(element, other)) == 1;
        }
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

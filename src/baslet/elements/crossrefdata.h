#pragma once

#include "baslet/core/basedata.h"
#include "baslet/elements/crossrefinfo.h"
#include "baslet/elements/rtused.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class CGVTList;
class CLVTList;

// The project's cross-reference: every use of an element, in the order the builders added them, and the
// usage records of the element usage map. Owns its entries.
class CCrossRefData : public CBaseData {
    DECLARE_RUNTIME_CLASS(CCrossRefData)

    CCrossRefData();
    ~CCrossRefData() override;

    // The entries in insertion order; the table owns them.
    const QList<CCrossRefInfo*>* GetCrossRefArray() const { return &m_arrInfo; }
    // Appends the entry (owned from now on) and files its usage records; null is ignored.
    void Add(CCrossRefInfo* info);
    // Crypt(flag) on every entry of the file (names compared without regard to case).
    void CryptChange(const QString& fileName, bool flag);
    // Deletes the entries of the file with their usage records.
    void DelFromCrossRefTbl(const QString& fileName);
    // Deletes every entry and usage record.
    void FreeCrossRefInfo();
    // One record per element use, in the order the uses were added.
    const QList<CRTUsed>& GetCRTList() const { return m_lstUsed; }
    // True when the file has entries, or was noted as read (a unit that uses no element).
    bool HasFile(const QString& fileName) const;
    // Notes that the file's entries were built, so that a rebuild does not read a unit without uses again;
    // DelFromCrossRefTbl and FreeCrossRefInfo forget it.
    void NoteFile(const QString& fileName);
    void ChangeFileName(const QString& oldName, const QString& newName);
    // Cuts the stored file names to their names (after the last "\" or "/").
    void TrimFullPath();

    // The local variable table of a program unit by file name, or null; the caller knows where the
    // units are and opens them by extension.
    using LocalTableOf = std::function<const CLVTList*(const QString& fileName)>;
    // Rewrites every entry's element between symbol form (flag 1) and address form (flag 0), with the
    // unit's local table first and then the global one.
    void SetAddressingWay(const CGVTList* list, int flag, const LocalTableOf& localTableOf = {});

    // After the document header: the entry count (16-bit, or 0xFFFF and 32-bit), then per entry the
    // element, file name, row, column, SFC row, SFC column (32-bit each), SFC name and context. Loading
    // replaces the entries.
    void Serialize(CArchive& ar) override;
    bool IsEmpty() const override { return m_arrInfo.isEmpty(); }

protected:
    void DeleteContents() override;

private:
    void RebuildUsage();
    void CountFiles();

    QList<CCrossRefInfo*> m_arrInfo;
    // Entries per file (names folded to lower case), so that the rebuild's question for every unit does
    // not walk all entries.
    QHash<QString, int> m_fileCounts;
    QList<CRTUsed> m_lstUsed;
};

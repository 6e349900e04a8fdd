#pragma once
// How the project-wide services reach a project table: through its open document when a window shows the
// entry, else through a temporary object read from the entry's data path; never both, never a stale copy.

#include "baslet/core/projectrecords.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>

class CBaseData;
class CCustomVarData;
class CMDIDocBase;

// The entries of the open project in file-table order (none without a project).
QList<tagFileProp> ProjectEntries();
bool IsProgramType(std::uint32_t type);
// The document of the window that shows the file id, or null.
CMDIDocBase* FindOpenDocument(std::uint32_t fileId);
// A program unit read from its data path (IL and ST, LD, SFC) in the library mode; null for another type,
// an empty path or a file that does not read.
std::unique_ptr<CBaseData> ReadProgramUnit(const tagFileProp& entry, int libMode);

// The wait cursor for the length of a scope.
class ScopedWaitCursor {
public:
    ScopedWaitCursor();
    ~ScopedWaitCursor();
    ScopedWaitCursor(const ScopedWaitCursor&) = delete;
    ScopedWaitCursor& operator=(const ScopedWaitCursor&) = delete;
};

// A variable set (a variable file or the FB variable table) from its open document or its file.
class CVarTableAccess {
public:
    static CVarTableAccess VariableFile(const tagFileProp& entry);
    static CVarTableAccess FbVarTable();
    CVarTableAccess(CVarTableAccess&&) noexcept;
    ~CVarTableAccess();

    // Null when there is no open document and the file does not read.
    CCustomVarData* Set() const { return m_pSet; }
    CMDIDocBase* Document() const { return m_pDoc; }
    const QString& Path() const { return m_strPath; }
    // Makes a change last: an open document saves itself (or, with markOnly, is marked modified and
    // retitled) and shows it; a closed file is written back atomically. False when the file was not written.
    bool Commit(bool markOnly = false);

private:
    CVarTableAccess(std::uint32_t fileId, const QString& path, bool missingIsEmpty);
    CMDIDocBase* m_pDoc = nullptr;
    std::unique_ptr<CCustomVarData> m_pOwned;
    CCustomVarData* m_pSet = nullptr;
    QString m_strPath;
};

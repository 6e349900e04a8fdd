/*
 * Gives project-wide services their way to the project's entries, program units and variable sets.
 * CVarTableAccess chooses its source once, in the constructor: the set of an open document if
 * there is one, else a set it owns and reads from the file. Commit then writes back along the same
 * route.
 */
#include "ladrion/shell/projecttables.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/basedata.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"

#include <QApplication>
#include <QFileInfo>

// The result is a copy, so a caller's loop stays valid if opening or changing files alters the
// project's own list meanwhile.
QList<tagFileProp> ProjectEntries() {
    QList<tagFileProp> entries;
    if (const QList<tagFileProp>* files = theApp.GetProjectFiles()) {
        for (const tagFileProp& entry : *files) {
            if (!entry.bRemoved)
                entries.append(entry);
        }
    }
    return entries;
}

bool IsProgramType(std::uint32_t type) {
    return type == FILE_TYPE_IL || type == FILE_TYPE_LD || type == FILE_TYPE_SFC || type == FILE_TYPE_ST;
}

CMDIDocBase* FindOpenDocument(std::uint32_t fileId) {
    CChildFrame* frame = FindFileFrame(int(fileId));
    return frame ? frame->GetDocument() : nullptr;
}

std::unique_ptr<CBaseData> ReadProgramUnit(const tagFileProp& entry, int libMode) {
    if (!IsProgramType(entry.dwType) || entry.strPath.isEmpty())
        return nullptr;
    // The object is created for the type first and then loads itself; if the load fails it is
    // destroyed, so no half-read unit gets out.
    std::unique_ptr<CBaseData> data = theApp.GetProjectData(int(entry.dwType));
    if (!data || !data->OpenFile(entry.strPath, libMode))
        return nullptr;
    return data;
}

ScopedWaitCursor::ScopedWaitCursor() {
    // Override cursors need a QApplication. The destructor repeats the test so that set and
    // restore stay paired; Qt stacks them, so scopes may nest.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

ScopedWaitCursor::~ScopedWaitCursor() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        QApplication::restoreOverrideCursor();
}

CVarTableAccess::CVarTableAccess(std::uint32_t fileId, const QString& path, bool missingIsEmpty)
    : m_strPath(path) {
    m_pDoc = FindOpenDocument(fileId);
    if (m_pDoc && m_pDoc->GetVarData()) {
        m_pSet = m_pDoc->GetVarData();
        return;
    }
    // A document without variable data is treated as not open. A set m_pDoc thus means that m_pSet
    // belongs to it, which Commit relies on.
    m_pDoc = nullptr;
    m_pOwned = std::make_unique<CCustomVarData>();
    // A missing file gives an empty set if missingIsEmpty allows it. A file that exists but does
    // not read leaves m_pSet null, so Commit cannot write an empty set over it.
    if (!path.isEmpty() && (m_pOwned->OpenFile(path) || (missingIsEmpty && !QFileInfo::exists(path))))
        m_pSet = m_pOwned.get();
}

// Moving keeps m_pSet valid, because the owned set stays at its heap address. Both members are
// defined here, where CCustomVarData is a complete type, as the unique_ptr needs for deletion.
CVarTableAccess::CVarTableAccess(CVarTableAccess&&) noexcept = default;
CVarTableAccess::~CVarTableAccess() = default;

CVarTableAccess CVarTableAccess::VariableFile(const tagFileProp& entry) {
    return CVarTableAccess(entry.dwFileId, entry.strPath, false);
}

CVarTableAccess CVarTableAccess::FbVarTable() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // A project gets its FB variable file with the first instance.
    return CVarTableAccess(CTamberlinApp::kFbVarTableId, hub ? hub->GetFbVarFileName() : QString(), true);
}

bool CVarTableAccess::Commit(bool markOnly) {
    if (m_pDoc) {
        if (markOnly) {
            m_pDoc->SetModifiedFlag(true);
            m_pDoc->UpdateTitle();
        } else {
            m_pDoc->DoFileSave();
        }
        m_pDoc->ReloadViews();
        return true;
    }
    return m_pSet && m_pSet->SaveFile(m_strPath) != 0;
}

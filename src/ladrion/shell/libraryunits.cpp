/*
 * Rebuilds the project's library function blocks from the files of the public folder. The earlier
 * import's units and structures are removed first, then each file is opened, checked and added to
 * the project centre, and its structures are copied into the system structure table. The list of
 * library names taken before and after decides whether the output pane gets a message.
 */
#include "ladrion/shell/libraryunits.h"

#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/basedata.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

#include <QDateTime>
#include <QDir>

namespace {

// The library files of the folder, "*.EXP" in any letter case, by name.
QFileInfoList LibraryFiles(const QString& folder) {
    QFileInfoList files;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files, QDir::Name)) {
        if (file.suffix().compare(QStringLiteral("EXP"), Qt::CaseInsensitive) == 0)
            files.append(file);
    }
    return files;
}

// The names of the project's library entries, in file-list order.
QStringList LibraryEntryNames(const CProjCenter& centre) {
    QStringList names;
    for (const tagFileProp& entry : centre.GetFileList()) {
        if (entry.dwLibrary && !entry.bRemoved)
            names.append(entry.strName);
    }
    return names;
}

// The output pane tells which system FBs the project takes from the public folder whenever that changes,
// since any user may put files there.
void ReportLibraryEntries(const CProjCenter& centre, const QStringList& before) {
    // The comparison covers order as well as names, so a mere reordering is reported too.
    const QStringList now = LibraryEntryNames(centre);
    if (now != before)
        ShowDefaultMessage(platform::FormatText(platform::LookupText(u"219470"_qs), now.join(u", "_qs)),
                           ERROR_PAGE_GENERAL, 0);
}

} // namespace

void ImportLibraryUnits() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CProjCenter* centre = theApp.GetProjCenter();
    if (!hub || !centre)
        return;
    theApp.SetFbListChanged();
    // Must be taken before RemoveLibraryFiles, or every import would look like a change.
    const QStringList before = LibraryEntryNames(*centre);
    CVarStructData* system = hub->GetSysStructData();
    if (system)
        system->DeleteFbStruct(kVarKindSystem);
    centre->RemoveLibraryFiles();
    // The old units are already gone here: in these two modes the import ends with none, and the
    // removal is still reported.
    if (hub->IsSupportCustomVar() == 0 || hub->IsSupportCustomVar() == 2) {
        ReportLibraryEntries(*centre, before);
        return;
    }
    for (const QFileInfo& file : LibraryFiles(CTamberlinApp::GetPublicPath())) {
        CBaseData library;
        if (!library.OpenFile(file.filePath(), 1))
            continue;
        QString marker, description;
        int category = 0;
        int type = 0;
        library.GetLibPrgInfo(marker, description, category, type);
        // A file must carry the marker, be a function block and be a system one; ST blocks also
        // need a controller that supports ST. Others are skipped without a message.
        if (marker != u"ZEVARO" || category != FILE_CATEGORY_FB || !library.IsSysFb() ||
            (type == FILE_TYPE_ST && !hub->IsSupportST()))
            continue;
        // The name comes from the file, without its last suffix only: "A.B.EXP" yields "A.B".
        // CheckPOUName's result, not the raw file name, is what gets tested and stored.
        const QString name = CheckPOUName(file.completeBaseName(), FILE_CATEGORY_FB);
        if (!CheckProgramUnitName(name, FILE_CATEGORY_FB) || centre->CheckFileName(name) != 0)
            continue;
        tagFileProp entry;
        entry.dwType = std::uint32_t(type);
        entry.dwCategory = FILE_CATEGORY_FB;
        entry.strPath = file.filePath();
        entry.strName = name;
        entry.strCreateTime = entry.strModifyTime =
            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // The description is tried as a text key first; when the lookup finds nothing, it is shown
        // as it stands.
        const QString translated = platform::LookupText(description);
        entry.strDescription = translated.isEmpty() ? description : translated;
        entry.nNumber = -1;
        entry.dwProtect = library.IsCrypted() ? FILE_PROTECT_PASSWORD : FILE_PROTECT_NONE;
        entry.dwLibrary = 1;
        entry.dwFolderId = 0;
        centre->AddFile(entry, CProjCenter::ADD_UNMARKED);
        for (const auto& def : library.GetLibStructs()) {
            // A structure already in the table wins over one of the same name from the file.
            // Without a system table the unit itself is still added.
            if (!system || system->FindStructByName(def->m_strName))
                continue;
            // A copy is needed because library, and the structures it holds, end with this pass of
            // the loop. The kind flag is or-ed in, so the other kind bits survive.
            std::unique_ptr<CVarItem> copy = def->Copy(1);
            copy->m_dwKind |= kVarKindLibrary;
            system->AddStructDef(std::move(copy));
        }
    }
    ReportLibraryEntries(*centre, before);
}

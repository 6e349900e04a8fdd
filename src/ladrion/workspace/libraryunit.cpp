/*
 * Moves program units between the open project and ".EXP" library files. Export loads a unit into
 * a document object, marks it as a library unit and saves it under the chosen folder; import opens
 * a library file, clears those marks and saves it where the project keeps its units, then updates
 * or adds the project's entry. The two list functions apply the mode's filters and supply the
 * records that ExportUnit and ImportUnit work on. ImportUnit writes the file before it touches the
 * project's entries, so the order of its steps matters.
 */
#include "ladrion/workspace/libraryunit.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/operandcheck.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/basedata.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace libunit {

namespace {

const QString kExtension = QStringLiteral(".EXP");

bool IsUnitType(std::uint32_t type) {
    return type == FILE_TYPE_IL || type == FILE_TYPE_LD || type == FILE_TYPE_SFC || type == FILE_TYPE_ST;
}

// The document object of a unit's type; null for a type that is no program unit.
std::unique_ptr<CBaseData> UnitData(std::uint32_t type) {
    // The caller owns the object. The type is tested first so that only the four program types are
    // requested from the application.
    return IsUnitType(type) ? theApp.GetProjectData(int(type)) : nullptr;
}

// A password nobody is meant to know: four characters of the common CJK block, from the system's
// generator so that it cannot be guessed from the time of the export.
QString ThrowAwayPassword() {
    constexpr char16_t kFirst = 0x4E00;
    constexpr int kRange = 19968;
    QString password;
    // Each character is kFirst plus 0 to 19967, that is 0x4E00 to 0x9BFF.
    for (int i = 0; i < 4; ++i)
        password.append(QChar(char16_t(kFirst + QRandomGenerator::system()->bounded(kRange))));
    return password;
}

// A system function block is also offered to every project through the public folder.
bool CopyToPublicFolder(const QString& path, const QString& name) {
    const QString folder = CTamberlinApp::GetPublicPath();
    // QFile::copy does not overwrite, so an earlier copy has to be deleted first; if that fails,
    // nothing is copied.
    const QString target = folder + u'/' + name + kExtension;
    if (!QDir().mkpath(folder) || !g_fSafeDelFile(target))
        return false;
    return QFile::copy(path, target);
}

QString Now() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// The library's structure definitions the project's structure table lacks join it.
void TakeStructures(const CBaseData& library) {
    CVarStructData* structs = GetStructData();
    if (!structs)
        return;
    // Structures are matched by name only: a definition the project already has under that name
    // stays, even if its members differ. AddStructDef stands before "|| added" so that it still
    // runs once added is true; the other way round, only the first missing structure would join.
    bool added = false;
    for (const auto& def : library.GetLibStructs()) {
        if (!structs->FindStructByName(def->m_strName))
            added = structs->AddStructDef(def->Copy(1)) || added;
    }
    if (added)
        theApp.SetVarsChanged();
}

// Asks whether the unit name may be replaced; a protected library file says that it cannot be opened.
bool AskOverwrite(const QString& name, std::uint32_t protection) {
    QString text = platform::FormatText(platform::LookupText(u"210489"_qs), name);
    unsigned type = platform::MB_YESNO | platform::MB_ICONQUESTION;
    if (protection == FILE_PROTECT_LIBRARY) {
        text += u'\n' + platform::LookupText(u"1132"_qs);
        type = platform::MB_YESNO | platform::MB_ICONWARNING;
    }
    // Closing the box or any answer other than Yes counts as a refusal.
    return platform::ShowMessageBox(platform::MessageBoxRequest{u"210489"_qs, text, {}, type}) ==
           platform::IDYES;
}

// The result is always false, so a caller can show the message and give up in one return
// statement.
bool Refuse(const char* key, const QString& argument) {
    platform::MessageBoxByKey(QString::fromLatin1(key), platform::MB_OK | platform::MB_ICONWARNING, argument);
    return false;
}

} // namespace

bool ModeTakesKind(int mode, std::uint32_t category) {
    switch (mode) {
    case 1:
        return category == FILE_CATEGORY_SUB || category == FILE_CATEGORY_INTERRUPT;
    case 2:
        return category == FILE_CATEGORY_FB;
    case 3:
        return category == FILE_CATEGORY_FC;
    // Modes 0 and 4 do not filter by kind, so callers must reject unsuitable categories
    // themselves.
    default:
        return true;
    }
}

// ListExportUnits passes a unit's dwProtect and ListLibraryFiles a file's crypt mode; both are
// compared with the same FILE_PROTECT_LIBRARY value.
bool ModeTakesProtection(int mode, std::uint32_t protection) {
    if (mode == 4)
        return protection == FILE_PROTECT_LIBRARY;
    return mode == 0 || protection != FILE_PROTECT_LIBRARY;
}

QString KindText(std::uint32_t category) {
    switch (category) {
    case FILE_CATEGORY_SUB:
        return platform::LookupText(u"210434"_qs);
    case FILE_CATEGORY_INTERRUPT:
        return platform::LookupText(u"210435"_qs);
    case FILE_CATEGORY_FB:
        return platform::LookupText(u"211051"_qs);
    case FILE_CATEGORY_FC:
        return platform::LookupText(u"211053"_qs);
    default:
        return {};
    }
}

QList<tagFileProp> ListExportUnits(const QList<tagFileProp>& files, int mode) {
    QList<tagFileProp> units;
    for (const tagFileProp& entry : files) {
        // Needed besides ModeTakesKind, which in modes 0 and 4 would also let through entries that
        // are no subroutine, interrupt program, function block or function.
        const bool exportable = entry.dwCategory == FILE_CATEGORY_SUB ||
                                entry.dwCategory == FILE_CATEGORY_INTERRUPT ||
                                entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC;
        if (entry.dwLibrary || entry.bRemoved || entry.strPath.isEmpty() || !exportable ||
            !ModeTakesKind(mode, entry.dwCategory) || !ModeTakesProtection(mode, entry.dwProtect))
            continue;
        units.append(entry);
    }
    return units;
}

bool ExportUnit(const tagFileProp& unit, const QString& description, const QString& folder,
                const QString& name, const ExportOptions& options) {
    const QString path = folder + name + kExtension;
    // Asked before the unit is loaded, so a No leaves both the existing file and the unit
    // untouched.
    if (g_fFileExists(path) &&
        platform::MessageBoxByKey(u"210439"_qs, platform::MB_YESNO | platform::MB_ICONQUESTION,
                                  QDir::toNativeSeparators(path)) != platform::IDYES)
        return false;
    std::unique_ptr<CBaseData> data = UnitData(unit.dwType);
    if (!data || !data->OpenFile(unit.strPath, 0))
        return false;
    // The option may be set for a whole batch; units other than function blocks ignore it.
    data->SetSysFb(options.systemFb && unit.dwCategory == FILE_CATEGORY_FB);
    // An interrupt program is never protected: the controller's event table names it.
    if (options.protect && unit.dwCategory != FILE_CATEGORY_INTERRUPT) {
        // Password and crypt mode are set on the loaded copy, which is saved under path, so the
        // project's own entry keeps its protection.
        data->SetPassword(ThrowAwayPassword());
        data->SetCryptMode(CBaseData::CRYPT_MODE_LIBRARY);
    }
    // Mode, properties and structures go into the object before SaveFile so that they are part of
    // the written file; ListLibraryFiles reads kind, type and description back through
    // GetLibPrgInfo.
    data->SetLibOprMod(1);
    data->SetLibPrgProp(int(unit.dwCategory), int(unit.dwType), description);
    data->m_LVTList.UpdateStruct(GetStructData(), 0);
    if (!data->SaveFile(path))
        return false;
    // For a system function block the public copy counts too: if it fails, the answer is false
    // although the file at path has been written.
    return !data->IsSysFb() || CopyToPublicFolder(path, name);
}

QList<LibraryFile> ListLibraryFiles(const QString& folder, int mode, bool supportST, bool supportCustomVar) {
    QList<LibraryFile> listed;
    const QFileInfoList files =
        QDir(folder).entryInfoList({u"*"_qs + kExtension}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        CBaseData library;
        if (!library.OpenFile(file.filePath(), 1) || !ModeTakesProtection(mode, library.GetCryptMode()))
            continue;
        LibraryFile entry;
        QString marker;
        int category = 0;
        int type = 0;
        library.GetLibPrgInfo(marker, entry.record.strDescription, category, type);
        // Only the last extension is cut: "Pump.v2.EXP" gives "Pump.v2", from which ImportUnit
        // builds the file name again.
        entry.record.strName = file.completeBaseName();
        entry.record.dwCategory = std::uint32_t(category);
        entry.record.dwType = std::uint32_t(type);
        entry.record.dwProtect = library.GetCryptMode();
        // A file with another marker is passed over silently, as is an ST unit when the project
        // does not support ST.
        if (marker != u"ZEVARO" || (type == FILE_TYPE_ST && !supportST) ||
            !ModeTakesKind(mode, entry.record.dwCategory))
            continue;
        const bool program = category == FILE_CATEGORY_SUB || category == FILE_CATEGORY_INTERRUPT;
        const bool function = category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC;
        // Function blocks and functions are listed only with supportCustomVar; a category outside
        // the four kinds is dropped in either case.
        if (!program && !(function && supportCustomVar))
            continue;
        entry.proposal = MakePOUName(entry.record.strName, category);
        // A proposal that fails the check does not drop the file; it is listed with proposalValid
        // false, and ImportUnit checks the final name again.
        entry.proposalValid = CheckProgramUnitName(entry.proposal, category);
        listed.append(entry);
    }
    return listed;
}

bool ImportUnit(const QString& folder, const QString& title, const tagFileProp& listed,
                const QString& newName, const QString& description) {
    CProjCenter* centre = theApp.GetProjCenter();
    if (!centre)
        return false;
    tagFileProp record = listed;
    // Trimmed before the checks, so the name that is tested is the one that gets stored.
    record.strName = newName.trimmed();
    if (!CheckProgramUnitName(record.strName, int(record.dwCategory)))
        return Refuse("210487", title);
    tagFileProp existing;
    const int lookup = centre->CheckFileName(record.strName);
    if (lookup == 2)
        return Refuse("210487", title);
    // Result 2 is refused like an invalid name, while 1 leads to the overwrite question. An entry
    // is replaced only if FindFileByName also delivers it, because its id and old path are needed
    // below.
    const bool overwrite = lookup == 1 && centre->FindFileByName(record.strName, existing);
    if (lookup == 1 && !AskOverwrite(record.strName, record.dwProtect))
        return false;
    if (!IsUnitType(record.dwType))
        return Refuse("210488", record.strName);

    // The file takes the name of the entry that will hold it, the way the project names its files.
    tagFileProp holder = overwrite ? existing : record;
    // The path is computed from the existing entry, or the new record, with the imported type and
    // category. When an LD unit replaces an IL unit, the path can therefore differ from
    // existing.strPath, which is why the two are compared later.
    holder.dwType = record.dwType;
    holder.dwCategory = record.dwCategory;
    holder.dwLibrary = 0;
    const QString target = centre->GetFileDataPath(holder);
    // A file no unit owns stands where the new unit goes: it is replaced only when the person agrees.
    if (!overwrite && g_fFileExists(target) && !AskOverwrite(record.strName, record.dwProtect))
        return false;

    std::unique_ptr<CBaseData> data = UnitData(record.dwType);
    if (!data->OpenFile(folder + title + kExtension, 1))
        return Refuse("210490", record.strName);
    // Undoes the library marks that ExportUnit sets, so the saved file is an ordinary project
    // unit: no system function block, library mode 0 instead of 1.
    data->SetSysFb(false);
    data->SetLibOprMod(0);
    data->m_LVTList.UpdateStruct(nullptr, 0);
    // The save replaces the file in one step, so a failed one leaves the old unit as it was.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !data->SaveFile(target))
        return Refuse("210491", record.strName);
    // Runs only after a successful save, so a refusal up to here leaves the project's structure
    // table unchanged.
    TakeStructures(*data);

    record.strCreateTime = record.strModifyTime = Now();
    // Taken from the opened file rather than from the listed record, so the entry matches what was
    // saved.
    record.dwProtect = data->GetCryptMode();
    record.strDescription = description;
    record.strPath = target;
    if (overwrite) {
        // Only the fields set here change; the id, name and number of the existing entry remain,
        // so a replaced interrupt program keeps its event.
        existing.strCreateTime = record.strCreateTime;
        existing.strModifyTime = record.strModifyTime;
        existing.strDescription = record.strDescription;
        existing.dwProtect = record.dwProtect;
        // A system function block's file stays in the public folder for the other projects.
        if (!existing.dwLibrary && existing.strPath != target)
            g_fSafeDelFile(existing.strPath);
        // Path and library flag are overwritten only after the test above, which needs their old
        // values.
        existing.strPath = target;
        existing.dwType = record.dwType;
        existing.dwCategory = record.dwCategory;
        existing.dwLibrary = 0;
        centre->SetFileProp(existing.dwFileId, existing, true);
        // A window open on this id still belongs to the replaced unit, so it is closed once the
        // entry points to the new file.
        if (CMainFrame* frame = theApp.GetMainFrame(); frame && frame->FindFileFrame(int(existing.dwFileId)))
            frame->CloseFileWindow(int(existing.dwFileId));
        return true;
    }
    // A new interrupt program starts with -1, no event assigned, and can be given one later; other
    // kinds get 0.
    record.nNumber = record.dwCategory == FILE_CATEGORY_INTERRUPT ? -1 : 0;
    record.dwLibrary = 0;
    record.dwFolderId = 0;
    if (!centre->AddFile(record, CProjCenter::ADD_CHECK_LIMITS)) {
        // The file is already on disk when AddFile refuses the entry. Left there, it would belong
        // to no unit and raise the overwrite question at the next import under that name.
        g_fSafeDelFile(target);
        return Refuse("210492", record.strName);
    }
    return true;
}

} // namespace libunit

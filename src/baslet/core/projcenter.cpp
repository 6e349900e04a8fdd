/*
 * Keeps the list of a project's files with their ids, numbers, names and data paths, together with
 * the project's own properties and the lock on its file. Callers name an entry by its file id,
 * which Find turns into a pointer into the list. Paths are derived from the project folder and the
 * entry's kind and name, so they are worked out again when the project moves or an entry is
 * renamed. Edits are noted in a modified flag, which AddFile and SetFileProp can leave alone on
 * request. Limits and loaded tables come through the hub, which may be null.
 */
#include "baslet/core/projcenter.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/filehelpers.h"
#include "baslet/core/modelrecords.h"
#include "baslet/fieldbus/esilibrary.h"
#include "baslet/fieldbus/ethercatslave.h"
#include "baslet/sysblock/sysblockinfo.h"

#include <QDateTime>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <set>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Subroutine numbers above this are provisional ones of the high range.
constexpr int kHighRangeBase = 256;
// The subroutine limit while no model interface is known.
constexpr int kDefaultSubLimit = 64;

bool IsProgramUnit(const tagFileProp& entry) {
    return entry.dwCategory != FILE_CATEGORY_NO_POU;
}

// The folder below the project folder that holds an entry's data file.
QString DataFolderOf(const tagFileProp& entry) {
    // These two tables lie beside the program units although their category is not that of one.
    if (IsProgramUnit(entry) || entry.dwType == FILE_TYPE_GVT || entry.dwType == FILE_TYPE_LINKED)
        return QStringLiteral("POUS");
    return QStringLiteral("DATA");
}

// The file name of an entry's data file; empty for a data table of a type without one.
QString DataFileNameOf(const tagFileProp& entry) {
    // The category is tested first; for a program unit the type only selects the extension.
    if (IsProgramUnit(entry)) {
        switch (entry.dwType) {
        case FILE_TYPE_IL:
            return entry.strName + QStringLiteral(".IL");
        case FILE_TYPE_LD:
            return entry.strName + QStringLiteral(".LD");
        case FILE_TYPE_SFC:
            return entry.strName + QStringLiteral(".SFC");
        case FILE_TYPE_ST:
            return entry.strName + QStringLiteral(".ST");
        default:
            return entry.strName;
        }
    }
    // Types with a fixed file name have room for one file per project; those built from strName
    // can occur several times.
    switch (entry.dwType) {
    case FILE_TYPE_GVT:
        return QStringLiteral("GlobalVarTbl.GVT");
    case FILE_TYPE_DB:
        return QStringLiteral("DatBlock.DB");
    case FILE_TYPE_SYSBLOCK:
        return QStringLiteral("SysCfgInfo.SSC");
    case FILE_TYPE_MONITOR:
        return entry.strName + QStringLiteral(".CMT");
    case FILE_TYPE_CROSSREF:
    case FILE_TYPE_ELEM_USAGE:
        // Both types name the same file, which is why DeleteFile looks for another user before
        // removing it.
        return QStringLiteral("CrossRefTbl.CRS");
    case FILE_TYPE_LINKED:
        return QStringLiteral("AnyDrvTbl.adt");
    case FILE_TYPE_TRACE:
        return entry.strName + QStringLiteral(".osc");
    case FILE_TYPE_ELEM_MEMORY:
        return entry.strName + QStringLiteral(".elem");
    case FILE_TYPE_USER_VARS:
        return entry.strName + QStringLiteral(".var");
    default:
        return {};
    }
}

// The first "<prefix><n>" (n from 1) that no name of the set holds; names compared in upper case.
QString FirstFreeName(const QStringList& used, const QString& format, const QString& prefix) {
    std::set<QString> upper;
    for (const QString& name : used)
        upper.insert(name.toUpper());
    // Ends at the latest one step after the number of used names, since each of them can block
    // only one candidate.
    for (int n = 1;; ++n) {
        // The prefix is put in front after formatting, so a percent sign in it is not taken for a
        // format. "SBR_" with "%02d" gives "SBR_01" first.
        const QString candidate = QString::asprintf(format.toLatin1().constData(), n).prepend(prefix);
        if (!upper.contains(candidate.toUpper()))
            return candidate;
    }
}

QString NowText() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

CProjCenter::~CProjCenter() {
    // The open descriptor holds the lock, which would otherwise outlive this object until the
    // process ends.
    UnlockProjectFile();
}

bool CProjCenter::IsModified() const {
    // Unsaved changes can sit here, in the hub or in open documents; the last are asked through a
    // callback that need not be set.
    return m_bModified || (m_pHub && m_pHub->IsModified()) || (m_documentsModified && m_documentsModified());
}

void CProjCenter::SetProjectFilePath(const QString& path) {
    // Must come before the loop, because the entries' paths are derived from this one.
    m_strProjectFilePath = path;
    for (tagFileProp& entry : m_files)
        if (!entry.strPath.isEmpty())
            UpdateFileDataPath(entry);
    m_bModified = true;
}

QString CProjCenter::GetProjectFolder() const {
    // "/work/a/b.prj" gives "/work/a". Without a slash there is no folder, and GetFileDataPath
    // then gives no path either.
    const qsizetype slash = m_strProjectFilePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : m_strProjectFilePath.left(slash);
}

void CProjCenter::SetProjectInfo(const QString& model, const QString& description,
                                 const QString& hardwareFile, int defaultEditor) {
    m_strModel = model;
    m_strDescription = description;
    m_strHardwareFile = hardwareFile;
    m_nDefaultEditor = defaultEditor;
    // Without a hub or a hardware interface the CPU version keeps its former value.
    if (IHardwareDobrin* hardware = m_pHub ? m_pHub->GetHardwareDobrin() : nullptr)
        hardware->GetCPUVersion(m_strCPUVersion);
    m_bModified = true;
}

void CProjCenter::SetPassword(const QString& password) {
    m_strPassword = password;
    m_bModified = true;
}

tagFileProp* CProjCenter::Find(std::uint32_t fileId) {
    // The result points into m_files, so it must not be kept across a call that adds or removes
    // entries.
    auto it = std::find_if(m_files.begin(), m_files.end(),
                           [&](const tagFileProp& e) { return e.dwFileId == fileId; });
    return it == m_files.end() ? nullptr : &*it;
}

const tagFileProp* CProjCenter::Find(std::uint32_t fileId) const {
    // Shares the search of the other overload; nothing is changed through the cast, and the result
    // is const again.
    return const_cast<CProjCenter*>(this)->Find(fileId);
}

bool CProjCenter::GetFileProp(std::uint32_t fileId, tagFileProp& record) const {
    const tagFileProp* entry = Find(fileId);
    // On an unknown id the caller's record stays untouched.
    if (entry)
        record = *entry;
    return entry != nullptr;
}

void CProjCenter::SetFileProp(std::uint32_t fileId, const tagFileProp& record, bool markModified) {
    // Replaces the entire entry, id and path included, so the record should carry the same id, or
    // the entry answers to another one afterwards. An unknown id is ignored.
    if (tagFileProp* entry = Find(fileId)) {
        *entry = record;
        if (markModified)
            m_bModified = true;
    }
}

bool CProjCenter::FindFileByName(const QString& name, tagFileProp& record) const {
    // Compares with case, unlike FindFileByLabel and CheckFileName, so "main" does not find "MAIN"
    // here.
    for (const tagFileProp& entry : m_files)
        if (entry.strName == name) {
            record = entry;
            return true;
        }
    return false;
}

bool CProjCenter::FindFileByLabel(const QString& label) const {
    // Only the part before the first colon is the unit's name: "SBR_01:5" looks for "SBR_01".
    // Without a colon the whole text is taken.
    const QString name = label.section(QLatin1Char(':'), 0, 0);
    return std::any_of(m_files.begin(), m_files.end(), [&](const tagFileProp& e) {
        return e.strName.compare(name, Qt::CaseInsensitive) == 0;
    });
}

int CProjCenter::CheckFileName(const QString& name) const {
    // 0 means the name is free, 2 that the main program has it, 1 that another entry has it. Data
    // tables count as well as program units.
    for (const tagFileProp& entry : m_files)
        if (entry.strName.compare(name, Qt::CaseInsensitive) == 0)
            return entry.dwCategory == FILE_CATEGORY_MAIN ? 2 : 1;
    return 0;
}

void CProjCenter::CollectFileNames(QStringList& names) const {
    for (const tagFileProp& entry : m_files)
        if (!entry.strName.isEmpty())
            names.append(entry.strName);
}

void CProjCenter::CollectFilePaths(QStringList& paths) const {
    for (const tagFileProp& entry : m_files)
        if (!entry.strPath.isEmpty())
            paths.append(entry.strPath);
}

QString CProjCenter::GetFilePathByType(std::uint32_t type) const {
    // The first entry of the type decides, so this suits tables that exist once in a project.
    for (const tagFileProp& entry : m_files)
        if (entry.dwType == type)
            return entry.strPath;
    return {};
}

QString CProjCenter::GetFileDataPath(const tagFileProp& entry) const {
    const QString folder = GetProjectFolder();
    if (folder.isEmpty())
        return {};
    // An LD unit MAIN in "/work/a" gives "/work/a/POUS/MAIN.LD".
    return folder + QLatin1Char('/') + DataFolderOf(entry) + QLatin1Char('/') + DataFileNameOf(entry);
}

QString CProjCenter::UpdateFileDataPath(tagFileProp& entry) {
    const QString path = GetFileDataPath(entry);
    // The comparison keeps a mere query through GetFileDataPathById from marking the project
    // modified when the path was already right.
    if (path != entry.strPath) {
        entry.strPath = path;
        m_bModified = true;
    }
    return path;
}

QString CProjCenter::GetFileDataPathById(std::uint32_t fileId) {
    tagFileProp* entry = Find(fileId);
    return entry ? UpdateFileDataPath(*entry) : QString();
}

QString CProjCenter::RefreshFilePath(std::uint32_t fileId) {
    tagFileProp* entry = Find(fileId);
    // An entry without a path keeps none. Otherwise, unlike UpdateFileDataPath, this marks the
    // project modified even when the path comes out the same.
    if (!entry || entry->strPath.isEmpty())
        return {};
    entry->strPath = GetFileDataPath(*entry);
    m_bModified = true;
    return entry->strPath;
}

QString CProjCenter::RenameFile(std::uint32_t fileId, const QString& name) {
    tagFileProp* entry = Find(fileId);
    if (!entry)
        return {};
    // Only the record changes: no file on disk is moved, and the name is not compared with others,
    // for which CheckFileName exists. The name is set first because the path is built from it.
    entry->strName = name;
    entry->strPath = GetFileDataPath(*entry);
    m_bModified = true;
    return entry->strPath;
}

void CProjCenter::SetFileFolder(std::uint32_t fileId, std::uint32_t folderId) {
    if (tagFileProp* entry = Find(fileId)) {
        entry->dwFolderId = folderId;
        m_bModified = true;
    }
}

void CProjCenter::ResolveFilePath(tagFileProp& entry) const {
    const QString folder = GetProjectFolder();
    // Expects a bare file name in strPath and puts the folders in front; a second call on the same
    // entry would add them twice.
    if (!folder.isEmpty())
        entry.strPath = folder + QLatin1Char('/') + DataFolderOf(entry) + QLatin1Char('/') + entry.strPath;
}

void CProjCenter::CountProgramUnits(int& count, int& limit, std::uint32_t category) const {
    // Library units do not use up the limit.
    count = int(std::count_if(m_files.begin(), m_files.end(), [&](const tagFileProp& e) {
        return e.dwCategory == category && e.dwLibrary == 0;
    }));
    limit = ProgramUnitLimit(m_pHub ? m_pHub->GetHardwareDobrin() : nullptr, category);
}

int CProjCenter::ProgramUnitLimit(IHardwareDobrin* hardware, std::uint32_t category) {
    // No interface means a limit of 0, so AddFile refuses every unit when asked to check limits.
    // SubroutineLimit falls back to 64 instead.
    if (!hardware)
        return 0;
    if (category == FILE_CATEGORY_INTERRUPT) {
        QMap<int, QString> events;
        hardware->GetIntTable(events);
        // The controller offers one interrupt unit per event, so the size of its event table is
        // the limit.
        return int(events.size());
    }
    tagProgLimit limits;
    hardware->GetProgLimit(limits);
    switch (category) {
    case FILE_CATEGORY_SUB:
        return int(limits.MaxSubProg);
    case FILE_CATEGORY_FB:
        return int(limits.MaxFbProg);
    case FILE_CATEGORY_FC:
        return int(limits.MaxFcProg);
    default:
        // The main program and the data tables end here with 0, so they cannot be added through
        // the limit check of AddFile.
        return 0;
    }
}

int CProjCenter::SubroutineLimit() const {
    IHardwareDobrin* hardware = m_pHub ? m_pHub->GetHardwareDobrin() : nullptr;
    if (!hardware)
        return kDefaultSubLimit;
    tagProgLimit limits;
    hardware->GetProgLimit(limits);
    return int(limits.MaxSubProg);
}

int CProjCenter::AllocSubId(int range) const {
    std::set<int> used;
    // Only numbers of the wanted range block each other; above 256 counts as high. Library
    // subroutines block theirs too, though CountProgramUnits leaves them out, so numbers can run
    // out before the count reaches the limit.
    for (const tagFileProp& entry : m_files)
        if (entry.dwCategory == FILE_CATEGORY_SUB &&
            (range == SUB_RANGE_HIGH) == (entry.nNumber > kHighRangeBase))
            used.insert(entry.nNumber);
    const int limit = SubroutineLimit();
    const int first = range == SUB_RANGE_HIGH ? kHighRangeBase + 1 : 0;
    // Takes the lowest gap. With a limit of 64 the low range is 0 to 63 and the high one 257 to
    // 320; with 0, 1 and 3 in use the low range gives 2.
    for (int n = first; n < first + limit; ++n)
        if (!used.contains(n))
            return n;
    return -1;
}

std::uint32_t CProjCenter::UpdateMaxFileId() {
    std::set<std::uint32_t> used;
    for (const tagFileProp& entry : m_files)
        used.insert(entry.dwFileId);
    // The lowest unused id is returned, so ids of deleted entries come back into use, while 0 is
    // never given out. The entry must be in the list before the next call, or that call returns
    // the same id.
    std::uint32_t free = 1;
    while (used.contains(free))
        ++free;
    const std::uint32_t largest = used.empty() ? 0 : *used.rbegin();
    // Stays above both the largest id in use and the one handed out: ids 1, 2 and 4 return 3 and
    // store 5, an empty list returns 1 and stores 2.
    m_nMaxFileId = int(std::max(largest, free)) + 1;
    return free;
}

QString CProjCenter::MakeUniqueProgramName(const QString& prefix) const {
    QStringList used;
    for (const tagFileProp& entry : m_files)
        if (IsProgramUnit(entry))
            used.append(entry.strName);
    return FirstFreeName(used, QStringLiteral("%02d"), prefix).toUpper();
}

QString CProjCenter::MakeUniqueMonitorName(const QString& prefix) const {
    return MakeUniqueFileName(prefix, FILE_TYPE_MONITOR);
}

QString CProjCenter::MakeUniqueFileName(const QString& prefix, std::uint32_t type) const {
    QStringList used;
    // Names need to differ only within the type, because the extension keeps the files of
    // different types apart.
    for (const tagFileProp& entry : m_files)
        if (entry.dwType == type)
            used.append(entry.strName);
    return FirstFreeName(used, QStringLiteral("%d"), prefix);
}

bool CProjCenter::AddFile(tagFileProp& record, int mode) {
    if (mode == ADD_CHECK_LIMITS) {
        int count = 0;
        int limit = 0;
        CountProgramUnits(count, limit, record.dwCategory);
        // The record is not in the list yet, so a count equal to the limit already leaves no room.
        if (count >= limit)
            return false;
        if (record.dwCategory == FILE_CATEGORY_SUB) {
            // Replaces the number the caller supplied. If none is free the record holds -1 and the
            // list is unchanged.
            record.nNumber = AllocSubId(SUB_RANGE_LOW);
            if (record.nNumber < 0)
                return false;
        }
    }
    // Written into the caller's record, which is how the caller learns the id. The path is stored
    // as it stands, so it must be set beforehand or derived afterwards.
    record.dwFileId = UpdateMaxFileId();
    m_files.append(record);
    if (mode != ADD_UNMARKED)
        m_bModified = true;
    return true;
}

QString CProjCenter::DefaultTableName(std::uint32_t type, const QString& given) const {
    switch (type) {
    case FILE_TYPE_GVT:
        return g_language.GetString(QStringLiteral("210053"));
    case FILE_TYPE_DB:
        return g_language.GetString(QStringLiteral("210055"));
    case FILE_TYPE_SYSBLOCK:
        return g_language.GetString(QStringLiteral("210050"));
    case FILE_TYPE_CROSSREF:
        return g_language.GetString(QStringLiteral("210051"));
    case FILE_TYPE_LINKED:
        return g_language.GetString(QStringLiteral("210351"));
    case FILE_TYPE_ELEM_USAGE:
        return g_language.GetString(QStringLiteral("210369"));
    case FILE_TYPE_MONITOR:
        // Types that can occur several times get a numbered name, here starting with "EMT_1".
        return MakeUniqueMonitorName(QStringLiteral("EMT_"));
    case FILE_TYPE_TRACE:
        return MakeUniqueFileName(QStringLiteral("Trace"), type);
    case FILE_TYPE_ELEM_MEMORY:
        return MakeUniqueFileName(QStringLiteral("DATA"), type);
    case FILE_TYPE_USER_VARS:
        // Only this type honours the given name; the others ignore it.
        return given.isEmpty() ? MakeUniqueFileName(QStringLiteral("VAR_"), type) : given;
    default:
        return {};
    }
}

std::uint32_t CProjCenter::CreateFileProp(std::uint32_t type, std::uint32_t category, int range,
                                          const QString& name, std::uint32_t folderId) {
    tagFileProp entry;
    entry.dwFileId = UpdateMaxFileId();
    entry.dwType = type;
    entry.dwCategory = category;
    // Interrupt units and data tables keep this -1; the other categories set their number below.
    entry.nNumber = -1;
    entry.dwFolderId = folderId;
    entry.strCreateTime = entry.strModifyTime = NowText();
    const auto nameOr = [&](const QString& prefix) {
        // A name that is passed in is taken as it is, without a test for duplicates.
        return name.isEmpty() ? MakeUniqueProgramName(prefix) : name;
    };
    switch (category) {
    case FILE_CATEGORY_MAIN:
        entry.nNumber = 0;
        // The main program has a fixed name, so the `name` argument has no effect here.
        entry.strName = QStringLiteral("MAIN");
        break;
    case FILE_CATEGORY_SUB:
        ++m_nMaxSubId;
        // Limits are not enforced as in AddFile: with the range full, the entry is still added,
        // with number -1.
        entry.nNumber = AllocSubId(range);
        entry.strName = nameOr(QStringLiteral("SBR_"));
        break;
    case FILE_CATEGORY_INTERRUPT:
        ++m_nMaxIntId;
        entry.strName = nameOr(QStringLiteral("INT_"));
        break;
    case FILE_CATEGORY_FB:
        entry.nNumber = 0;
        entry.strName = nameOr(QStringLiteral("FB_"));
        break;
    case FILE_CATEGORY_FC:
        entry.nNumber = 0;
        entry.strName = nameOr(QStringLiteral("FC_"));
        break;
    default:
        entry.strName = DefaultTableName(type, name);
        break;
    }
    // Comes after the switch because the path needs the final name. This makes only the record; no
    // file is written.
    entry.strPath = GetFileDataPath(entry);
    m_files.append(entry);
    m_bModified = true;
    return entry.dwFileId;
}

void CProjCenter::DeleteFile(std::uint32_t fileId) {
    auto it = std::find_if(m_files.begin(), m_files.end(),
                           [&](const tagFileProp& e) { return e.dwFileId == fileId; });
    if (it == m_files.end())
        return;
    // Copied now, because erasing the entry invalidates the iterator.
    const QString path = it->strPath;
    // Erased before the search for other users of the file, or the entry would find its own path
    // and the file would never be deleted.
    m_files.erase(it);
    m_bModified = true;
    // A data file shared with another entry (the cross reference and element usage) stays while one still
    // names it.
    const bool shared =
        std::any_of(m_files.begin(), m_files.end(), [&](const tagFileProp& e) { return e.strPath == path; });
    if (!path.isEmpty() && !shared)
        g_fSafeDelFile(path);
}

void CProjCenter::RemoveLibraryFiles() {
    // Drops only the entries; unlike DeleteFile it leaves their data files on disk.
    const qsizetype removed = m_files.removeIf([](const tagFileProp& e) { return e.dwLibrary != 0; });
    if (removed > 0)
        m_bModified = true;
}

const tagFileProp* CProjCenter::FindMatchingFile(const tagFileProp& other) const {
    for (const tagFileProp& entry : m_files) {
        if (entry.dwLibrary != 0 || entry.dwCategory != other.dwCategory)
            continue;
        // For data tables the type must agree as well. Program units match across languages, so an
        // LD unit finds an IL unit of the same category and name.
        if (entry.dwCategory == FILE_CATEGORY_NO_POU && entry.dwType != other.dwType)
            continue;
        // Library protection must be present on both sides or on neither; other protection values
        // are not compared.
        if ((entry.dwProtect == FILE_PROTECT_LIBRARY) != (other.dwProtect == FILE_PROTECT_LIBRARY))
            continue;
        if (entry.strName.compare(other.strName, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

bool CProjCenter::CreateDefaultFiles(bool withRoutines) {
    // Indexed by m_nDefaultEditor: 0 LD, 1 IL, 2 SFC, 3 ST. The order differs from the language
    // codes of tagPOUInfo, where 0 is IL and 1 is LD.
    static constexpr std::uint32_t kMainType[] = {FILE_TYPE_LD, FILE_TYPE_IL, FILE_TYPE_SFC, FILE_TYPE_ST};
    // Checked before anything is created, so a failure leaves the list as it was.
    if (m_nDefaultEditor < 0 || m_nDefaultEditor >= int(std::size(kMainType)))
        return false;
    const std::uint32_t mainType = kMainType[m_nDefaultEditor];
    // Existing entries are not looked for, so the list should be empty; a second call would add a
    // second MAIN.
    CreateFileProp(mainType, FILE_CATEGORY_MAIN, SUB_RANGE_LOW, {}, 0);
    if (withRoutines) {
        // An SFC project gets its subroutine and interrupt in LD; otherwise they use the language
        // of the main program.
        const std::uint32_t routineType = mainType == FILE_TYPE_SFC ? std::uint32_t(FILE_TYPE_LD) : mainType;
        CreateFileProp(routineType, FILE_CATEGORY_SUB, SUB_RANGE_LOW, {}, 0);
        CreateFileProp(routineType, FILE_CATEGORY_INTERRUPT, SUB_RANGE_LOW, {}, 0);
        if (m_pHub && m_pHub->IsSupportCustomVar() != 0)
            CreateFileProp(FILE_TYPE_USER_VARS, FILE_CATEGORY_NO_POU, SUB_RANGE_LOW, {}, 0);
    }
    for (std::uint32_t type : {FILE_TYPE_GVT, FILE_TYPE_MONITOR, FILE_TYPE_DB, FILE_TYPE_SYSBLOCK,
                               FILE_TYPE_CROSSREF, FILE_TYPE_ELEM_USAGE, FILE_TYPE_LINKED})
        CreateFileProp(type, FILE_CATEGORY_NO_POU, SUB_RANGE_LOW, {}, 0);
    m_bModified = true;
    return true;
}

void CProjCenter::LoadProjectData() {
    if (!m_pHub)
        return;
    // Has to run before the loop below, which works on the slaves of the loaded system block.
    m_pHub->LoadAll(GetFilePathByType(FILE_TYPE_GVT), GetFilePathByType(FILE_TYPE_CROSSREF),
                    GetFilePathByType(FILE_TYPE_SYSBLOCK), GetFilePathByType(FILE_TYPE_LINKED));
    // Models with an EtherCAT master: every slave's device data are read again from the device library,
    // which may have been updated since the project was saved.
    const quint16 motion = m_pHub->IsMotionSupport();
    if (tagSysBlockInfo* info = m_pHub->GetSysBlockInfoPtr(); info && motion != 0 && motion != 4) {
        // Taken by reference, so the reload changes the slaves in the system block itself and not
        // copies.
        for (tagEtherCATSlave& slave : info->EtherCATSetting.arrSlaves) {
            LoadSlaveEsi(slave, 1, g_fGetPublicPath());
            slave.UpdateSupportAxis();
        }
    }
    m_pHub->SetCamCaption(m_strCamCaption);
}

void CProjCenter::Close() {
    // Nothing is saved or asked here, and the path and the modified flag keep their values.
    m_files.clear();
    UnlockProjectFile();
}

bool CProjCenter::LockProjectFile() {
    if (m_strProjectFilePath.isEmpty())
        return false;
    // An flock lock belongs to one opening of the file, so a second opening would collide even
    // with a lock of our own. On a failure further down no lock is held, not even the former one.
    UnlockProjectFile();
    // Reading rights are enough for flock. O_CLOEXEC keeps a program started from here from
    // inheriting the descriptor and with it the lock.
    const int fd = ::open(QFile::encodeName(m_strProjectFilePath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call fail at once instead of waiting for another holder. The lock is
    // advisory: it stops only programs that ask for it too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock stays with the file opened here; after SetProjectFilePath the new file is locked
    // only by another call.
    m_lockFd = fd;
    return true;
}

bool CProjCenter::UnlockProjectFile() {
    // Holding no lock counts as success, so repeated calls do no harm.
    if (m_lockFd < 0)
        return true;
    const int fd = m_lockFd;
    // Cleared before closing, so that even after a failed close the number, which the system may
    // reuse, is not closed again.
    m_lockFd = -1;
    return ::close(fd) == 0;
}

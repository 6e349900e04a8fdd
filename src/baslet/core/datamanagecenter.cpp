/*
 * Holds the data of an open project in one place: system block, global variables, structures,
 * compiled variables, cross references, hardware and instruction models, and the folder tree. The
 * project path comes first, since the DATA and POUS file names are built from it and LoadAll reads
 * through them. The models are borrowed pointers that are also registered with the global element
 * helpers, so changing or destroying a center touches process-wide state. Folders live in
 * m_folders while m_folderIds mirrors their ids sorted and without repeats; what adds or removes a
 * folder must update both. Saving is split by table, and m_bModified concerns the system block
 * save alone.
 */
#include "baslet/core/datamanagecenter.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/varstructdata.h"
#include "baslet/fieldbus/linkedstation.h"
#include "baslet/sysblock/sysblockdata.h"
#include "platform/archive.h"
#include "platform/fileutil.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <algorithm>

namespace {

// Files of the DATA folder whose names the project layout leaves to the data library.
const QString kStructDataFile = QStringLiteral("StructData.data");
const QString kVarCompileFile = QStringLiteral("VarCompile.data");
const QString kSimulatorHoldFile = QStringLiteral("SimHold.data");
const QString kInsIndexFile = QStringLiteral("InsIndex.data");

} // namespace

// The system block data receives this while the center is still being built, so its constructor
// may keep the pointer but must not use members that are initialised later.
CDataManageCenter::CDataManageCenter()
    : m_pStructData(std::make_unique<CVarStructData>()), m_pSysStructData(std::make_unique<CVarStructData>()),
      m_pSbrStruct(std::make_unique<CVarStructData>()), m_pAllVarData(std::make_unique<CCustomVarData>()),
      m_pSysVarData(std::make_unique<CCustomVarData>()),
      m_pVarVerifierData(std::make_unique<CCustomVarData>()),
      m_pVarCompileData(std::make_unique<CCustomVarData>()), m_pCrossRef(std::make_unique<CCrossRefData>()),
      m_pSysBlock(std::make_unique<CSysBlockData>(this)), m_pLinkedData(std::make_unique<CLinkedData>()) {}

// The global helpers are cleared only while they still point at this center's models; a model
// registered since by another center stays in place.
CDataManageCenter::~CDataManageCenter() {
    if (m_pHardware && g_GetElemModel() == m_pHardware)
        g_SetElemModel(nullptr);
    if (m_pInstruction && g_GetElemInstructionModel() == m_pInstruction)
        g_SetElemInstructionModel(nullptr);
}

tagSysBlockInfo* CDataManageCenter::GetSysBlockInfoPtr() {
    return m_pSysBlock->GetSysBlockInfo();
}

bool CDataManageCenter::MoveEtherCAT(int& from, int& to) {
    tagSysBlockInfo* info = GetSysBlockInfoPtr();
    return info && info->EtherCATSetting.MoveSlave(from, to);
}

// Trailing slashes go because the file name getters add their own: "/work/p//" becomes "/work/p",
// giving "/work/p/DATA/AllVar.data". The size test keeps a lone "/" from becoming empty, which
// GetGVTList takes as no project.
void CDataManageCenter::SetProjectPath(const QString& folder) {
    QString path = QDir::fromNativeSeparators(folder);
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    m_strProjectPath = path;
}

QString CDataManageCenter::DataFile(const QString& name) const {
    return m_strProjectPath + QStringLiteral("/DATA/") + name;
}

QString CDataManageCenter::GetAllVarFileName() const {
    return DataFile(QStringLiteral("AllVar.data"));
}

QString CDataManageCenter::GetFbVarFileName() const {
    return DataFile(QStringLiteral("FbVarData.data"));
}

QString CDataManageCenter::GetStructDataFileName() const {
    return DataFile(kStructDataFile);
}

QString CDataManageCenter::GetVarCompileDataFileName() const {
    return DataFile(kVarCompileFile);
}

QString CDataManageCenter::GetSimulatorHoldFileName() const {
    return DataFile(kSimulatorHoldFile);
}

QString CDataManageCenter::GetInsIndexFileName() const {
    return DataFile(kInsIndexFile);
}

QString CDataManageCenter::GetGVTFileName() const {
    return m_strProjectPath + QStringLiteral("/POUS/GlobalVarTbl.GVT");
}

QString CDataManageCenter::GetSysBlockFileName() const {
    return DataFile(QStringLiteral("SysCfgInfo.SSC"));
}

// Tells whether a change of save area mode discards the present settings. They survive an
// unchanged mode, 2 or 5 to 3, and 4 to 1; the reverse does not hold, so 3 to 2 resets. A previous
// mode of 0 resets whatever follows, even 0 again.
bool CDataManageCenter::SaveAreaNeedsReset(int previous, int current) {
    if (previous == 0)
        return true;
    const bool keeps = previous == current || ((previous == 2 || previous == 5) && current == 3) ||
                       (previous == 4 && current == 1);
    return !keeps;
}

void CDataManageCenter::SetHardwareFile(const QString& file, IHardwareDobrin* hardware,
                                        int previousSaveAreaMode) {
    m_strHardwareFile = file;
    SetHardware(hardware);
    // Cleared before the query, so that without hardware no values of the former model remain. The
    // query must precede Initialize, whose reset argument compares the old mode with the new
    // model's.
    m_modCharacter = tagModCharacter();
    if (hardware)
        hardware->GetModCharacter(m_modCharacter);
    m_pSysBlock->Initialize(SaveAreaNeedsReset(previousSaveAreaMode, m_modCharacter.SaveAreaMode) ? 1 : 0);
}

// Swaps the model pointers without taking ownership. Unlike SetHardwareFile it neither rereads
// m_modCharacter nor initialises the system block.
void CDataManageCenter::SetDobrin(IHardwareDobrin* hardware, IInstructionDobrin* instruction,
                                  ICommLinkedDobrin* commLink) {
    SetHardware(hardware);
    m_pInstruction = instruction;
    g_SetElemInstructionModel(instruction);
    m_pCommLinked = commLink;
}

void CDataManageCenter::SetHardware(IHardwareDobrin* hardware) {
    m_pHardware = hardware;
    // The element helpers answer for the project's model.
    g_SetElemModel(hardware);
}

QString CDataManageCenter::GetCamCaption() {
    const tagSysBlockInfo* info = GetSysBlockInfoPtr();
    if (!info)
        return {};
    QStringList names;
    for (const CCamSetting& cam : info->CamList)
        names.append(cam.strName);
    return names.join(u',');
}

void CDataManageCenter::SetCamCaption(const QString& caption) {
    tagSysBlockInfo* info = GetSysBlockInfoPtr();
    // An empty caption is turned away here because split would yield one empty name from it and
    // blank the first cam.
    if (!info || !IsCamModelSupportNew() || caption.isEmpty())
        return;
    const QStringList names = caption.split(u',');
    // Names go by position and the shorter list ends the loop: with three cams, "A,B" renames the
    // first two and leaves the third.
    for (size_t n = 0; n < info->CamList.size() && qsizetype(n) < names.size(); ++n)
        info->CamList[n].strName = names[qsizetype(n)];
}

// Levels 0 and 1 both mean no support; from 2 on the result is one less, so 2 gives 1 and 3 gives
// 2.
quint16 CDataManageCenter::IsCamModelSupportNew() const {
    const quint16 level = m_modCharacter.CamModelSuppert;
    return level >= 2 ? quint16(level - 1) : 0;
}

const QList<CCrossRefInfo*>* CDataManageCenter::GetCrossRefArray() const {
    const QList<CCrossRefInfo*>* entries = m_pCrossRef->GetCrossRefArray();
    return entries->isEmpty() ? nullptr : entries;
}

CGVTList* CDataManageCenter::GetGVTList() {
    return m_strProjectPath.isEmpty() ? nullptr : &m_GVTTable.GetGVTList();
}

// Looks in the current local table first, but only with flag set and a name starting with "#",
// then in the global list, then in the system elements. A miss in one falls through to the next.
QString CDataManageCenter::GetVarOrElemComment(const QString& name, int flag) const {
    QString comment;
    if (flag && m_pCurrentLVT && name.startsWith(u'#') && m_pCurrentLVT->GetCommFromName(name, comment))
        return comment;
    for (const CGVTList* list : {&m_GVTTable.GetGVTList(), &m_sysElemList}) {
        // Starts again from the name for each list, so an address found in the global list is not
        // carried into the system list.
        QString address = name;
        list->FindAddressByName(name, address); // a symbol stands for its address
        if (list->GetCommFromAddr(address, comment))
            return comment;
    }
    return QString();
}

tagTreeFolder* CDataManageCenter::AddFolder(quint32 parent, const QString& name) {
    const quint32 upper = parent & 0xFFFF0000u;
    // The used ids of the range, in order and each once: the k-th (from 0) is upper + k + 1 until the
    // first gap, so the free id is found by halving, and a full range is known from the count alone.
    const auto first = std::lower_bound(m_folderIds.begin(), m_folderIds.end(), upper | 1);
    const auto last = std::upper_bound(first, m_folderIds.end(), upper | 0xFFFF);
    if (last - first == 0xFFFF)
        return nullptr;
    // With ids 0x10001, 0x10002 and 0x10004 in use, mid 1 holds the expected 0x10002, so low
    // becomes 2; mid 2 holds 0x10004 instead of 0x10003, so high becomes 2. The new id is 0x10003,
    // and first + 2 is also the place that keeps the list sorted.
    std::ptrdiff_t low = 0;
    for (std::ptrdiff_t high = last - first; low < high;) {
        const std::ptrdiff_t mid = (low + high) / 2;
        if (first[mid] == (upper | quint32(mid + 1)))
            low = mid + 1;
        else
            high = mid;
    }
    auto folder = std::make_unique<tagTreeFolder>();
    folder->dwParentId = parent;
    folder->dwFolderId = upper | quint32(low + 1);
    folder->strName = name.isEmpty() ? GetNextFolderName(parent) : name;
    m_folderIds.insert(first + low, folder->dwFolderId);
    m_folders.push_back(std::move(folder));
    // The folder is held by its own unique_ptr, so the returned pointer survives later additions;
    // it ends with DeleteFolder or SetFolderList.
    return m_folders.back().get();
}

bool CDataManageCenter::DeleteFolder(quint32 id) {
    const auto it = std::find_if(m_folders.begin(), m_folders.end(),
                                 [id](const auto& folder) { return folder->dwFolderId == id; });
    if (it == m_folders.end())
        return false;
    // The id is still listed after this erase, so the GetFolder call below passes its binary
    // search and really scans for a second folder with that id.
    m_folders.erase(it);
    // A damaged project may list an id twice; the id stays used while a folder has it.
    if (!GetFolder(id))
        m_folderIds.erase(std::lower_bound(m_folderIds.begin(), m_folderIds.end(), id));
    return true;
}

// The sorted ids settle a miss quickly; a hit is then searched in m_folders, where the first of
// several equal ids wins.
tagTreeFolder* CDataManageCenter::GetFolder(quint32 id) {
    if (!std::binary_search(m_folderIds.begin(), m_folderIds.end(), id))
        return nullptr;
    for (const auto& folder : m_folders)
        if (folder->dwFolderId == id)
            return folder.get();
    return nullptr;
}

bool CDataManageCenter::SetFolderParent(quint32 id, quint32 parent) {
    tagTreeFolder* folder = GetFolder(id);
    if (!folder)
        return false;
    // The folder keeps its id, whose upper half still comes from the parent it was created under.
    folder->dwParentId = parent;
    return true;
}

// Tries Folder_01, Folder_02 and so on, with Folder_100 after Folder_99, until no folder directly
// under the same parent has the name in any letter case.
QString CDataManageCenter::GetNextFolderName(quint32 parent) const {
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Folder_%1").arg(n, 2, 10, QLatin1Char('0'));
        bool used = false;
        for (const auto& folder : m_folders)
            used |= folder->dwParentId == parent && folder->strName.compare(name, Qt::CaseInsensitive) == 0;
        if (!used)
            return name;
    }
}

QList<tagTreeFolder> CDataManageCenter::GetFolderList() const {
    QList<tagTreeFolder> list;
    for (const auto& folder : m_folders)
        list.append(*folder);
    return list;
}

// Replaces the whole tree, so folder pointers handed out earlier become invalid. Repeated ids stay
// in m_folders but are listed once in m_folderIds, because the search in AddFolder counts on
// distinct ids.
void CDataManageCenter::SetFolderList(const QList<tagTreeFolder>& folders) {
    m_folders.clear();
    m_folderIds.clear();
    for (const tagTreeFolder& folder : folders) {
        m_folders.push_back(std::make_unique<tagTreeFolder>(folder));
        m_folderIds.push_back(folder.dwFolderId);
    }
    std::sort(m_folderIds.begin(), m_folderIds.end());
    m_folderIds.erase(std::unique(m_folderIds.begin(), m_folderIds.end()), m_folderIds.end());
}

// Needs SetProjectPath first, as the structure and compiled variable files are found through it.
// The result is 1 whatever could be read.
int CDataManageCenter::LoadAll(const QString& gvtPath, const QString& crossRefPath,
                               const QString& sysBlockPath, const QString& linkedPath) {
    Q_UNUSED(crossRefPath);
    Q_UNUSED(linkedPath);
    if (!gvtPath.isEmpty())
        m_GVTTable.OpenFile(gvtPath, 0);
    if (!sysBlockPath.isEmpty())
        m_pSysBlock->LoadFile(sysBlockPath);
    // A missing or unreadable structure file leaves the table empty.
    auto structs = std::make_unique<CVarStructData>();
    QFile file(GetStructDataFileName());
    if (file.open(QIODevice::ReadOnly)) {
        try {
            CMemFile mem(file.readAll());
            CArchive ar(&mem, CArchive::load);
            ar.m_strFileName = file.fileName();
            structs->Serialize(ar);
        } catch (const std::exception&) {
            // Serialize may have filled part of the table before it threw, so a new empty one
            // takes its place.
            structs = std::make_unique<CVarStructData>();
        }
    }
    m_pStructData = std::move(structs);
    auto compiled = std::make_unique<CCustomVarData>();
    if (!compiled->OpenFile(GetVarCompileDataFileName()))
        compiled = std::make_unique<CCustomVarData>();
    m_pVarCompileData = std::move(compiled);
    m_bModified = false;
    return 1;
}

// An empty path fails even when nothing has changed; an unmodified project counts as saved without
// a write.
int CDataManageCenter::SaveAll(const QString& sysBlockPath) {
    if (sysBlockPath.isEmpty())
        return 0;
    if (!m_bModified)
        return 1;
    return RenewSysBlock(sysBlockPath);
}

int CDataManageCenter::RenewSysBlock(const QString& path) {
    if (!m_pSysBlock->SaveFile(path))
        return 0;
    // Cleared only after a successful write, so that after a failure the next SaveAll tries again.
    m_bModified = false;
    return 1;
}

int CDataManageCenter::SaveStructData() {
    try {
        CMemFile mem;
        CArchive ar(&mem, CArchive::store);
        m_pStructData->Serialize(ar);
        // Closed before mem.Data() is read, so that the archive has finished writing to the memory
        // file.
        ar.Close();
        QDir().mkpath(m_strProjectPath + QStringLiteral("/DATA"));
        return platform::SaveFileAtomic(GetStructDataFileName(), mem.Data()) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int CDataManageCenter::SaveGVTTable(const QString& path) {
    return m_GVTTable.SaveFile(path);
}

// The application's access to the open project: the centre's table and paths, saving the project file,
// closing and deleting the project and the compared one.

#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/mainframe.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/crossrefdata.h"
#include "platform/widgets/docmanager.h"
#include "trellink/communicater.h"

// Null when no project is open. The pointer leads into the project centre's own list, so it must
// not be kept past DeleteProject, which destroys the centre.
const QList<tagFileProp>* CTamberlinApp::GetProjectFiles() const {
    return m_pProjCenter ? &m_pProjCenter->GetFileList() : nullptr;
}

bool CTamberlinApp::GetFileProp(std::uint32_t fileId, tagFileProp& record) const {
    return m_pProjCenter && m_pProjCenter->GetFileProp(fileId, record);
}

QString CTamberlinApp::GetFilePathByType(std::uint32_t type) const {
    return m_pProjCenter ? m_pProjCenter->GetFilePathByType(type) : QString();
}

QString CTamberlinApp::GetProjectFilePath() const {
    return m_pProjCenter ? m_pProjCenter->GetProjectFilePath() : QString();
}

// Takes what follows the last '/': "D:/Work/Press/Press.kprj" gives "Press.kprj". With no open
// project the path is empty, no slash is found and the name is empty too.
QString CTamberlinApp::GetProjectFileName() const {
    const QString path = GetProjectFilePath();
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.mid(slash + 1);
}

QString CTamberlinApp::GetHardwareFilePath() const {
    return m_pProjCenter ? m_pProjCenter->GetHardwareFile() : QString();
}

// On false the caller's string is left as it was.
bool CTamberlinApp::GetProjectModel(QString& model) const {
    if (!m_pProjCenter)
        return false;
    model = m_pProjCenter->GetModel();
    return true;
}

void CTamberlinApp::SetProjectModified() {
    if (m_pProjCenter)
        m_pProjCenter->SetModified(true);
    if (m_pDataCenter)
        m_pDataCenter->SetModifyFlag(1);
}

void CTamberlinApp::CountProgramUnits(int& count, int& limit, std::uint32_t category) const {
    count = 0;
    if (m_pProjCenter)
        m_pProjCenter->CountProgramUnits(count, limit, category);
    else
        limit = CProjCenter::ProgramUnitLimit(m_pHardwareDobrin, category);
}

bool CTamberlinApp::SaveProjectFile() {
    if (!m_pProjCenter)
        return false;
    if (m_pDataCenter)
        m_pProjCenter->SetCamCaption(m_pDataCenter->GetCamCaption());
    // Asked before the file is written, so the answer is about the project as it stood before this
    // save; only a changed project makes the frame ask for a new compile.
    const bool modified = m_pProjCenter->IsModified();
    if (!m_pProjCenter->SaveFile())
        return false;
    if (modified && m_pMainFrame)
        m_pMainFrame->SetNeedsRecompile();
    RunHook(m_projectHooks.refreshWorkspace);
    return true;
}

// Asks nothing about unsaved changes: callers run SaveModifiedProject first. The documents close
// while the centre and the hub still exist, and the tree is refreshed after DeleteProject, so that
// it finds no project and empties itself.
void CTamberlinApp::CloseProject(bool keepPort, bool clearMessages) {
    if (!m_pProjCenter)
        return;
    if (clearMessages)
        CErrorCenter::ClearAllMessage();
    GetDocManager().CloseAllDocuments();
    ReleaseModelDobrins();
    ReleaseILVerifier();
    ReleaseDBVerifier();
    DeleteProject();
    RunHook(m_projectHooks.refreshWorkspace);
    if (!keepPort)
        CCommunicater::CloseCPPSerialPort();
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle();
        m_pMainFrame->ClearStatusPanes();
    }
}

void CTamberlinApp::DeleteProject() {
    if (m_pProjCenter)
        m_pProjCenter->Close();
    // The plain pointers are cleared before the objects they point to are destroyed. The centre
    // goes before the hub because CreateProjectPair gave it a pointer to the hub.
    if (m_pProjCenter == m_pProjectCentre.get())
        SetProjCenter(nullptr);
    m_pProjectCentre.reset();
    if (m_pDataCenter == m_pProjectHub.get())
        m_pDataCenter = nullptr;
    m_pProjectHub.reset();
}

// May be called with nothing to compare: CompareWithProject runs it before each new comparison and
// again when one fails. As with the open project, the centre is destroyed before the hub it points
// to.
void CTamberlinApp::CloseCompareProject() {
    if (m_pCompareCenter)
        m_pCompareCenter->Close();
    m_pCompareCenter.reset();
    if (!m_pCompareHub)
        return;
    m_pCompareHub.reset();
    // The compared hub shared the model; the open project's hub is the model of the element helpers again.
    if (m_pDataCenter)
        m_pDataCenter->SetDobrin(m_pHardwareDobrin, m_pInstructionDobrin, m_pCommLinkedDobrin);
}

// Needs a loaded file table, because the path comes from the centre. A project without a
// cross-reference file, or with one that does not open, is left as it is.
void CTamberlinApp::TrimCrossRefPaths() {
    const QString path = GetFilePathByType(FILE_TYPE_CROSSREF);
    if (path.isEmpty())
        return;
    CCrossRefData crossRef;
    if (!crossRef.OpenFile(path))
        return;
    crossRef.TrimFullPath();
    crossRef.SaveFile(path);
}

#pragma once
// The IDE's application object: it owns the Qt application, the main frame, the open project's data and
// the tables loaded at start-up. main() runs InitInstance, the event loop and ExitInstance.

#include "ladrion/shell/ideinstances.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/recentfilelist.h"

#include "baslet/core/projectrecords.h"

#include "baslet/core/csvdatamanager.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <set>

class CBaseData;
class CDocTemplate;
class QIcon;
class CMDIDocBase;
class CDataManageCenter;
class CESICfgData;
class CElemMemoryData;
class CKeyWord;
class CMainFrame;
class ICommLinkedDobrin;
class ICompileExecuter;
class CProjCenter;
class IHardwareDobrin;
class IInstructionDobrin;
class QApplication;
class QWidget;

// What the command line asks for: only a file to open is honoured.
struct ShellCommand {
    QString fileToOpen; // empty: nothing
};
// Update of the recent-file commands: off without a recent-file list, and while an operation, online
// editing or monitoring runs.
bool IsRecentFileCommandEnabled(const CRecentFileList* list, const CMainFrame* frame);

// Reads the arguments (without the program's name). A print, new-document, DDE or registration request,
// or any other switch, opens nothing.
ShellCommand ParseShellCommand(const QStringList& arguments);

struct tagFileProp;

class CTamberlinApp {
public:
    CTamberlinApp();
    ~CTamberlinApp();
    CTamberlinApp(const CTamberlinApp&) = delete;
    CTamberlinApp& operator=(const CTamberlinApp&) = delete;

    // Creates the Qt application and runs the IDE; the process's exit code.
    int Run(int& argc, char** argv);
    // Start-up; false ends the process before any window is left.
    bool InitInstance(const QStringList& arguments);
    // Shut-down after the main window closed; the exit code.
    int ExitInstance();

    // Opens a project file; false while no project could be opened.
    bool OpenDocumentFile(const QString& path);

    // Called by the main frame before it restores its saved layout: applies the stored skin.
    void OnBeforeLoadState();
    // Applies a skin command (0: none) and remembers it.
    void ApplySkin(int command);
    int GetSkin() const { return m_nSkin; }

    // The framework's about command (57664): the about box, modal.
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CCsvDataManager& GetConfigTable() { return m_configTable; }
    CRecentFileList& GetRecentFiles() { return m_recentFiles; }

    // The open project (projectaccess.cpp): centre and hub are non-null exactly while a project is open.
    CProjCenter* GetProjCenter() const { return m_pProjCenter; }
    CDataManageCenter* GetDataCenter() const { return m_pDataCenter; }
    bool IsProjectOpen() const { return m_pProjCenter != nullptr; }
    // A hub handed in from outside the life cycle (tests), borrowed; null ends it.
    void SetDataCenter(CDataManageCenter* hub) { m_pDataCenter = hub; }
    // The file table; null without a project.
    const QList<tagFileProp>* GetProjectFiles() const;
    bool GetFileProp(std::uint32_t fileId, tagFileProp& record) const;
    QString GetFilePathByType(std::uint32_t type) const;
    QString GetProjectFilePath() const;
    // The project file's name without its folder.
    QString GetProjectFileName() const;
    QString GetHardwareFilePath() const;
    bool GetProjectModel(QString& model) const;
    // Marks the centre and the hub modified.
    void SetProjectModified();
    // Program units of a category and the model's limit for it; 0 and 0 without a project.
    void CountProgramUnits(int& count, int& limit, std::uint32_t category) const;
    // The cam caption goes with the project file, which is written; then the workspace is rebuilt.
    bool SaveProjectFile();
    // Empties the message store (clearMessages), closes every document, releases the model and the
    // project, and closes the link's port unless keepPort.
    void CloseProject(bool keepPort, bool clearMessages);
    void DeleteProject();
    bool IsCompareProjectOpen() const { return m_pCompareCenter != nullptr; }
    CProjCenter* GetCompareProjCenter() const { return m_pCompareCenter.get(); }
    CDataManageCenter* GetCompareDataCenter() const { return m_pCompareHub.get(); }
    void CloseCompareProject();
    // The cross-reference file with its file names cut to names, written back.
    void TrimCrossRefPaths();

    // The project life cycle (projectlifecycle.cpp).
    // True when the project is open (whether its main program could be shown or not).
    bool OpenProject(const QString& path);
    void OnFileOpenProject();
    // A recent-file command 57616 to 57631; false while it may not run.
    bool OnRecentProject(int command);
    enum { NEW_PROJECT = 0, NEW_FOR_UPLOAD = 2 };
    bool NewProject(int mode, const QString& model, int defaultEditor, bool inPlace);
    bool SaveProject(bool saveAs);
    bool SaveAll();
    // False when the user cancelled or saving failed.
    bool SaveModifiedProject();
    bool ConvertOldProject();
    void CompareWithProject();
    bool AfterProjectLoad(bool loadData, bool skipLibrary);
    // Steps of the life cycle that later subsystems provide.
    ProjectHooks& GetProjectHooks() { return m_projectHooks; }

    // Project folders and device files (projectfolders.cpp).
    static void CreateProjectFolders(const QString& folder);
    // Copies every file of the source folder into the target, turning old document headers into the
    // current one; false when a file could not be copied.
    static bool CopyFolder(const QString& source, const QString& target);
    // The project's Config folder holds exactly the device description files the project uses.
    void CopyConfigFiles();
    // The project's device description files join the Public folder (never overwriting).
    void LoadConfigFiles();
    static QString GetPublicPath();
    QString GetFastMonitorPath() const;

    // The same for the project centre; a new centre (or none) forgets which units were unlocked.
    void SetProjCenter(CProjCenter* centre);

    // Project files and their documents (openprojectfile.cpp). Fixed ids of documents that show no
    // project entry, and the template index that means "by the entry's type".
    static constexpr std::uint32_t kFbVarTableId = 0xF3001;
    static constexpr std::uint32_t kSysVarTableId = 0xF3002;
    static constexpr std::uint32_t kProjectCompareId = 0xF3003;
    static constexpr int kByFileType = 0xFFFF;
    // The type NewProgramFile takes for "the project's default editor language".
    static constexpr std::uint32_t kDefaultEditorType = 9;
    // The template of the index; null for an index without one.
    CDocTemplate* GetTemplate(int index) const;
    // Opens (or activates) the document of the file id: by the entry's type with kByFileType, else a new
    // document of that template. Null when nothing opened.
    CMDIDocBase* OpenProjectFile(std::uint32_t fileId, int templateIndex = kByFileType);
    bool OpenProjectFileByPath(const QString& path);
    // The main program (file id 1), unless it is missing or protected.
    CMDIDocBase* OpenFirstProgram();
    // Opens the entry of the path and moves its view to the position (the local-variable pane's row p1
    // with lvt set).
    bool OpenFileAtPosition(const QString& path, int p1, int p2, int p3, int p4, int lvt);
    // Opens the program unit that holds the compiled program's step at its line or cell.
    void GotoProgramStep(int step);
    // Adds a unit to the project with its initial data file; the new file id.
    std::uint32_t NewProgramFile(std::uint32_t category, std::uint32_t type, bool open,
                                 std::uint32_t folderId, const QString& name);
    // Writes the initial data file of every entry of a new project.
    void CreateInitialDataFiles();
    bool FindFileIdByPath(const QString& path, std::uint32_t& fileId) const;
    bool GetFileDataPathById(std::uint32_t fileId, QString& path) const;
    // The entry's name or the fixed text of its kind; empty for an id not in the project.
    QString GetFileDisplayName(int fileId) const;
    // The entry's category, 3 for an id not in the project; the icon of a program unit's window when asked.
    int GetFileIcon(std::uint32_t fileId, QIcon* icon = nullptr) const;
    // The kind of the system block's cam at the index (0 cam table, 1 flying shear, 2 chasing cut); -1
    // for an index the model or the system block does not have.
    int GetCamKind(int camIndex) const;
    int CountFilesOfType(std::uint32_t type) const;
    bool HasProtectedProgramUnits() const;
    bool HasSTPrograms() const;
    // Whether the user gave the unit's password since the project was opened.
    bool IsUnitUnlocked(std::uint32_t fileId) const { return m_unlockedUnits.contains(fileId); }

    // The open project's model (appservices.cpp).
    IHardwareDobrin* GetHardwareDobrin() const { return m_pHardwareDobrin; }
    IInstructionDobrin* GetInstructionDobrin() const { return m_pInstructionDobrin; }
    ICommLinkedDobrin* GetCommLinkedDobrin() const { return m_pCommLinkedDobrin; }
    // Creates the interfaces of the model description Config/<model>.so; false keeps the previous ones.
    bool CreateModelDobrins(const QString& model);
    // Releases the model interfaces and the keyword table.
    void ReleaseModelDobrins();
    void ReleaseCommLinkedDobrin();
    // The IL checker the variable services made for the current model, kept here.
    ICompileExecuter* HeldILVerifier() const { return m_pILVerifier; }
    // The IL checker of the open project, made on first use; null without a data hub.
    ICompileExecuter* GetILVerifier();
    void SetILVerifier(ICompileExecuter* verifier) { m_pILVerifier = verifier; }
    void ReleaseILVerifier();
    void ReleaseDBVerifier();
    // The data block checker for the model's D and R ranges, made on first use; null without a data hub.
    ICompileExecuter* GetDBVerifier();
    // The IL keywords, loaded once; null when they cannot be read (an empty table from then on).
    CKeyWord* GetKeyWord();

    // A new data object of a project data kind (the caller owns it); null for a kind without one.
    std::unique_ptr<CBaseData> GetProjectData(int kind);
    // Sizes the element memory image by the model's ranges of the registers the hub's memory type holds.
    void InitElemMemoryData(CElemMemoryData& data, int clear);

    // The settings sheets of the project (projectdialogs.cpp); read-only while an operation, online
    // editing or monitoring runs. Nothing opens without the hub's system block settings.
    bool OpenSystemBlockDialog(int startPage);
    bool OpenCamSettingDialog();
    // True when the user confirmed the motion master settings.
    bool OpenMotionMasterDialog();
    // The sheet of motion slave index (below 32) under the caption; true when it ended with OK. It stores
    // only while the controller is not being worked with.
    bool OpenMotionSlaveDialog(int index, const QString& caption);
    // The ESI description of the vendor from the Public library (the last file of a vendor wins), read on
    // first use; null when no file has that vendor id.
    CESICfgData* GetEsiHolder(quint32 vendorId);
    // Forgets the descriptions, so the next use reads the library again (after an import or a delete).
    void ResetEsiHolders();
    // Gives a sub-dialog the help topic of the dialog it belongs to.
    static void SetDialogHelpID(QWidget* dialog, int resource);

    void SetVarsChanged() { m_bVarsChanged = 1; }
    // The verifier list was rebuilt for the current tables.
    void ClearVarsChanged() { m_bVarsChanged = 0; }
    void SetFbListChanged() { m_bFbListChanged = 1; }
    // The function-block structures were rebuilt for the current units.
    void ClearFbListChanged() { m_bFbListChanged = 0; }
    int IsVarsChanged() const { return m_bVarsChanged; }
    int IsFbListChanged() const { return m_bFbListChanged; }
    int IsOpeningMainProgram() const { return m_bOpeningMainProgram; }

private:
    // The empty data file of the entry's type with its program kind; false for a type without one.
    bool WriteInitialDataFile(const tagFileProp& entry);
    // Releases what start-up made, for a failed start and at the end.
    void ReleaseAll();
    // Pieces of the life cycle (projectlifecycle.cpp).
    bool CreateProjectPair(const QString& path);
    bool ShowProjectDialog(int mode, int defaultEditor, const QString& model,
                           struct ProjectDialogResult& result);
    bool ClearProjectFolder(const QString& projectFile, bool inPlace);
    bool MoveProjectTo(const QString& chosen);
    // The data files the hub names beside the project's entries (they move with a save as).
    QStringList HubDataFiles() const;
    void AddRecentFile(const QString& path);

    std::unique_ptr<QApplication> m_pApplication; // only when Run made it
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_nSkin = 32986;
    std::unique_ptr<CProjCenter> m_pProjectCentre;    // the open project's centre
    CProjCenter* m_pProjCenter = nullptr;             // the centre in use: the project's, or a borrowed one
    std::unique_ptr<CDataManageCenter> m_pProjectHub; // the open project's hub
    CDataManageCenter* m_pDataCenter = nullptr;       // the hub in use: the project's, or a borrowed one
    std::unique_ptr<CProjCenter> m_pCompareCenter;
    std::unique_ptr<CDataManageCenter> m_pCompareHub;
    ProjectHooks m_projectHooks;
    IHardwareDobrin* m_pHardwareDobrin = nullptr;
    IInstructionDobrin* m_pInstructionDobrin = nullptr;
    ICommLinkedDobrin* m_pCommLinkedDobrin = nullptr;
    ICompileExecuter* m_pILVerifier = nullptr;
    ICompileExecuter* m_pDBVerifier = nullptr;
    std::unique_ptr<CKeyWord> m_pKeyWord;
    std::map<quint32, std::shared_ptr<CESICfgData>> m_esiHolders; // shared: the type stays incomplete here
    bool m_bEsiHoldersRead = false;
    int m_bOpeningMainProgram = 0;
    std::set<std::uint32_t> m_unlockedUnits;
    CCsvDataManager m_configTable; // "Config.data"
    int m_bVarsChanged = 1;
    int m_bFbListChanged = 1;
    CRecentFileList m_recentFiles;
    CIdeInstances m_instances;
};

extern CTamberlinApp theApp;

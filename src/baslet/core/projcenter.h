#pragma once
// The open project as the IDE sees it: project file path, model, file table, ids, numbers and default names.

#include "baslet/core/projectrecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

class CDataManageCenter;
class IHardwareDobrin;
class IProjectDobrin;
struct tagZqmLib;

// Added to the XML text's byte count in the length word of the project file (top bit set), and taken off
// again by the reader.
inline constexpr quint32 kProjectLengthOffset = 0x80000000u;
// The project file format version this program writes.
inline constexpr int kProjectFileVersion = 305;

class CProjCenter {
public:
    // Numbering ranges of subroutine numbers: the final low range and the provisional high range.
    enum { SUB_RANGE_LOW = 0, SUB_RANGE_HIGH = 1 };
    // Modes of AddFile.
    enum { ADD_PLAIN = 0, ADD_CHECK_LIMITS = 1, ADD_UNMARKED = 2 };

    CProjCenter() = default;
    virtual ~CProjCenter();
    CProjCenter(const CProjCenter&) = delete;
    CProjCenter& operator=(const CProjCenter&) = delete;

    // The data hub is the application's; the centre never owns it.
    void SetDataManageCenter(CDataManageCenter* hub) { m_pHub = hub; }
    CDataManageCenter* GetDataManageCenter() const { return m_pHub; }
    // The installed models (the application's list), asked when a project names a model library that is
    // not installed under its stored name.
    void SetSupportedModelsQuery(std::function<QList<tagZqmLib>()> query) {
        m_supportedModels = std::move(query);
    }
    // Asked by IsModified whether any open document holds unsaved changes (the main frame answers).
    void SetDocumentsModifiedQuery(std::function<bool()> query) { m_documentsModified = std::move(query); }

    void SetModified(bool modified) { m_bModified = modified; }
    bool IsModified() const;

    const QString& GetProjectFilePath() const { return m_strProjectFilePath; }
    void SetProjectFilePath(const QString& path);
    // The folder of the project file; empty when the path has no folder part.
    QString GetProjectFolder() const;

    int GetDefaultEditor() const { return m_nDefaultEditor; }
    void SetProjectInfo(const QString& model, const QString& description, const QString& hardwareFile,
                        int defaultEditor);
    const QString& GetModel() const { return m_strModel; }
    const QString& GetDescription() const { return m_strDescription; }
    const QString& GetHardwareFile() const { return m_strHardwareFile; }
    const QString& GetCPUVersion() const { return m_strCPUVersion; }
    void SetCPUVersion(const QString& version) { m_strCPUVersion = version; }
    int GetCapability() const { return m_nCapability; }
    void SetCapability(int capability) { m_nCapability = capability; }
    const QString& GetCamCaption() const { return m_strCamCaption; }
    void SetCamCaption(const QString& caption) { m_strCamCaption = caption; }
    // Where the module rack's automatic assignment starts ("D100"); empty before one is given.
    const QString& GetModuleStart() const { return m_strModuleStart; }
    void SetModuleStart(const QString& start) { m_strModuleStart = start; }
    const QString& GetPassword() const { return m_strPassword; }
    void SetPassword(const QString& password);

    // What a project file is, found without showing or asking anything: whether LoadFile can read it
    // (before its version and password questions), and the system's text when it cannot be read at all.
    enum class FileState { Valid, Unreadable, NotProject, UnknownVersion };
    struct FileCheck {
        FileState state = FileState::Valid;
        QString error;
    };
    static FileCheck CheckFile(const QString& path);

    // The project file (projectfile.cpp). SaveFile writes it when the project is modified; LoadFile reads
    // the current or the older form and gives the file's version back; LoadOldFormatFile reads the plain
    // XML of an old project for conversion.
    bool SaveFile();
    bool LoadFile(const QString& path, int& version);
    bool LoadOldFormatFile(const QString& path, int& version);

    const QList<tagFileProp>& GetFileList() const { return m_files; }
    int GetMaxFileId() const { return m_nMaxFileId; }
    int GetMaxSubId() const { return m_nMaxSubId; }
    int GetMaxIntId() const { return m_nMaxIntId; }

    bool GetFileProp(std::uint32_t fileId, tagFileProp& record) const;
    void SetFileProp(std::uint32_t fileId, const tagFileProp& record, bool markModified);
    bool FindFileByName(const QString& name, tagFileProp& record) const;
    bool FindFileByLabel(const QString& label) const;
    // 0 the name is free, 2 the first entry holding it (ignoring case) is the main program, 1 another entry.
    int CheckFileName(const QString& name) const;
    void CollectFileNames(QStringList& names) const;
    void CollectFilePaths(QStringList& paths) const;
    QString GetFilePathByType(std::uint32_t type) const;

    QString GetFileDataPath(const tagFileProp& entry) const;
    QString UpdateFileDataPath(tagFileProp& entry);
    QString GetFileDataPathById(std::uint32_t fileId);
    QString RefreshFilePath(std::uint32_t fileId);
    QString RenameFile(std::uint32_t fileId, const QString& name);
    void SetFileFolder(std::uint32_t fileId, std::uint32_t folderId);
    // Turns the bare file name stored in the project file into a full path.
    void ResolveFilePath(tagFileProp& entry) const;

    bool AddFile(tagFileProp& record, int mode);
    std::uint32_t CreateFileProp(std::uint32_t type, std::uint32_t category, int range, const QString& name,
                                 std::uint32_t folderId);
    void DeleteFile(std::uint32_t fileId);
    void RemoveLibraryFiles();
    const tagFileProp* FindMatchingFile(const tagFileProp& other) const;

    // Entries of the category without the library mark, and the model's limit for it (0 when unknown).
    void CountProgramUnits(int& count, int& limit, std::uint32_t category) const;
    // The model's limit of program units of a category; 0 without a model or for another category.
    static int ProgramUnitLimit(IHardwareDobrin* hardware, std::uint32_t category);
    int AllocSubId(int range) const;
    std::uint32_t UpdateMaxFileId();
    QString MakeUniqueProgramName(const QString& prefix) const;
    QString MakeUniqueMonitorName(const QString& prefix) const;
    QString MakeUniqueFileName(const QString& prefix, std::uint32_t type) const;

    bool CreateDefaultFiles(bool withRoutines);
    void LoadProjectData();
    // Empties the file table and releases the lock on the project file.
    void Close();

    // Holds an exclusive advisory lock on the project file (honoured by every IDE process); false when the
    // path is empty, the file is missing or another process holds it.
    bool LockProjectFile();
    // Releases the lock; false only when closing fails.
    bool UnlockProjectFile();

private:
    // Pieces of the project file reader (projectfile.cpp).
    bool ReadProjectFields(IProjectDobrin& document, bool oldForm);
    bool CheckOpenPassword(IProjectDobrin& document, bool ask);
    void ResolveHardwareFile(bool byInstalledModels);
    void ReadProtectionMarks(int headerLength);

    tagFileProp* Find(std::uint32_t fileId);
    const tagFileProp* Find(std::uint32_t fileId) const;
    QString DefaultTableName(std::uint32_t type, const QString& given) const;
    int SubroutineLimit() const;

    CDataManageCenter* m_pHub = nullptr;
    std::function<bool()> m_documentsModified;
    std::function<QList<tagZqmLib>()> m_supportedModels;
    int m_nDefaultEditor = 0;
    QString m_strDescription;
    QString m_strModel;
    QString m_strCPUVersion;
    int m_nCapability = 0;
    QString m_strCamCaption;
    QString m_strModuleStart;
    QList<tagFileProp> m_files;
    int m_nMaxFileId = 1;
    int m_nMaxSubId = 0;
    int m_nMaxIntId = 0;
    QString m_strProjectFilePath;
    bool m_bModified = false;
    QString m_strHardwareFile;
    QString m_strPassword; // the open password; the file holds only a verifier of it
    int m_lockFd = -1;
};

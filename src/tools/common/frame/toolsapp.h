#pragma once
// The application skeleton of the project tools: language start-up, the one open project with its lock,
// the save question, recent files, new, open, save as, options and the main window's life. Each tool gives
// its names, its project (through the hooks below) and its main window.

#include "tools/common/frame/projectlock.h"
#include "tools/common/frame/recentfiles.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace platform {
class Settings;
}
class CToolsMainFrame;

struct ToolsNames {
    QString profile;                      // "PX.Qelm"
    QString title;                        // "Qelm": the window title, the Documents sub-folder of projects
    QString extension;                    // "qelm", without the dot
    QString nameKey;                      // the about box's name text
    QString versionKey;                   // the about box's version text
    bool optionCheck = true;              // the options dialog shows its check box
    QHash<unsigned, QString> commandKeys; // command id -> the key of its prompt
};

class CToolsApp : public QObject {
    Q_OBJECT
public:
    explicit CToolsApp(ToolsNames names);
    ~CToolsApp() override;

    // The running tool's application object; null outside its life.
    static CToolsApp* Instance();

    const ToolsNames& Names() const { return m_names; }
    platform::Settings& Profile() const { return *m_pProfile; }
    tools::CRecentFileList& RecentFiles() { return *m_pRecentFiles; }
    // "Qelm(*.qelm)"
    QString FileFilter() const;

    // Language from the command text up to its first line feed, else "ProjectLang", else 2052; a missing
    // file falls back to 1033, and a table that cannot be loaded shows the fixed message: false, the end.
    bool LoadLanguage(const QString& commandText);
    // The whole start-up: language, the tool's own (StartUp), the main window shown. False ends.
    bool InitInstance(const QString& commandText);
    // Closes the project without asking; the tool releases its own after it.
    virtual void ExitInstance();
    // Start-up, the event loop until the main window closed, the exit: the exit code.
    int Run(const QString& commandText);

    CToolsMainFrame* GetMainFrame() const { return m_pMainFrame; }

    bool IsModified() const { return m_bModified; }
    void SetModified(bool modified = true) { m_bModified = modified; }
    bool IsProjectLocked() const { return m_lock.IsLocked(); }

    // Opens (create 0) or creates (create 1) the project: 1 on success.
    int OpenProject(const QString& path, int create);
    // After the save question: 1 when closed or nothing was open, 0 when cancelled or the save failed.
    int CloseProject();
    // Saves to the project's path, or first moves the project to the new path: 1 on success.
    int SaveProject(const QString& path = QString());
    // Releases the lock and deletes the project; no question.
    void DiscardProject();
    // Locks the project's file: 1 when held.
    int LockProjectFile();

    // The commands of the skeleton.
    void OnNewProject();
    void OnOpenProject();
    void OnSaveProjectAs();
    void OnOpenRecentFile(int index);
    void OnOptions();
    void OnAbout();

    quint32 m_nLanguage = 1033;      // for the next start; the options dialog writes it
    quint32 m_nStartLanguage = 1033; // the program runs with it

    // The tool's project.
    virtual bool HasProject() const = 0;
    virtual QString ProjectPath() const = 0;

protected:
    // A new empty project object with the path, replacing none.
    virtual void MakeProject(const QString& path) = 0;
    virtual void SetProjectPath(const QString& path) = 0;
    virtual int ReadProject() = 0;
    virtual int WriteProject() = 0;
    virtual void DeleteProject() = 0;
    // Before a save: the shown view's edits into the data; false refuses the save.
    virtual bool PrepareSave() { return true; }
    // Destroys the view that shows a part of the project.
    virtual void DestroyChildView() {}
    // After a project was opened, created or closed: the tree, the title.
    virtual void ProjectChanged();
    // The tool's start-up after the language (link settings); false ends.
    virtual bool StartUp() { return true; }
    virtual CToolsMainFrame* CreateMainFrame() = 0;

private:
    ToolsNames m_names;
    std::unique_ptr<platform::Settings> m_pProfile;
    std::unique_ptr<tools::CRecentFileList> m_pRecentFiles;
    CProjectLock m_lock;
    bool m_bModified = false;
    CToolsMainFrame* m_pMainFrame = nullptr;
};

// The life of a tool on the program's arguments (the command text is those after its name): the application
// object (the one that exists, else a new one), the tool's object, Run.
int RunTool(int argc, char** argv, const std::function<std::unique_ptr<CToolsApp>()>& makeApp);

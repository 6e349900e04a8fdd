#pragma once
// The IDE's application object: it owns the Qt application, the main frame, the open project's data and
// the tables loaded at start-up. main() runs InitInstance, the event loop and ExitInstance.

#include "ladrion/shell/ideinstances.h"
#include "ladrion/shell/recentfilelist.h"

#include "baslet/core/csvdatamanager.h"

#include <QString>
#include <QStringList>

#include <memory>

class CDataManageCenter;
class CMainFrame;
class CProjCenter;
class IHardwareDobrin;
class IInstructionDobrin;
class QApplication;

// What the command line asks for: only a file to open is honoured.
struct ShellCommand {
    QString fileToOpen; // empty: nothing
};
// Reads the arguments (without the program's name). A print, new-document, DDE or registration request,
// or any other switch, opens nothing.
ShellCommand ParseShellCommand(const QStringList& arguments);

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

    CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
    CCsvDataManager& GetConfigTable() { return m_configTable; }
    CRecentFileList& GetRecentFiles() { return m_recentFiles; }

    CProjCenter* GetProjCenter() const { return m_pProjCenter; }
    CDataManageCenter* GetDataCenter() const { return m_pDataCenter; }
    bool IsProjectOpen() const { return m_pProjCenter != nullptr; }

    void SetVarsChanged() { m_bVarsChanged = 1; }
    void SetFbListChanged() { m_bFbListChanged = 1; }
    int IsVarsChanged() const { return m_bVarsChanged; }
    int IsFbListChanged() const { return m_bFbListChanged; }
    int IsOpeningMainProgram() const { return m_bOpeningMainProgram; }

private:
    // Releases what start-up made, for a failed start and at the end.
    void ReleaseAll();
    void ReleaseModelDobrins();

    std::unique_ptr<QApplication> m_pApplication; // only when Run made it
    std::unique_ptr<CMainFrame> m_pMainFrame;
    int m_nSkin = 32986;
    CProjCenter* m_pProjCenter = nullptr;
    CDataManageCenter* m_pDataCenter = nullptr;
    IHardwareDobrin* m_pHardwareDobrin = nullptr;
    IInstructionDobrin* m_pInstructionDobrin = nullptr;
    int m_bOpeningMainProgram = 0;
    CCsvDataManager m_configTable; // "Config.data"
    int m_bVarsChanged = 1;
    int m_bFbListChanged = 1;
    CRecentFileList m_recentFiles;
    CIdeInstances m_instances;
};

extern CTamberlinApp theApp;

#pragma once
// The module tool's application object on the tools' frame: the open project, the group view behind it,
// the serial link settings of the Modbus master, and the Upgrade launcher.

#include "tools/common/frame/toolsapp.h"

#include <memory>

namespace qelm {

class CQelmProjectData;
class CMainFrame;
class CQelmView;

class CQelmApp : public CToolsApp {
    Q_OBJECT
public:
    CQelmApp();
    ~CQelmApp() override;

    // The running program's application object; null outside its life.
    static CQelmApp* Instance();

    void ExitInstance() override;

    qelm::CQelmProjectData* GetProject() const { return m_pProject.get(); }
    CMainFrame* GetMainFrame() const;
    // The main view that hosts the group view; null before the main window exists.
    CQelmView* GetMainView() const;

    // The message of a link result of the Modbus master: 0 none, 4 "210339", 5 "211201", else "211202".
    int ReportLinkResult(int code);
    // Destroys the group view when it shows a module of the station (any module for -1).
    void CloseGroupView(int station);
    // SyncData of the group view when it shows a module of the station (any module for -1).
    void SyncGroupView(int station, bool toData);
    // The six "Serial_" values of the profile handed to the Modbus master.
    void ApplyLinkSettings();
    // The link dialog on the master's settings; on OK kept in the profile; either way handed back.
    void OnLinkSettings();
    // Starts Upgrade of the program folder with the language for the next start; "210350" without it.
    void OnUpgrade();
    static QString UpgradePath();

    bool HasProject() const override { return m_pProject != nullptr; }
    QString ProjectPath() const override;

protected:
    void MakeProject(const QString& path) override;
    void SetProjectPath(const QString& path) override;
    int ReadProject() override;
    int WriteProject() override;
    void DeleteProject() override;
    bool PrepareSave() override;
    void DestroyChildView() override;
    bool StartUp() override;
    CToolsMainFrame* CreateMainFrame() override;

private:
    std::unique_ptr<qelm::CQelmProjectData> m_pProject;
};

// The whole life of the program on its arguments; the exit code.
int RunQelm(int argc, char** argv);

} // namespace qelm

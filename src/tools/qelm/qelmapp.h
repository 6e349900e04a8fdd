#pragma once
// The module tool's application object: start-up and language, the open project with its lock, the
// recent files, the save question, and the serial link settings of the Modbus master.

#include <QObject>
#include <QString>

#include <memory>

namespace platform {
class Settings;
}
namespace qelm {
class CQelmProjectData;
}
class CMainFrame;
class CQelmView;

class CQelmApp : public QObject {
    Q_OBJECT
public:
    CQelmApp();
    ~CQelmApp() override;

    // The running program's application object; null outside its life.
    static CQelmApp* Instance();

    // Start-up on the command text (the program's arguments after its name): language, link settings, the
    // main window shown. False ends the program.
    bool InitInstance(const QString& commandText);
    // Closes the project without asking and releases the Modbus master.
    void ExitInstance();

    qelm::CQelmProjectData* GetProject() const { return m_pProject.get(); }
    bool IsModified() const { return m_bModified; }
    // Every change of project data sets it.
    void SetModified(bool modified = true) { m_bModified = modified; }
    CMainFrame* GetMainFrame() const { return m_pMainFrame; }
    CQelmView* GetMainView() const { return m_pMainView; }
    // The profile "PX.Qelm".
    platform::Settings& Profile() const { return *m_pProfile; }

    // The message of a link result of the Modbus master: 0 none, 4 "210339", 5 "211201", else "211202".
    int ReportLinkResult(int code);
    // Destroys the group view when it shows a module of the station (any module for -1).
    void CloseGroupView(int station);
    // SyncData of the group view when it shows a module of the station (any module for -1).
    void SyncGroupView(int station, bool toData);

    quint32 m_nLanguage = 1033;      // for the next start; the options dialog writes it
    quint32 m_nStartLanguage = 1033; // the program runs with it

private:
    std::unique_ptr<platform::Settings> m_pProfile;
    std::unique_ptr<qelm::CQelmProjectData> m_pProject;
    bool m_bModified = false;
    CMainFrame* m_pMainFrame = nullptr;
    CQelmView* m_pMainView = nullptr;
};

// The whole life of the program on its arguments; the exit code.
int RunQelm(int argc, char** argv);

#pragma once
// Portsmith's application: the project of module slots and communication tables on the tools' skeleton, the
// USB link handed to Trellink, and the table view's check before every save.

#include "tools/common/frame/toolsapp.h"
#include "tools/portsmith/core/portsmithdata.h"
#include "tools/portsmith/portsmithhost.h"

#include <memory>

namespace portsmith {

class CMainFrame;

class CPortsmithApp : public CToolsApp, public IPortsmithHost {
    Q_OBJECT
public:
    CPortsmithApp();
    ~CPortsmithApp() override;

    static CPortsmithApp* Instance();
    void ExitInstance() override;

    bool HasProject() const override { return m_pProject != nullptr; }
    QString ProjectPath() const override { return m_pProject ? m_pProject->m_strPath : QString(); }

    // What the tree and the frame need of the application.
    CPortsmithProjectData* Project() override { return m_pProject.get(); }
    void SetModified() override { CToolsApp::SetModified(true); }
    bool SaveProject() override { return CToolsApp::SaveProject() != 0; }
    CPortsmithView* MainView() override;
    const tagSerialInfo& Link() const override;
    CMainFrame* Frame() const;

protected:
    void MakeProject(const QString& path) override;
    void SetProjectPath(const QString& path) override { m_pProject->m_strPath = path; }
    int ReadProject() override { return m_pProject->OpenFile(m_pProject->m_strPath); }
    int WriteProject() override { return m_pProject->SaveFile(m_pProject->m_strPath); }
    void DeleteProject() override { m_pProject.reset(); }
    bool PrepareSave() override;
    void DestroyChildView() override;
    CToolsMainFrame* CreateMainFrame() override;

private:
    std::unique_ptr<CPortsmithProjectData> m_pProject;
};

// The life of the program on its arguments; the exit code.
int RunPortsmith(int argc, char** argv);

} // namespace portsmith

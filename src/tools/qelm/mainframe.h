#pragma once
// The module tool's main window: the frame's menus and toolbar with the module, cycle and link commands,
// the project tree in the left pane and the main view that hosts one group view.

#include "tools/common/frame/toolsmainframe.h"

namespace qelm {

class CQelmApp;
class CQelmTree;
class CQelmView;

class CMainFrame : public CToolsMainFrame {
    Q_OBJECT
public:
    static constexpr int ID_ADD_MODULE = 32776;
    static constexpr int ID_DELETE_ALL = 32777;
    static constexpr int ID_WRITE_ALL = 32778;
    static constexpr int ID_READ_ALL = 32779;
    static constexpr int ID_LINK_SETTINGS = 32788;
    static constexpr int ID_CLOSE_PORT = 32796;
    static constexpr int ID_START_CYCLE = 32797;
    static constexpr int ID_STOP_CYCLE = 32798;
    static constexpr int ID_UPGRADE = 32816;

    explicit CMainFrame(CQelmApp& app);

    CQelmView* GetView() const { return m_pView; }
    CQelmTree* GetProjectTree() const;

    void UpdateCommandStates() override;
    void ProjectChanged() override;

private:
    CQelmApp& m_app;
    CQelmView* m_pView;
};

} // namespace qelm

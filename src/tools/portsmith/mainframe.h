#pragma once
// Portsmith's main window: the tools' frame with the module and controller menus, the project tree of module
// slots, the main view with the table of one module, and the USB link settings handed to Trellink.

#include "tools/common/frame/toolsmainframe.h"
#include "tools/portsmith/projectcommands.h"

#include "baslet/core/sharedtypes.h"
#include "trellink/commtypes.h"

namespace portsmith {

class CPortsmithApp;
class CPortsmithView;
class CSlotCommands;

class CMainFrame : public CToolsMainFrame, public ProjectCommands {
    Q_OBJECT
public:
    static constexpr int ID_LINK_SETTINGS = 32788;
    static constexpr int ID_CLOSE_LINK = 32796;
    static constexpr int kPaneWidth = 180;

    explicit CMainFrame(CPortsmithApp& app);

    CPortsmithView* View() const { return m_pView; }
    CSlotCommands* Slots() const { return m_pSlots; }

    void OnLinkSettings();
    void UpdateCommandStates() override;
    void ProjectChanged() override;

    tagSerialInfo m_serialInfo;
    EnumProtocalType m_nProtocol{}; // the controller's own framed protocol

private:
    CPortsmithApp& m_app;
    CPortsmithView* m_pView;
    CSlotCommands* m_pSlots;
};

} // namespace portsmith

/*
 * Assembles the main window and connects its parts: menu commands go to the slot commands, the
 * application or Trellink, and the central view reports edits back to the application. The
 * constructor also configures the USB link from the profile. Afterwards the link record changes
 * through the settings dialog, and the command states follow whether a project is open.
 */
#include "tools/portsmith/mainframe.h"

#include "tools/common/frame/viewtree.h"
#include "tools/portsmith/comsettingdlg.h"
#include "tools/portsmith/portsmithapp.h"
#include "tools/portsmith/portsmithbaseview.h"
#include "tools/portsmith/portsmithview.h"
#include "tools/portsmith/slotcommands.h"

#include "platform/settings.h"
#include "trellink/communicater.h"

#include <QAction>
#include <QMenu>

// The pictures of Portsmith's own commands; the resource of a static library is not loaded by itself, and its
// loader is declared outside any namespace.
static void InitPortsmithPictures() {
    Q_INIT_RESOURCE(portsmith);
}

namespace portsmith {

namespace {

const QString kPortValue = QStringLiteral("Serial_Port");
const QString kTimeOutValue = QStringLiteral("Serial_TimeOut");

} // namespace

// The base class must receive the tree first, because the slot commands are built on what GetTree
// returns.
CMainFrame::CMainFrame(CPortsmithApp& app)
    : CToolsMainFrame(app, new CSlotTree, kPaneWidth), m_app(app), m_pView(new CPortsmithView(this)),
      m_pSlots(new CSlotCommands(GetTree(), &app)) {
    InitPortsmithPictures();
    // Language and modified callback are set before a module can be opened, since ShowModule
    // copies both into each table view it creates.
    m_pView->m_nLanguage = int(app.m_nStartLanguage);
    m_pView->m_onModified = [&app] { app.SetModified(); };
    setCentralWidget(m_pView);

    AddFileMenu();
    QMenu* modules = AddMenu("211415");
    for (const auto& [id, key] : {std::pair{ID_ADD_MODULE, "211416"}, std::pair{ID_CLEAR_MODULES, "211417"}})
        AddCommand(modules, id, key, [this, id = id] { m_pSlots->OnCommand(id); });
    QMenu* link = AddMenu("211414");
    AddCommand(link, ID_LINK_SETTINGS, "3993002", [this] { OnLinkSettings(); });
    AddCommand(link, ID_CLOSE_LINK, "200257", [] { CCommunicater::CloseCPPSerialPort(); });
    AddCommand(link, ID_DOWNLOAD, "3995002", [this] { m_pSlots->OnDownload(); });
    AddCommand(link, ID_UPLOAD, "3995003", [this] { m_pSlots->OnUpload(); });
    // Closing from the menu runs the table's check, so a table that fails it stays open.
    AddViewMenu("200247", [this] { m_pView->CloseTableView(true); });
    QMenu* tools = AddMenu("200255");
    AddCommand(tools, ID_OPTIONS, "200124", [&app] { app.OnOptions(); });
    QMenu* help = AddMenu("3993000");
    AddCommand(help, ID_ABOUT, "3993001", [&app] { app.OnAbout(); });
    FinishBars({ID_NEW, ID_OPEN, ID_SAVE, ID_SAVE_AS, 0, ID_ADD_MODULE, ID_CLEAR_MODULES, 0, ID_LINK_SETTINGS,
                ID_CLOSE_LINK, ID_DOWNLOAD, ID_UPLOAD, 0, ID_ABOUT, ID_EXIT});

    // The link: USB, the controller's own protocol, the device and the extra reply time of the profile.
    CCommunicater::SetInterface(INTERFACE_USB);
    CCommunicater::SetProtocal(&m_nProtocol);
    m_serialInfo.nUsbDevice = app.Profile().ReadLong(QString(), kPortValue, 0);
    // A stored value outside the range is pulled to its nearest end: 25 becomes 10, -3 becomes 0,
    // and a missing value gives 0.
    m_serialInfo.nExtraReplySeconds = std::clamp(app.Profile().ReadLong(QString(), kTimeOutValue, 0), 0, 10);
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
    // The base constructor cannot reach this class's override, so the project commands get their
    // first state here.
    UpdateCommandStates();
}

void CMainFrame::OnLinkSettings() {
    CComSettingDlg dialog(m_serialInfo, this);
    if (dialog.DoModal() == CScrollDialog::IDOK) {
        m_serialInfo = dialog.m_serialInfo;
        // Written only on OK, under the same names the constructor reads at the next start.
        m_app.Profile().WriteLong(QString(), kPortValue, m_serialInfo.nUsbDevice);
        m_app.Profile().WriteLong(QString(), kTimeOutValue, m_serialInfo.nExtraReplySeconds);
    }
    // Trellink takes the record again whatever the answer.
    CCommunicater::SetCommunicatCPPCfg(&m_serialInfo, this);
}

void CMainFrame::UpdateCommandStates() {
    // The base sets its own commands first; the four that need a project follow. Closing the link
    // and its settings stay out of this list because they work without one.
    CToolsMainFrame::UpdateCommandStates();
    const bool project = m_app.HasProject();
    for (const int id : {ID_ADD_MODULE, ID_CLEAR_MODULES, ID_DOWNLOAD, ID_UPLOAD})
        if (QAction* action = Command(id))
            action->setEnabled(project);
}

void CMainFrame::ProjectChanged() {
    m_pSlots->RebuildTree();
}

} // namespace portsmith

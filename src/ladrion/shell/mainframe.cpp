#include "ladrion/shell/mainframe.h"

#include "ladrion/shell/shellconstants.h"
#include "ladrion/shell/splashwnd.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/crypter.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/sharedtypes.h"
#include "baslet/elements/monitelembuffer.h"
#include "platform/settings.h"
#include "platform/widgets/docmanager.h"
#include "trellink/communicater.h"

#include <QCloseEvent>
#include <QMdiArea>

CMainFrame::CMainFrame() : m_pMonitorBuffer(std::make_unique<CMonitElemBuffer>()) {
    setObjectName(ZQM::kMainFrameClass.toString());
    m_pMdiArea = new QMdiArea(this);
    m_pMdiArea->setViewMode(QMdiArea::TabbedView);
    m_pMdiArea->setTabsClosable(true);
    m_pMdiArea->setTabsMovable(true);
    m_pMdiArea->setDocumentMode(true);
    setCentralWidget(m_pMdiArea);
    GetDocManager().SetMdiArea(m_pMdiArea);
    resize(1024, 720);
}

CMainFrame::~CMainFrame() {
    // The link and the singletons of the libraries go with the frame that used them.
    CCommunicater::Destroy();
    m_pMonitorBuffer.reset();
    CErrorCenter::Destroy();
    CCrypter::Destroy();
}

bool CMainFrame::Create() {
    CSplashWnd::ShowSplashScreen(this);
    UpdateFrameTitle();
    RegisterSettingDefaults();
    ApplyStartupSettings(m_gdiItems, m_link, this);
    theApp.OnBeforeLoadState();
    LoadWorkspaceState();
    return true;
}

QString CMainFrame::FrameTitle(const QString& projectPath) {
    const QString product = g_language.GetString(shell::kProductNameKey.toString(), 1);
    return projectPath.isEmpty() ? product : product + u" - ["_qs + projectPath + u']';
}

void CMainFrame::UpdateFrameTitle(const QString& projectPath) {
    setWindowTitle(FrameTitle(projectPath));
}

int CMainFrame::NeedsRecompile() const {
    if (m_nNeedsRecompile)
        return 1;
    return m_bOnlineEdit;
}

void CMainFrame::LoadWorkspaceState() {
    const platform::Settings settings;
    const QString subKey = shell::kWorkspaceSubKey.toString();
    restoreGeometry(settings.ReadBinary(subKey, shell::kWindowGeometryValue.toString()));
    restoreState(settings.ReadBinary(subKey, shell::kWindowStateValue.toString()));
}

void CMainFrame::SaveWorkspaceState() const {
    platform::Settings settings;
    const QString subKey = shell::kWorkspaceSubKey.toString();
    settings.WriteBinary(subKey, shell::kWindowGeometryValue.toString(), saveGeometry());
    settings.WriteBinary(subKey, shell::kWindowStateValue.toString(), saveState());
    settings.WriteLong(subKey, shell::kSkinValue.toString(), theApp.GetSkin());
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A modified project is saved or given up first; cancelling keeps the window.
    if (!theApp.SaveModifiedProject()) {
        event->ignore();
        return;
    }
    theApp.CloseProject(false, true);
    SaveWorkspaceState();
    event->accept();
}

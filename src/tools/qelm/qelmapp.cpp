#include "tools/qelm/qelmapp.h"

#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"

#include "platform/messagebox.h"
#include "platform/settings.h"

#include <QApplication>

namespace {

CQelmApp* g_app = nullptr;

} // namespace

CQelmApp::CQelmApp() : m_pProfile(std::make_unique<platform::Settings>(QStringLiteral("PX.Qelm"))) {
    g_app = this;
}

CQelmApp::~CQelmApp() {
    if (g_app == this)
        g_app = nullptr;
}

CQelmApp* CQelmApp::Instance() {
    return g_app;
}

bool CQelmApp::InitInstance(const QString&) {
    return true;
}

void CQelmApp::ExitInstance() {
    m_pProject.reset();
    m_bModified = false;
    qelm::CCommunicater::Instance().ClosePort(false);
}

int CQelmApp::ReportLinkResult(int code) {
    if (code == 0)
        return code;
    const QString key = code == 4 ? u"210339"_qs : code == 5 ? u"211201"_qs : u"211202"_qs;
    platform::MessageBoxByKey(key, platform::MB_OK | platform::MB_ICONWARNING);
    return code;
}

void CQelmApp::CloseGroupView(int) {}

void CQelmApp::SyncGroupView(int, bool) {}

int RunQelm(int argc, char** argv) {
    QApplication application(argc, argv);
    CQelmApp app;
    if (!app.InitInstance(QCoreApplication::arguments().mid(1).join(u' ')))
        return 0;
    app.ExitInstance();
    return 0;
}

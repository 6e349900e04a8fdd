#include "tools/pathscope/pathscopeapp.h"

#include "tools/pathscope/pathscopedlg.h"

namespace pathscope {

CPathscopeApp::CPathscopeApp()
    : CMonitorApp(
          {QStringLiteral("Morvex-Pathscope"), QStringLiteral("1045"), QStringLiteral("Track.data"), {}}) {}

std::unique_ptr<CScrollDialog> CPathscopeApp::CreateMainDialog() {
    return std::make_unique<CPathscopeDlg>();
}

void CPathscopeApp::SaveState(CScrollDialog& dialog) {
    // A failed write leaves the previous file; the next start shows what it holds.
    static_cast<CPathscopeDlg&>(dialog).SaveStateFile(CPathscopeDlg::StateFilePath());
}

int RunPathscope(int argc, char** argv) {
    CPathscopeApp app;
    return app.Run(argc, argv);
}

} // namespace pathscope

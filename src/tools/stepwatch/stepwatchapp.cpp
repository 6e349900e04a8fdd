/*
 * Supplies the shared monitor application with this program's names and command keys, creates its
 * main dialog and writes the state file when asked to save.
 */
#include "tools/stepwatch/stepwatchapp.h"

#include "tools/stepwatch/stepwatchdlg.h"

namespace stepwatch {

CStepwatchApp::CStepwatchApp()
    : CMonitorApp({QStringLiteral("Morvex-Stepwatch"), QStringLiteral("1011"),
                   QStringLiteral("Sequence.data"), CStepwatchDlg::CommandKeys()}) {}

std::unique_ptr<CScrollDialog> CStepwatchApp::CreateMainDialog() {
    return std::make_unique<CStepwatchDlg>();
}

void CStepwatchApp::SaveState(CScrollDialog& dialog) {
    // The cast relies on CreateMainDialog making no other dialog type.
    static_cast<CStepwatchDlg&>(dialog).SaveStateFile(CStepwatchDlg::StatePath());
}

int RunStepwatch(int argc, char** argv) {
    CStepwatchApp app;
    return app.Run(argc, argv);
}

} // namespace stepwatch

#pragma once
// The track monitor's application object: the monitors' start-up with its own names, and its main dialog.

#include "tools/common/monitorapp.h"

namespace pathscope {

class CPathscopeApp : public CMonitorApp {
public:
    CPathscopeApp();

protected:
    std::unique_ptr<CScrollDialog> CreateMainDialog() override;
    // Track.data with the dialog's settings and track, after every run.
    void SaveState(CScrollDialog& dialog) override;
};

// The program: its main() calls only this.
int RunPathscope(int argc, char** argv);

} // namespace pathscope

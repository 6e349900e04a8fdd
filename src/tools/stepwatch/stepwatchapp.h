#pragma once
// The sequence monitor's application object: the monitors' start-up with its own names, and its main
// dialog.

#include "tools/common/monitorapp.h"

namespace stepwatch {

class CStepwatchApp : public CMonitorApp {
public:
    CStepwatchApp();

protected:
    std::unique_ptr<CScrollDialog> CreateMainDialog() override;
    // Sequence.data with every point, after every end of the main dialog.
    void SaveState(CScrollDialog& dialog) override;
};

// The program: its main() calls only this.
int RunStepwatch(int argc, char** argv);

} // namespace stepwatch

// The IDE program: the subsystems register their panes and document templates (the shell knows none of
// them), then the application object runs it.
#include "ladrion/registersubsystems.h"
#include "ladrion/shell/publicdevices.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/filehelpers.h"

int main(int argc, char** argv) {
    RegisterIdeSubsystems();
    SetUpPublicDevices(g_fGetConfigPath(), g_fGetPublicPath());
    return theApp.Run(argc, argv);
}

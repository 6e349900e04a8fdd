// The IDE program: the workspace fills the frame's panes, then the application object runs it.
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/workspacepanes.h"

int main(int argc, char** argv) {
    RegisterWorkspacePanes();
    return theApp.Run(argc, argv);
}

// The IDE program: the subsystems register their panes and document templates (the shell knows none of
// them), then the application object runs it.
#include "ladrion/editors/ildoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/findreplacedlg.h"
#include "ladrion/workspace/optiondlg.h"
#include "ladrion/workspace/workspacepanes.h"

int main(int argc, char** argv) {
    RegisterWorkspacePanes();
    RegisterOptionDialog();
    RegisterFindDialogs();
    RegisterLadderDocTemplate();
    RegisterILEditor();
    return theApp.Run(argc, argv);
}

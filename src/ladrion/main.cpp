// The IDE program: the subsystems register their panes and document templates (the shell knows none of
// them), then the application object runs it.
#include "ladrion/editors/dbdoc.h"
#include "ladrion/editors/ildoc.h"
#include "ladrion/ladder/lddocfactory.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/workspace/editorsettingdlg.h"
#include "ladrion/workspace/optiondlg.h"
#include "ladrion/workspace/workspacepanes.h"

int main(int argc, char** argv) {
    RegisterWorkspacePanes();
    RegisterOptionDialog();
    RegisterEditorSettingDialog();
    RegisterLadderDocTemplate();
    RegisterILEditor();
    RegisterDBEditor();
    return theApp.Run(argc, argv);
}

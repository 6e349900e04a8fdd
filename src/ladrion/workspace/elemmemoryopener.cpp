/*
 * Installs the opener through which the project tree runs the element memory dialog, modally, for
 * the requested path.
 */
#include "ladrion/workspace/elemmemoryopener.h"

#include "ladrion/maintenance/elemmemorydlg.h"
#include "ladrion/workspace/treedialogs.h"

void RegisterElemMemoryOpener() {
    RegisterTreeDialog(TreeDialog::ElemMemory, [](TreeDialogRequest& request) {
        CElemMemoryDlg dialog(request.path);
        return dialog.DoModal();
    });
}

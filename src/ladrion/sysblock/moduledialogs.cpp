#include "ladrion/sysblock/moduledialogs.h"

#include "ladrion/sysblock/analogaddadlg.h"
#include "ladrion/sysblock/analogtcdlg.h"
#include "ladrion/sysblock/extaddadlg.h"
#include "ladrion/sysblock/extdidodlg.h"

#include <memory>

namespace {

template <typename Dialog> int RunOnCopy(SpecModal& module, ISpecModalDobrin* description) {
    Dialog dialog(&module, description);
    const int result = dialog.DoModal();
    if (result == CScrollDialog::IDOK)
        module = dialog.GetSpecModal();
    return result;
}

} // namespace

int RunAnalogModuleDialog(SpecModal& module, ISpecModalDobrin* description) {
    switch (module.nKind) {
    case 0:
    case 1:
    case 2:
        return RunOnCopy<CAnalogADDADlg>(module, description);
    case 3:
    case 4:
        return RunOnCopy<CAnalogTCDlg>(module, description);
    default:
        return CScrollDialog::IDCANCEL;
    }
}

int RunLeftModuleDialog(SpecModal& module) {
    switch (module.nKind) {
    case 51:
    case 52:
        return CExtDiDoDlg(module).DoModal();
    case 55:
    case 56:
        return CExtAdDaDlg(module).DoModal();
    default:
        return CScrollDialog::IDCANCEL;
    }
}

/*
 * Chooses the parameter dialog that fits a module, runs it modally and returns its result. For the
 * module rack, three functions switch on the record's nKind, and a kind with no case opens
 * nothing. For the project tree, a handler switches on the request's index instead and passes on
 * what it does not handle to the opener registered earlier.
 */
#include "ladrion/sysblock/moduledialogs.h"

#include "ladrion/sysblock/analogaddadlg.h"
#include "ladrion/sysblock/analogtcdlg.h"
#include "ladrion/sysblock/extaddadlg.h"
#include "ladrion/sysblock/extdidodlg.h"
#include "ladrion/sysblock/exthcdlg.h"
#include "ladrion/sysblock/extscomdlg.h"
#include "ladrion/sysblock/extwtdlg.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "platform/messagebox.h"

#include <QApplication>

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

int RunExtModuleDialog(SpecModal& module) {
    switch (module.nKind) {
    case 34:
        // The null first argument stands for the slot record, which a rack module does not have;
        // the tree handler below leaves the second one null instead.
        return CExtWtDlg(nullptr, &module).DoModal();
    case 35:
        return CExtHcDlg(nullptr, &module).DoModal();
    default:
        return CScrollDialog::IDCANCEL;
    }
}

void RegisterEtherCATModuleDialogs() {
    // The earlier opener is known only once RegisterTreeDialog returns, after the lambda is built.
    // The shared holder lets the lambda capture it beforehand and see the value assigned
    // afterwards.
    auto previous = std::make_shared<TreeDialogOpener>();
    *previous = RegisterTreeDialog(TreeDialog::EtherCATModule, [previous](TreeDialogRequest& request) -> int {
        auto* module = static_cast<tagEtherCATModule*>(request.record);
        QWidget* parent = QApplication::activeWindow();
        if (module) {
            switch (request.index) {
            case kModuleWeighing:
                return CExtWtDlg(module, nullptr, parent).DoModal();
            case kModuleCounter:
                return CExtHcDlg(module, nullptr, parent).DoModal();
            case kModuleSerial:
                return CExtScomDlg(*module, parent).DoModal();
            default:
                break;
            }
        }
        // Reached for a null record or another index; IDCANCEL when there is no earlier opener.
        return *previous ? (*previous)(request) : int(platform::IDCANCEL);
    });
}

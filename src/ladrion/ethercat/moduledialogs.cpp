/*
 * Connects the module dialogs to their two ways of being opened. A request from the project tree
 * carries a slot module and its class, which selects the dialog; the module list finds a dialog by
 * its registered name and passes an extension module. Both paths end in Run, which sets the device
 * file and start register before the modal loop starts.
 */
#include "ladrion/ethercat/moduledialogs.h"

#include "ladrion/ethercat/analoginputdlg.h"
#include "ladrion/ethercat/analogoutputdlg.h"
#include "ladrion/ethercat/didodlg.h"
#include "ladrion/ethercat/temperaturedlg.h"
#include "ladrion/shell/dialogregistry.h"
#include "ladrion/workspace/treedialogs.h"

#include "baslet/fieldbus/ethercatdevice.h"
#include "baslet/sysblock/extmodule.h"
#include "platform/messagebox.h"

#include <memory>

namespace {

// Both callers pass no parent; the dialog edits the record it is given and ends with IDOK.
template <typename Dialog>
int Run(tagEtherCATModule* module, SpecModal* extModule, const QString& deviceFile, const QString& start) {
    Dialog dialog(module, extModule);
    dialog.SetDeviceFile(deviceFile);
    dialog.SetAutoAssignStart(start);
    return dialog.DoModal();
}

} // namespace

void RegisterModuleChannelDialogs() {
    // The lambda needs the former opener, which is known only once RegisterTreeDialog returns. It
    // therefore captures a shared holder that is filled by the assignment and lives as long as the
    // lambda.
    auto previous = std::make_shared<TreeDialogOpener>();
    *previous = RegisterTreeDialog(TreeDialog::EtherCATModule, [previous](TreeDialogRequest& request) -> int {
        if (auto* module = static_cast<tagEtherCATModule*>(request.record)) {
            switch (request.index) {
            case kModuleDigitalOutputs8:
            case kModuleDigitalInputs:
            case kModuleDigitalInOut:
            case kModuleDigitalOutputs4:
                return Run<CEtherCATDiDoDlg>(module, nullptr, request.path, QString());
            case kModuleAnalogOutputs:
                return Run<CEtherCATDaDlgNew>(module, nullptr, request.path, QString());
            case kModuleAnalogInputs:
                return Run<CEtherCATAdDlgNew>(module, nullptr, request.path, QString());
            case kModuleResistanceTemperature:
            case kModuleThermocouple:
                return Run<CEtherCATPtDlgNew>(module, nullptr, request.path, QString());
            default:
                break;
            }
        }
        // Requests without a record come here too, not just other classes; with no former opener
        // they count as cancelled.
        return *previous ? (*previous)(request) : int(platform::IDCANCEL);
    });
    const auto extension = [](auto run) {
        return [run](DialogArgs& args) {
            // The record arrives untyped, so callers using these names must pass a SpecModal.
            return run(nullptr, static_cast<SpecModal*>(args.record), QString(), args.startRegister);
        };
    };
    RegisterDialog(u"CEtherCATDiDoDlg"_qs, extension(Run<CEtherCATDiDoDlg>));
    RegisterDialog(u"CEtherCATAdDlgNew"_qs, extension(Run<CEtherCATAdDlgNew>));
    RegisterDialog(u"CEtherCATDaDlgNew"_qs, extension(Run<CEtherCATDaDlgNew>));
    RegisterDialog(u"CEtherCATPtDlgNew"_qs, extension(Run<CEtherCATPtDlgNew>));
}

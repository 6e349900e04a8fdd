/*
 * Puts a question between Cancel and the loss of edits; each answer ends in the dialog's OnOK, the
 * base OnCancel or no call.
 */
#include "ladrion/tables/keepchanges.h"

#include "baslet/widgets/scrolldialog.h"
#include "platform/messagebox.h"

void CancelAskingToKeep(CScrollDialog& dialog, bool modified) {
    if (modified) {
        switch (
            platform::MessageBoxByKey(u"210994"_qs, platform::MB_YESNOCANCEL | platform::MB_ICONQUESTION)) {
        case platform::IDYES:
            dialog.OnOK();
            return;
        case platform::IDCANCEL:
            return;
        default:
            break;
        }
    }
    // The qualified name skips an OnCancel override, so an override may call this function without
    // recursing.
    dialog.CScrollDialog::OnCancel();
}

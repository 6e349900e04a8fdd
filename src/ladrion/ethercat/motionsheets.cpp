// The motion master dialog and the motion slave sheet join the settings-sheet seam; every other request
// goes on to the opener they replaced.

#include "ladrion/ethercat/motionmasterdlg.h"
#include "ladrion/ethercat/motionslavedlg.h"
#include "ladrion/shell/sheetseam.h"

#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"

#include <memory>

void RegisterMotionSheets() {
    // The lambda must exist before SetSheetOpener can return the opener it replaces, so both share
    // this storage and it is filled once the call returns.
    auto previous = std::make_shared<SheetOpener>();
    *previous = SetSheetOpener([previous](const SheetRequest& request) -> int {
        // An empty earlier opener answers as if the user had cancelled.
        if (request.sheet != SettingsSheet::MotionMaster && request.sheet != SettingsSheet::MotionSlave)
            return *previous ? (*previous)(request) : int(platform::IDCANCEL);
        if (!request.settings)
            return platform::IDCANCEL;
        if (request.sheet == SettingsSheet::MotionMaster) {
            CMotionMasterDlg dialog(request.settings->EtherCATSetting);
            return dialog.DoModal();
        }
        auto& slaves = request.settings->MotionSetting.slaves;
        // With four slaves, -1 and 4 both open nothing.
        if (request.slaveIndex < 0 || request.slaveIndex >= int(slaves.size()))
            return platform::IDCANCEL;
        // The sheet receives the list entry by reference, so its OK changes these settings in
        // place.
        CMotionSlaveDlg sheet(request.caption, slaves[size_t(request.slaveIndex)], request.description);
        sheet.SetStoreAllowed(!request.readOnly);
        return sheet.DoModal();
    });
}

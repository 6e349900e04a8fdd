// The project's settings sheets and the help topics of sub-dialogs.

#include "ladrion/shell/tamberlinapp.h"

#include "ladrion/shell/helpfile.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/sheetseam.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockinfo.h"
#include "platform/messagebox.h"

#include <QVariant>
#include <QWidget>

namespace {

// Settings may change only while the controller is not being worked with.
bool SheetsReadOnly(const CMainFrame* frame) {
    // One of the three states is enough to lock a sheet. Without a frame the answer is false and
    // the sheet can be edited.
    return frame && (frame->IsBusy() || frame->IsOnlineEdit() || frame->IsMonitoring());
}

} // namespace

// Answers true even when there are no settings or the sheet is cancelled, so the result does not
// tell whether anything changed. The sheet works on the settings behind the hub's pointer.
bool CTamberlinApp::OpenSystemBlockDialog(int startPage) {
    tagSysBlockInfo* settings = m_pDataCenter ? m_pDataCenter->GetSysBlockInfoPtr() : nullptr;
    if (!settings)
        return true;
    OpenSettingsSheet(
        {SettingsSheet::SystemBlock, u"210050"_qs, startPage, SheetsReadOnly(m_pMainFrame.get()), settings});
    return true;
}

bool CTamberlinApp::OpenCamSettingDialog() {
    tagSysBlockInfo* settings = m_pDataCenter ? m_pDataCenter->GetSysBlockInfoPtr() : nullptr;
    if (!settings)
        return true;
    OpenSettingsSheet(
        {SettingsSheet::CamSetting, u"210836"_qs, 0, SheetsReadOnly(m_pMainFrame.get()), settings});
    return true;
}

bool CTamberlinApp::OpenMotionMasterDialog() {
    tagSysBlockInfo* settings = m_pDataCenter ? m_pDataCenter->GetSysBlockInfoPtr() : nullptr;
    if (!settings)
        return false;
    // Here the answer does tell how the sheet was closed: only IDOK goes on to refresh the DC
    // panes and return true.
    if (OpenSettingsSheet({SettingsSheet::MotionMaster, {}, 0, false, settings}) != platform::IDOK)
        return false;
    if (m_pMainFrame)
        m_pMainFrame->RefreshAllDcPanes();
    return true;
}

bool CTamberlinApp::OpenMotionSlaveDialog(int index, const QString& caption) {
    tagSysBlockInfo* settings = m_pDataCenter ? m_pDataCenter->GetSysBlockInfoPtr() : nullptr;
    // Missing settings count as zero slaves, so every index is refused and the pointer is known to
    // be set below. With three slaves, 0 to 2 pass, while -1 and 3 are refused.
    if (index < 0 || index >= int(settings ? settings->MotionSetting.slaves.size() : 0))
        return false;
    SheetRequest request{SettingsSheet::MotionSlave, {}, 0, SheetsReadOnly(m_pMainFrame.get()), settings};
    request.slaveIndex = index;
    request.caption = caption;
    request.description = GetEsiHolder(settings->MotionSetting.slaves[size_t(index)].dwVendorId);
    return OpenSettingsSheet(request) == platform::IDOK;
}

void CTamberlinApp::SetDialogHelpID(QWidget* dialog, int resource) {
    static const struct {
        int resource;
        int helpId;
    } topics[] = {{202, 201}, {295, 201}, {262, 261}, {290, 192}, {326, 504}, {327, 504}};
    // Each resource stands in the table once, so at most one entry applies: 295 gets topic 201,
    // and 326 and 327 share 504. A resource that is not listed leaves the dialog's help id alone.
    for (const auto& topic : topics) {
        if (topic.resource == resource)
            SetHelpId(dialog, topic.helpId);
    }
}

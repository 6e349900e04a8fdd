/*
 * Shows the base follow-cut dialog's fields with segment charts in place of its single chart.
 * Params() and the chosen order go into OlderChasePlot(), whose result is kept in m_plot and
 * drawn. Accepting applies one length rule to the four orders and then writes the record.
 */
#include "ladrion/cam/camfollowcutdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/sheartable.h"
#include "ladrion/shell/tamberlinapp.h"

#include "platform/messagebox.h"

#include <QRadioButton>
#include <QVBoxLayout>

CCamFollowCutDlg::CCamFollowCutDlg(CCamSetting* cam, QWidget* parent)
    : CCamFollowCutNewDlg(IDD, cam, parent) {
    QVBoxLayout* preview = PreviewLayout();
    m_charts = std::make_unique<COlderShearCharts>(preview->parentWidget(), preview, 2);
}

CCamFollowCutDlg::~CCamFollowCutDlg() = default;

bool CCamFollowCutDlg::OnInitDialog() {
    if (!CCamFollowCutNewDlg::OnInitDialog())
        return false;
    Chart()->setVisible(false);
    // This dialog previews the second order first.
    static_cast<QRadioButton*>(GetDlgItem(kShearOrderIds[1]))->setChecked(true);
    m_plot = OlderChasePlot(Params(), PreviewOrder());
    m_charts->Draw(m_plot);
    return true;
}

void CCamFollowCutDlg::OnPreview() {
    m_plot = OlderChasePlot(Params(), PreviewOrder());
    m_charts->Draw(m_plot);
}

void CCamFollowCutDlg::OnOK() {
    const ChaseParams params = Params();
    // A length must be strictly greater than the sum: with a sync distance of 100 and a master
    // start of 20, 120 is refused and 121 passes. Unused orders are not skipped, and the first
    // failure takes the focus with nothing stored.
    for (int order = 0; order < 4; ++order)
        if (!(params.cutLength[size_t(order)] > params.syncDistance + params.masterSyncStart)) {
            platform::MessageBoxByKey(u"210849"_qs, platform::MB_OK | platform::MB_ICONWARNING, order + 1);
            GetDlgItem(kShearLengthIds[order])->setFocus();
            return;
        }
    ChaseToRecord(params, m_pCam->followCut);
    theApp.SetProjectModified();
    done(IDOK);
}

void CCamFollowCutDlg::OpenPushRods() {
    OpenOlderShearPushRods(m_pCam->mandrill);
}

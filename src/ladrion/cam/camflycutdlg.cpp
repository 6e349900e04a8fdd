/*
 * Reuses the fields of the base flying-cut dialog but hides its chart and cut type controls, and
 * draws the preview on charts of its own. Params() and the chosen order go into OlderFlyCutPlot(),
 * and the result is kept in m_plot and drawn. Accepting writes the record only after the cutter
 * count passes its check.
 */
#include "ladrion/cam/camflycutdlg.h"

#include "ladrion/cam/camcommon.h"
#include "ladrion/cam/sheardiagramdlg.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/widgets/dialogcontrols.h"
#include "platform/messagebox.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QVBoxLayout>

CCamFlyCutDlg::CCamFlyCutDlg(CCamSetting* cam, QWidget* parent) : CCamFlyCutNewDlg(IDD, cam, parent) {
    QVBoxLayout* preview = PreviewLayout();
    m_charts = std::make_unique<COlderShearCharts>(preview->parentWidget(), preview, 6);
    auto* diagram = WithControlId(new QPushButton(preview->parentWidget()), IDC_DIAGRAM);
    preview->addWidget(diagram, 0, Qt::AlignLeft);
    connect(diagram, &QPushButton::clicked, this, [this] { ShowDemo(); });
}

CCamFlyCutDlg::~CCamFlyCutDlg() = default;

bool CCamFlyCutDlg::OnInitDialog() {
    if (!CCamFlyCutNewDlg::OnInitDialog())
        return false;
    // The older record has no cut type: its fields stay as they are.
    for (int id : {int(IDC_FLY_CUT_TYPE), 2397, int(IDC_FLY_FIXED_LENGTH), 2399})
        GetDlgItem(id)->setVisible(false);
    Chart()->setVisible(false);
    static_cast<QAbstractButton*>(GetDlgItem(IDC_DIAGRAM))->setText(CamText("509"));
    m_plot = OlderFlyCutPlot(Params(), PreviewOrder());
    m_charts->Draw(m_plot);
    return true;
}

void CCamFlyCutDlg::OnPreview() {
    const FlyCutParams params = Params();
    // On a failed check m_plot and the charts keep the last plot that fitted.
    if (!OlderFlyCutSyncFits(params, PreviewOrder())) {
        CamWarn("3987007");
        return;
    }
    m_plot = OlderFlyCutPlot(params, PreviewOrder());
    m_charts->Draw(m_plot);
}

void CCamFlyCutDlg::OnOK() {
    const FlyCutParams params = Params();
    if (params.cutterCount < 1 || params.cutterCount > 4) {
        platform::MessageBoxByKey(u"210315"_qs, platform::MB_OK | platform::MB_ICONWARNING, 1, 4);
        GetDlgItem(IDC_FLY_CUTTER_COUNT)->setFocus();
        return;
    }
    tagCamFlyCut& record = m_pCam->flyCut;
    // Params() still reads the hidden controls, and Load() turns a cut type outside the list into
    // 0. Both stored values are therefore set aside and put back after FlyCutToRecord().
    const quint16 cutType = FlyCutType(record);
    const quint32 fixedLength = FlyFixedLength(record);
    FlyCutToRecord(params, record);
    FlyCutType(record) = cutType;
    FlyFixedLength(record) = fixedLength;
    theApp.SetProjectModified();
    done(IDOK);
}

void CCamFlyCutDlg::OpenPushRods() {
    OpenOlderShearPushRods(m_pCam->mandrill);
}

/*
 * Edits three times of the system block through values of its own. OnInitDialog loads them from
 * the bound sections, DoDataExchange moves them to and from the edits, and OnOK writes the
 * sections only after both the ranges and the relation between scan and watchdog hold. A refused
 * page therefore leaves its sections as they were.
 */
#include "ladrion/sysblock/settingtimepage.h"

#include "ladrion/sysblock/pagecontrols.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/widgets/dialogcontrols.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CSettingTimePage::CSettingTimePage(const CDataManageCenter& hub, tagTimeSetting& checkTime,
                                   tagTimeSetting& dogTime, tagTimeSetting& scanTime)
    : CPropertyPage(SysText("210779")), m_checkTime(checkTime), m_dogTime(dogTime), m_scanTime(scanTime),
      m_bBattery(hub.IsBatterySupport() != 0) {}

void CSettingTimePage::OnInitDialog() {
    auto* grid = new QGridLayout(this);
    // One row per time; a unit identifier of 0 leaves that unit label without a control
    // identifier. The limits are repeated in DoDataExchange and must be changed in both places.
    const struct {
        int label, edit, spin, unit;
        const char* key;
        qint32 lowest, highest;
    } rows[] = {{2388, IDC_WATCHDOG, 1173, 0, "356", 100, 1000},
                {2389, IDC_SCAN, 1144, 0, "357", 0, 1000},
                {1387, IDC_POWER_FAILURE, 1145, 1388, "358", 10, 100}};
    QLineEdit* edits[3] = {};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(WithControlId(new QLabel(SysText(rows[i].key), this), rows[i].label), i, 0);
        edits[i] =
            AddEditWithSpin(grid, i, 1, rows[i].edit, rows[i].spin, 15, rows[i].lowest, rows[i].highest);
        auto* unit = new QLabel(SysText("3963003"), this);
        if (rows[i].unit)
            WithControlId(unit, rows[i].unit);
        grid->addWidget(unit, i, 2);
    }
    m_pWatchdog = edits[0];
    m_pScan = edits[1];
    m_pCheck = edits[2];
    auto* note = WithControlId(new QLabel(SysText("359"), this), 2390);
    note->setWordWrap(true);
    grid->addWidget(note, 3, 0, 1, 3);
    auto* defaults = WithControlId(new QPushButton(SysText("210945"), this), IDC_DEFAULT);
    grid->addWidget(defaults, 4, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(3, 1);
    connect(defaults, &QPushButton::clicked, this, [this] { OnDefault(); });
    // The power-failure row is never shown; its value still travels with the page.
    for (int id : {1387, int(IDC_POWER_FAILURE), 1145, 1388})
        findChild<QWidget*>(QString::number(id))->hide();

    // Loaded before the exchange below, which shows these members in the edits created above.
    m_nScan = m_scanTime.wTime;
    m_nWatchdog = m_dogTime.wTime;
    m_nCheck = m_checkTime.wTime;
    DoDataExchange(false);
}

bool CSettingTimePage::DoDataExchange(bool saveAndValidate) {
    CDataExchange dx(saveAndValidate);
    // Showing the value always includes the hidden edit, but reading it back is limited to battery
    // models. Elsewhere an out-of-range value in a field the user cannot see would block OK.
    if (m_bBattery || !saveAndValidate)
        dx.Number(m_pCheck, m_nCheck, 10, 100);
    dx.Number(m_pWatchdog, m_nWatchdog, 100, 1000).Number(m_pScan, m_nScan, 0, 1000);
    return dx.Ok();
}

// Changes the members and the edits only; the sections get the defaults when OnOK succeeds.
void CSettingTimePage::OnDefault() {
    m_nScan = 0;
    m_nWatchdog = 200;
    if (m_bBattery)
        m_nCheck = 10;
    DoDataExchange(false);
}

bool CSettingTimePage::OnOK() {
    if (!UpdateData(true))
        return false;
    // Equal values pass: with a watchdog of 200, a scan time of 200 is accepted and 201 is
    // refused.
    if (m_nScan > m_nWatchdog) {
        RefuseField(m_pScan, {}, "210286");
        return false;
    }
    if (m_bBattery)
        m_checkTime.wTime = quint16(m_nCheck);
    m_dogTime.wTime = quint16(m_nWatchdog);
    m_scanTime.wTime = quint16(m_nScan);
    return true;
}

#pragma once
// The time page of the system block: watchdog, constant scan and the (hidden) power-failure detection time,
// in milliseconds.

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

class CDataManageCenter;
class QLineEdit;

class CSettingTimePage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDC_WATCHDOG = 1053,
        IDC_SCAN = 1054,
        IDC_POWER_FAILURE = 1055,
        IDC_DEFAULT = 1172,
    };

    CSettingTimePage(const CDataManageCenter& hub, tagTimeSetting& checkTime, tagTimeSetting& dogTime,
                     tagTimeSetting& scanTime);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    void OnDefault();

    tagTimeSetting& m_checkTime;
    tagTimeSetting& m_dogTime;
    tagTimeSetting& m_scanTime;
    // Only battery models keep the power-failure time: elsewhere it is neither checked nor written.
    bool m_bBattery;
    quint32 m_nCheck = 0;
    quint32 m_nWatchdog = 0;
    quint32 m_nScan = 0;
    QLineEdit* m_pCheck = nullptr;
    QLineEdit* m_pWatchdog = nullptr;
    QLineEdit* m_pScan = nullptr;
};

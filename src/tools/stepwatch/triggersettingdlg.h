#pragma once
// The sequence monitor's trigger: on or off, the channel, the comparison and the value whose first match
// in a run is marked in the chart.

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace stepwatch {

class CTriggerSettingDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 134;
    enum : int {
        IDC_CHANNEL = 1006,
        IDC_VALUE = 1011,
        IDC_ENABLE = 1026,
        IDC_CONDITION = 1027,
        IDC_CHANNEL_LABEL = 2388,
        IDC_CONDITION_LABEL = 2389,
        IDC_VALUE_LABEL = 2390,
    };

    explicit CTriggerSettingDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    bool m_bEnable = false;
    int m_nChannel = 0;
    int m_nCondition = 0;
    QString m_strValue;
    QStringList m_channelNames;

private:
    void OnEnable();

    QCheckBox* m_pEnable;
    QComboBox* m_pChannel;
    QComboBox* m_pCondition;
    QLineEdit* m_pValue;
};

} // namespace stepwatch

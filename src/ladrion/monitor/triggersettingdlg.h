/*
 * Holds the trigger settings as public members that the caller sets before the dialog runs and
 * reads after it is accepted.
 */
#pragma once
// The trace trigger dialog: on or off, channel, comparison, value, and whether and when to stop after it.

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;

class CTriggerSettingDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 134;
    enum : int {
        IDC_ENABLE = 1982,
        IDC_CHANNEL_LABEL = 2388,
        IDC_CHANNEL = 1633,
        IDC_CONDITION_LABEL = 2389,
        IDC_CONDITION = 1027,
        IDC_VALUE_LABEL = 2390,
        IDC_VALUE = 1687,
        IDC_STOP_AFTER = 2188,
        IDC_STOP_TIME_LABEL = 2391,
        IDC_STOP_TIME = 2338,
    };

    explicit CTriggerSettingDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnEnableTrigger();

    bool m_bEnable = false;
    int m_nChannel = 0;
    // Position in the list of signs: 0 >, 1 =, 2 <, 3 ≥, 4 ≤.
    int m_nCondition = 0;
    QString m_strValue;
    bool m_bStopAfter = false;
    int m_nStopTime = 0;
    // Copied into the channel list at initialisation, so it must be set before then; m_nChannel is
    // a position in it.
    QStringList m_channelNames;

private:
    // These widgets belong to the dialog's client widget through Qt's parent rule, so nothing here
    // deletes them.
    QCheckBox* m_pEnable;
    QComboBox* m_pChannel;
    QComboBox* m_pCondition;
    QLineEdit* m_pValue;
    QCheckBox* m_pStopAfter;
    QLineEdit* m_pStopTime;
};

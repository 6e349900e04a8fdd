#pragma once
// The trigger of a trajectory recording: on or off, the channel it watches, the condition and the value.
// The caller fills the channel names and the four members and reads them back after OK; the value stays
// text, which the caller reads as a number.

#include "baslet/widgets/scrolldialog.h"

#include <QStringList>

namespace qelm {

class COscTriggerDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 135,
        IDC_ENABLE = 2188,
        IDC_CHANNEL = 2238,
        IDC_CONDITION = 2239,
        IDC_VALUE = 2338,
        IDC_CHANNEL_LABEL = 2388,
        IDC_CONDITION_LABEL = 2389,
        IDC_VALUE_LABEL = 2390,
    };
    // The conditions, in the order of their codes 0 to 4.
    static const QStringList& Conditions();

    explicit COscTriggerDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    int m_bEnable = 0;
    int m_nChannel = 0;
    int m_nCondition = 0;
    QString m_strValue;
    QStringList m_arrChannels;

private:
    void OnEnable();
    void EnableControls();
};

} // namespace qelm

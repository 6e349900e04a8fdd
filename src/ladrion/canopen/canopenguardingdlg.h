#pragma once
// The error control of a module slave (dialog 428): none, heartbeat with its producer and consumer times,
// or node guarding with guard time and life time factor. The modes the device description supports are
// offered; OK stores the five values into the slave and tells the chosen mode.

#include "baslet/widgets/scrolldialog.h"

#include <QList>

class QAbstractButton;
class QLineEdit;
struct tagSLAVEINFO;

class CCanOpenGuardingDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum {
        IDD = 428,
        IDC_NONE = 1145,
        IDC_HEARTBEAT = 1146,
        IDC_GUARDING = 1255,
        IDC_PRODUCER = 1053,
        IDC_PRODUCER_SPIN = 1078,
        IDC_GUARD_TIME = 1450,
        IDC_GUARD_SPIN = 1143,
        IDC_LIFE_FACTOR = 1054,
        IDC_LIFE_SPIN = 1144,
        IDC_CONSUMER_NODE = 1591,
        IDC_CONSUMER_TIME = 1592,
    };

    // support: bit 0 heartbeat (object 1017), bit 1 node guarding (object 100C).
    CCanOpenGuardingDlg(int support, tagSLAVEINFO& slave, QWidget* parent = nullptr);

    // The mode chosen: 0 none, 1 heartbeat, 2 node guarding.
    int GetMode() const { return m_nMode; }

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    void EnableByMode();
    QLineEdit* Edit(int id) const;

    tagSLAVEINFO& m_slave;
    int m_nSupport;
    int m_nMode;
    quint16 m_wProducer;
    quint16 m_wGuard;
    quint16 m_wLife;
    quint16 m_wConsumerNode;
    quint16 m_wConsumerTime;
    QList<QAbstractButton*> m_radios;
};

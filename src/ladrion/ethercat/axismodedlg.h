#pragma once
// Pane 7 of a bus or pulse axis (template 542): the encoder mode, the device mode with its software
// limits or rotation period, the abnormal-stop deceleration, the following-error limit and the speed
// limits; a bus axis also sets its maximum torque, a pulse axis its probes and pulse output mode.

#include "ladrion/ethercat/ethercatpane.h"

#include <array>

class CAxisDeviceMode;
class CAxisProbes;
class CCustomComboBox;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxis;

class CAxisModeDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 542,
        IDC_ENCODER_MODE = 1794,
        IDC_SOFT_LIMIT = 1796,
        IDC_ABNORMAL_DEC = 1795,
        IDC_FOLLOW_ERROR = 1053,
        IDC_MAX_SPEED = 1698,
        IDC_MAX_ACC = 1057,
        IDC_MAX_JERK = 1058,
        IDC_MAX_TORQUE = 1059,
        IDC_PULSE_OUTPUT = 1884,
    };
    // The speed limits accept 0 to this.
    static constexpr double kSpeedLimit = 9999999.0;
    static constexpr int kTorqueLimit = 30000;

    CAxisModeDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

private:
    void Modified();
    void OnFloatEdited(QLineEdit* edit, float& field);
    void OnLimitEdited(int limit);
    void OnTorqueEdited();

    CCustomComboBox* m_pEncoderMode;
    QCheckBox* m_pSoftLimit;
    QLineEdit* m_pAbnormalDec;
    QLineEdit* m_pFollowError;
    std::array<QLineEdit*, 3> m_limits{}; // speed, acceleration, jerk
    QLineEdit* m_pTorque;
    CCustomComboBox* m_pPulseOutput;
    QGroupBox* m_pAbnormalGroup;
    QGroupBox* m_pSpeedGroup;
    QGroupBox* m_pPulseGroup;
    QLabel* m_pTorqueLabel;
    QList<std::pair<QLabel*, const char*>> m_labels;
    CAxisDeviceMode* m_pDeviceMode;
    CAxisProbes* m_pProbes;
    tagEtherCATAxis* m_pAxis = nullptr;
};

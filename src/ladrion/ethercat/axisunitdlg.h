#pragma once
// Pane 6 of an axis document (template 541): the scaling of an axis. Pulses per motor turn, travel per
// turn and the gear ratio give pulses = pulses per turn x numerator / (travel x denominator) x distance;
// bus and pulse axes may also reverse their direction.

#include "ladrion/ethercat/ethercatpane.h"

class QCheckBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxis;

class CAxisUnitDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 541,
        IDC_PULSES = 1600,
        IDC_TRAVEL = 1053,
        IDC_GEAR_NUM = 1055,
        IDC_GEAR_DEN = 1056,
        IDC_REVERSE = 1870,
    };

    CAxisUnitDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

private:
    void OnPulsesEdited();
    // A divisor of 0 or below is stored as 1 and the typed text stays.
    void OnDivisorEdited(QLineEdit* edit, float& field);
    void OnReverseClicked();

    QLineEdit* m_pPulses;
    QLineEdit* m_pTravel;
    QLineEdit* m_pGearNum;
    QLineEdit* m_pGearDen;
    QCheckBox* m_pReverse;
    QList<QLabel*> m_labels;
    tagEtherCATAxis* m_pAxis = nullptr;
};

#pragma once
// Pane 12 of an axis-group document (template 546): the group's maximum speed, acceleration and jerk,
// and its stop mode.

#include "ladrion/ethercat/ethercatpane.h"

#include <array>

class CCustomComboBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxisGroup;

class CAxisGroupParamDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int {
        IDD = 546,
        IDC_MAX_SPEED = 1698,
        IDC_MAX_ACC = 1057,
        IDC_MAX_JERK = 1058,
        IDC_STOP_MODE = 1804
    };

    CAxisGroupParamDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

private:
    void OnLimitEdited(int limit);

    std::array<QLineEdit*, 3> m_limits{};
    std::array<QLabel*, 4> m_labels{};
    CCustomComboBox* m_pStopMode;
    tagEtherCATAxisGroup* m_pGroup = nullptr;
};

#pragma once
// Pane 11 of an axis-group document (template 545): the group number and the axes of its eight member
// positions, the interpolation axes X, Y, Z and the auxiliary axes A, B, C, H, W. An axis placed in one
// position is offered in no other of the group.

#include "ladrion/ethercat/ethercatpane.h"

#include <array>

class CCustomComboBox;
class QLabel;
class QLineEdit;
struct tagEtherCATAxisGroup;

class CAxisGroupBaseDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int { IDD = 545, IDC_NUMBER = 1802 };
    static constexpr std::array<int, 8> kMemberIds{1803, 1804, 1805, 1806, 1807, 1808, 1809, 1810};

    CAxisGroupBaseDlg(CEtherCATDoc* document, QWidget* parent);

    void OnUpdate() override;

private:
    void FillMembers();
    void OnMemberChosen();

    QLineEdit* m_pNumber;
    QLabel* m_pNumberLabel;
    std::array<QLabel*, 8> m_memberLabels{};
    std::array<CCustomComboBox*, 8> m_members{};
    tagEtherCATAxisGroup* m_pGroup = nullptr;
};

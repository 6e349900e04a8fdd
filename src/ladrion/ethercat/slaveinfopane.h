#pragma once
// Pane 0 of a slave document (template 535): the identity of the slave as its device file gives it.

#include "ladrion/ethercat/ethercatpane.h"

#include <array>

class QLabel;

class CEtherCATSlaveInfoDlg : public CEtherCATPane {
    Q_OBJECT
public:
    enum : int { IDD = 535 };

    CEtherCATSlaveInfoDlg(CEtherCATDoc* document, QWidget* parent);

    void OnInitialUpdate() override;
    void OnUpdate() override;

private:
    std::array<QLabel*, 7> m_captions{};
    std::array<QLabel*, 7> m_values{};
};

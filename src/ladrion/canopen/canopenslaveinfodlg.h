#pragma once
// What the slave's device file says of it (dialog 560), read only.

#include "baslet/widgets/scrolldialog.h"

struct tagCanSlave;

class CCanopenSlaveInfoDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 560 };
    explicit CCanopenSlaveInfoDlg(const tagCanSlave& slave, QWidget* parent = nullptr);
    bool OnInitDialog() override;
};

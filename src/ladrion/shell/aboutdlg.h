#pragma once
// The about box: product name, version, licence and the texts of the language table, closed by its one
// button.

#include "baslet/widgets/scrolldialog.h"

class CAboutDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    explicit CAboutDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
};

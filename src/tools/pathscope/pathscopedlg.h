#pragma once
// The track monitor's main dialog; it has no toolbar: its language command is in the dialog's context
// menu.

#include "baslet/widgets/scrolldialog.h"

class CPathscopeDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 102;
    static constexpr int IDC_LINK = 1001;
    static constexpr int ID_LANGUAGE = 32;

    explicit CPathscopeDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

#pragma once
// The package export options: which compiled parts go into the package file and what its download does
// (clock, retentive data). The choice becomes one mask, remembered in "GenPackgeFlag" for the next export.

#include "baslet/widgets/scrolldialog.h"

#include <cstdint>

class CGenPackgeDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 633,
        IDC_PARTS_GROUP = 2158,
        IDC_APPLICATION = 1073,
        IDC_GLOBAL_VARS = 1076,
        IDC_SYSTEM_BLOCK = 1074,
        IDC_DATA_BLOCK = 1075,
        IDC_OPTIONS_GROUP = 2159,
        IDC_FORBID_UPLOAD = 1938,
        IDC_UPDATE_TIME = 2188,
        IDC_CLEAR_AFTER = 1939,
    };

    explicit CGenPackgeDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    void OnPkgApplicationClicked();
    void UpdatePkgOkButton();

    int m_bPkgApplication = 1;
    int m_bPkgClearAfterDown = 1;
    int m_bPkgForbidUpload = 1;
    int m_bPkgUpdatePlcTime = 1;
    int m_bPkgGlobalVar = 1;
    int m_bPkgSysBlock = 1;
    int m_bPkgUserData = 1;
    std::uint32_t m_nGenPackgeFlag = 0;
};

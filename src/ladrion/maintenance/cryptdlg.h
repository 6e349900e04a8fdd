#pragma once
// The unit password: protects a program unit's file with a password, or removes the protection once the
// password matches. The project tree opens it for the selected unit and flips the unit's entry after OK.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class QLineEdit;

class CCryptDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 394,
        IDC_GROUP = 2387,
        IDC_PASSWORD_LABEL = 2388,
        IDC_PASSWORD = 1052,
        IDC_CONFIRM_LABEL = 1357,
        IDC_CONFIRM = 1056,
        IDC_INFO = 1354,
    };

    CCryptDlg(const QString& filePath, bool encrypt, QWidget* parent = nullptr);

    bool DoDataExchange(bool saveAndValidate) override;
    bool OnInitDialog() override;
    void OnOK() override;

    QString m_strPassword;
    QString m_strConfirm;
    QString m_strInfo;
    QString m_strFilePath;
    bool m_bEncrypt;
};

// Registers the dialog under dialogkey::kProtectUnit (mode 1 protect, 0 unprotect; "path" in) and the
// project password dialog under dialogkey::kProjectPassword.
void RegisterProtectionDialogs();

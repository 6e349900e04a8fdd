#pragma once
// The project's open password, typed twice; both empty remove it after a question. The caller stores
// GetPassword() as the project's password (the project file keeps only a verifier of it).

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CProjCryptDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 429,
        IDC_GROUP = 2387,
        IDC_PASSWORD_LABEL = 2388,
        IDC_PASSWORD = 1052,
        IDC_CONFIRM_LABEL = 2389,
        IDC_CONFIRM = 1056,
        IDC_NOTE = 2390,
    };

    explicit CProjCryptDlg(QWidget* parent = nullptr);

    bool DoDataExchange(bool saveAndValidate) override;
    bool OnInitDialog() override;
    void OnOK() override;

    const QString& GetPassword() const { return m_strPassword; }

    QString m_strPassword;
    QString m_strConfirm;
};

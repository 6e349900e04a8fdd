#pragma once
// The storage-card password, typed twice: a valid password is sent to the controller and the result goes to
// the output pane under the mode's name; the dialog closes only when the controller took it.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class QLineEdit;

class CSettingCardPswDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 423,
        IDC_GROUP = 2158,
        IDC_LABEL = 2388,
        IDC_CONFIRM_LABEL = 2389,
        IDC_PASSWORD = 1056,
        IDC_CONFIRM = 1057
    };
    // 1 the card password, 2 the card's protection; any other mode is 1.
    enum Mode { MODE_PASSWORD = 1, MODE_PROTECTION = 2 };

    explicit CSettingCardPswDlg(int mode, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    int m_nMode;
    QString m_strCardPsw;
    QString m_strCardPswConfirm;

private:
    QLineEdit* Edit(int id) const;
    const char* NameKey() const;
};

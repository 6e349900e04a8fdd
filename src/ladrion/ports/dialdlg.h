#pragma once
// Asks for the telephone number the modem dials, filled with the one dialled last.

#include "baslet/widgets/scrolldialog.h"

class QLineEdit;

class CDialDlg : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 402, IDC_NUMBER = 1052 };

    explicit CDialDlg(const QString& number, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    QString GetPhoneNumber() const { return m_strNumber; }

private:
    QString m_strNumber;
    QLineEdit* m_pNumber;
};

// Opens the dialog for the frame's dial command.
void RegisterDialDialog();

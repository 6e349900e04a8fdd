#pragma once
// The confirmation before a command that clears data in the controller: the user types back a short code
// the dialog shows; OK closes it only when the typed text equals the code exactly.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CValidateDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 353,
        IDC_WARNING = 2388,
        IDC_CODE_LABEL = 2389,
        IDC_CODE = 1298,
        IDC_ENTRY_LABEL = 2390,
        IDC_ENTRY = 1052
    };

    explicit CValidateDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    const QString& GetCode() const { return m_strCode; }
    // The code of a run seeded with these seconds: the last four digits of two draws.
    static QString DrawCode(qint64 seconds);
    // The code of a package transfer seeded with these seconds: one draw in hexadecimal, its last four
    // digits.
    static QString DrawHexCode(qint64 seconds);

private:
    QString m_strCode;
};

#pragma once
// A one-line text of at most 24 characters. In controller-name mode it opens with the name the controller
// reports and OK writes the edited name back (staying open when the write fails); the other modes are plain
// prompts whose text the caller reads after OK.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class CPlcNameDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum { IDD = 612, IDC_LABEL = 2388, IDC_TEXT = 1650 };
    enum Mode { MODE_CONTROLLER_NAME = 0, MODE_NAME = 1, MODE_START_REGISTER = 2 };
    static constexpr int kMaxLength = 24;

    explicit CPlcNameDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    int m_nMode = MODE_CONTROLLER_NAME;
    QString m_strText;
};

// Registers the prompt modes of the dialog under dialogkey::kPlcName.
void RegisterPlcNameDialog();

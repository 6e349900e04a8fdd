#pragma once
// The comment of a transition.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class QPlainTextEdit;

class CSFCTransDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 342;
    static constexpr int IDC_COMMENT = 1052;
    static constexpr int kMaxComment = 64;

    explicit CSFCTransDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    // Set before DoModal, read after OK.
    QString m_strComment;

private:
    QPlainTextEdit* m_pComment;
};

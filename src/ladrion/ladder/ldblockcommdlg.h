#pragma once
// The block comment dialog: the text of a comment row of the ladder, several lines. The caller writes
// m_strComment before DoModal and reads it after IDOK; OK trims blanks and line breaks at both ends.

#include "baslet/widgets/scrolldialog.h"

class QPlainTextEdit;

class CLDBlockCommDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 207;
    static constexpr int IDC_COMMENT = 1123;

    explicit CLDBlockCommDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

    QString m_strComment;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* m_pEdit;
};

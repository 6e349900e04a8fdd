#pragma once
// The question of a failed paste: Yes, No or Yes to all.

#include "baslet/widgets/scrolldialog.h"

class CQueryDlg : public CScrollDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 408;
    static constexpr int IDC_YES_TO_ALL = 1053;
    static constexpr int IDC_MESSAGE = 1390;
    enum EnumAnswer { AnswerYes = 0, AnswerNo = 1, AnswerYesToAll = 2 };

    CQueryDlg(QString title, QString message, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void reject() override;
    // -1 until the dialog closes; closing the window answers No.
    int GetResult() const { return m_nResult; }

private:
    void Answer(int answer);

    QString m_strTitle;
    QString m_strMessage;
    int m_nResult = -1;
};

#pragma once
// The pulse-train wizard's own pages: the output with its speeds and times, and where the table lies.

#include "wizards/common/pagebase.h"

class CInputSpeedTimePage : public CPageBase {
    Q_OBJECT
public:
    enum {
        IDD = 17001,
        IDC_PORT = 9001,
        IDC_MAX = 17035,
        IDC_MIN = 9000,
        IDC_ACCEL = 17034,
        IDC_DECEL = 17023
    };
    // spinMax is the highest speed the model's outputs take; typing up to 200000 is accepted anyway.
    explicit CInputSpeedTimePage(quint32 spinMax, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    QString m_strPort = QStringLiteral("Y0");
    quint32 m_nMax = 0, m_nMin = 0, m_nAccel = 0, m_nDecel = 0;

protected:
    void OnShowWindow(bool show) override;
};

class CAssignElemAddrPage : public CPageBase {
    Q_OBJECT
public:
    enum { IDD = 17016, IDC_COUNT = 9002, IDC_START = 9003, IDC_END = 9004, IDC_DEFAULT = 9005 };
    CAssignElemAddrPage(qint32 dFirst, qint32 dLast, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool Collect(tagGuideNames* record) override;

    // The start of a text "D" and digits, blanks around it allowed; -1 for any other text.
    static qint64 ParseStart(const QString& text);

protected:
    void OnShowWindow(bool show) override;

private:
    void ShowTable(qint64 start);
    qint32 Count() const;

    qint32 m_nDFirst;
    qint32 m_nDLast;
};

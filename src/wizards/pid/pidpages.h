/*
 * Four dialog pages of one shape: each derives from CRegisterPage and overrides the same three
 * calls. DoDataExchange takes its direction from saveAndValidate, and Collect receives the record
 * through its tagGuideNames base. The values are public members with their starting values set
 * here, so a page holds defined numbers before its controls exist.
 */
#pragma once
// The PID wizard's own pages: the values, the action and alarm switches, the alarm values and the
// controller constants.

#include "wizards/common/pagelayout.h"
#include "wizards/common/registerpage.h"

#include <QList>

struct tagPIDGuideData;

class CAddrValuePage : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17016 };
    explicit CAddrValuePage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    // The sampling value starts at 1, while the target starts at 0.
    qint32 m_nTarget = 0, m_nSampling = 1;
};

class CActPage : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 101 };
    explicit CActPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    int m_nDirection = 0, m_nOutputAlarm = 0, m_nInputAlarm = 0, m_nOutputLimit = 0;
};

// The only page here that also overrides OnShowWindow, so it can react each time it is shown or
// hidden.
class CActValuePage : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17015 };
    explicit CActValuePage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    qint32 m_nInputIncrease = 0, m_nInputDecrease = 0, m_nOutputIncrease = 0, m_nOutputUpper = 0;
    qint32 m_nOutputDecrease = 0, m_nOutputLower = 0;

protected:
    void OnShowWindow(bool show) override;
};

class CParameterPage : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17011 };
    explicit CParameterPage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    // The gain is the one constant that starts at 1; the other four start at 0.
    qint32 m_nFilter = 0, m_nGain = 1, m_nIntegral = 0, m_nDerivativeGain = 0, m_nDerivativeTime = 0;
};

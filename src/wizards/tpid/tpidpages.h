/*
 * Declares pages that hold their settings in public members, whose initial values are the wizard's
 * defaults. DoDataExchange links the members to the controls and Collect copies them into the
 * tagTPIDGuideData record.
 */
#pragma once
// The TPID wizard's own pages: the values, and three pages of switches with the values they enable.

#include "wizards/common/pagelayout.h"
#include "wizards/common/registerpage.h"

// A forward declaration is enough, since the header only holds a pointer to the spin.
class CMultiBaseSpin;

class CAddrValuePage : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17016 };
    explicit CAddrValuePage(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    // Defaults have to lie within the bounds in DoDataExchange, such as 1 to 100 for the sampling
    // time.
    qint32 m_nTarget = 0, m_nSampling = 3, m_nBand = 30, m_nIntegral = 240, m_nDerivative = 60;
};

class COptionPage1 : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17017 };
    explicit COptionPage1(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    int m_nDirection = 1, m_nEngineering = 0, m_nAutoTune = 0;
    qint32 m_nRange = 0, m_nDeviation = -300;
};

class COptionPage2 : public CRegisterPage {
    Q_OBJECT
public:
    enum { IDD = 17018 };
    explicit COptionPage2(QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    int m_nInputLimit = 0, m_nOutputLimit = 0;
    qint32 m_nInputUpper = 12000, m_nInputLower = 0, m_nOutputUpper = 1000, m_nOutputLower = 0;
};

class COptionPage3 : public CRegisterPage {
    Q_OBJECT
public:
    // IDC_PORT is the edit inside the spin IDC_PORT_SPIN, not a separate field.
    enum { IDD = 17019, IDC_PORT = 2033, IDC_PORT_SPIN = 2034 };
    // yFirst and yLast bound the output port, in octal-digit form.
    COptionPage3(qint32 yFirst, qint32 yLast, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    bool Collect(tagGuideNames* record) override;

    int m_nPulse = 0, m_nProportional = 0, m_nIntegral = 0, m_nDerivative = 0;

protected:
    void OnShowWindow(bool show) override;

private:
    // Kept as given, digits and all; OnShowWindow and Collect each turn them into true numbers.
    qint32 m_nYFirst;
    qint32 m_nYLast;
    // Owned by its Qt parent, so the page never deletes it.
    CMultiBaseSpin* m_pPort;
};

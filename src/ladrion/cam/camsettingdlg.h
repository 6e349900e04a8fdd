#pragma once
// The cam mode sheet of the four-cam older model: for each output pair Y0/Y1 .. Y6/Y7 an axis page (master,
// gear, output mode, units), an execution page (start, table, delay, cycles, scale) and a stop page. Pages
// write their cam record only on OK, and only pages that were shown take part.

#include "baslet/widgets/propertysheet.h"

#include <QList>

#include <array>

class CCamSetting;
class QAbstractButton;
class QComboBox;
class QLineEdit;
struct tagSysBlockInfo;

// What the three pages share: the record (null: the page writes nothing) and the refusal of the last OK.
class CCamModePage : public CPropertyPage {
    Q_OBJECT

public:
    using CPropertyPage::CPropertyPage;
    void SetCam(CCamSetting* cam) { m_pCam = cam; }
    bool GetFailed() const { return m_bFailed; }
    void SetFailed(bool failed) { m_bFailed = failed; }
    // Writes the page into its record; false when the page refuses (the user has been told).
    bool OnOK() override = 0;

protected:
    bool Fail(QWidget* focus, const QString& message);

    CCamSetting* m_pCam = nullptr;
    bool m_bFailed = false;
};

class CCamMasterPage : public CCamModePage {
    Q_OBJECT

public:
    enum {
        IDC_EXTERNAL = 1595,
        IDC_INTERNAL = 1594,
        IDC_EXTERNAL_LIST = 1695,
        IDC_INTERNAL_LIST = 1596,
        IDC_GEAR_NUM = 1598,
        IDC_GEAR_DEN = 1599,
        IDC_MASTER_PULSES = 1600,
        IDC_MASTER_TRAVEL = 1601,
        IDC_SLAVE_PULSES = 1602,
        IDC_SLAVE_TRAVEL = 1603,
        IDC_MODE0 = 1597,
        IDC_MODE1 = 1604,
        IDC_MODE2 = 1605,
    };
    CCamMasterPage();
    void SetChannel(int channel) { m_nChannel = channel; }
    bool DoDataExchange(bool saveAndValidate) override;
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void EnableLists();

    int m_nChannel = 0;
    int m_nSource = 0;
    int m_nInternal = 0;
    int m_nOutputMode = 2;
    quint32 m_nGearNum = 1, m_nGearDen = 1;
    std::array<quint32, 4> m_longs{2000, 1000, 2000, 1000};
    QList<QAbstractButton*> m_source, m_modes;
    QComboBox* m_pExternal = nullptr;
    QComboBox* m_pInternal = nullptr;
    QLineEdit* m_pGearNum = nullptr;
    QLineEdit* m_pGearDen = nullptr;
    std::array<QLineEdit*, 4> m_longEdits{};
};

class CCamExecCtrlPage : public CCamModePage {
    Q_OBJECT

public:
    enum {
        IDC_START_INPUT = 1604,
        IDC_START_SOFTWARE = 1602,
        IDC_START_COMPARE = 1605,
        IDC_TRIGGER_LIST = 1614,
        IDC_TABLE_LIST = 1613,
        IDC_DELAY_OFF = 1610,
        IDC_DELAY_ON = 1611,
        IDC_DELAY = 1612,
        IDC_CYCLIC = 1606,
        IDC_NONCYCLIC = 1607,
        IDC_COUNT = 1608,
        IDC_SCALE = 1609,
    };
    CCamExecCtrlPage();
    void SetCheckConflict(bool check) { m_bCheckConflict = check; }
    bool DoDataExchange(bool saveAndValidate) override;
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    void EnableControls();

    bool m_bCheckConflict = false;
    int m_nStartMode = 1, m_nTrigger = 0, m_nTable = 0, m_nDelayMode = 0, m_nCycleMode = 1;
    quint32 m_nDelay = 100, m_nCount = 1, m_nScale = 100;
    QList<QAbstractButton*> m_start, m_delayMode, m_cycleMode;
    QComboBox* m_pTrigger = nullptr;
    QComboBox* m_pTable = nullptr;
    QLineEdit* m_pDelay = nullptr;
    QLineEdit* m_pCount = nullptr;
    QLineEdit* m_pScale = nullptr;
};

class CCamStopCtrlPage : public CCamModePage {
    Q_OBJECT

public:
    enum {
        IDC_STOP_AT_END = 1614,
        IDC_STOP_NOW = 1615,
        IDC_STOP_INPUT = 1733,
        IDC_STOP_SOFTWARE = 1602,
        IDC_STOP_COMPARE = 1617,
        IDC_TRIGGER_LIST = 1618,
    };
    CCamStopCtrlPage();
    bool DoDataExchange(bool saveAndValidate) override;
    bool OnOK() override;

protected:
    void OnInitDialog() override;

private:
    int m_nStopMode = 0, m_nTriggerMode = 1, m_nTrigger = 0;
    QList<QAbstractButton*> m_stopMode, m_triggerMode;
    QComboBox* m_pTrigger = nullptr;
};

class CCamSettingDlg : public CPropertySheet {
    Q_OBJECT

public:
    CCamSettingDlg(const QString& title, tagSysBlockInfo* info, bool editable, QWidget* parent = nullptr,
                   int startPage = 0);

    CCamMasterPage& MasterPage(int pair) { return m_master[std::size_t(pair)]; }
    CCamExecCtrlPage& ExecPage(int pair) { return m_exec[std::size_t(pair)]; }
    CCamStopCtrlPage& StopPage(int pair) { return m_stop[std::size_t(pair)]; }

protected:
    void OnOK() override;

private:
    std::array<CCamMasterPage, 4> m_master;
    std::array<CCamExecCtrlPage, 4> m_exec;
    std::array<CCamStopCtrlPage, 4> m_stop;
    tagSysBlockInfo* m_pInfo;
    bool m_bEditable;
};

// Joins the settings-sheet seam for the cam mode sheet; other sheets go to the opener it replaced.
void RegisterCamSettingSheet();

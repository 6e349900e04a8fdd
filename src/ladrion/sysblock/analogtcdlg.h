#pragma once
// The parameters of a thermocouple or resistance-thermometer module (types 3 and 4): the D registers of
// identification, version, error state and, where the module has it, the cold-junction temperature; per
// channel the temperature mode, averaging, calibration in 0.1 degrees Celsius and the D registers of its
// temperatures; on the module with an NTC thermistor the thermistor's B constant.

#include "ladrion/sysblock/analogmodulecommon.h"

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

class CAnalogTCDlg : public CAnalogModuleDlgBase {
    Q_OBJECT

public:
    enum { IDD = 627 };
    enum : int {
        IDC_IDENTIFY = 1001,
        IDC_VERSION,
        IDC_ERROR,
        IDC_COLD_JUNCTION,
        IDC_PREV = 1010,
        IDC_NEXT,
        IDC_CAPTION,
        IDC_MODE,
        IDC_AVERAGE,
        IDC_AVG_D,
        IDC_CUR_D,
        IDC_STD1,
        IDC_STD2,
        IDC_MEAS1,
        IDC_MEAS2,
        IDC_NTC,
        IDC_NOTE = 1050,
        IDC_AUTO_ASSIGN = 2488,
    };
    // The identifier of the module whose modes above 12 use an NTC thermistor.
    static constexpr quint16 kNtcModule = 28736;

    CAnalogTCDlg(const SpecModal* module, ISpecModalDobrin* description, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnAutoAssign();

private:
    void OnModeChange();
    bool SwitchChannel(int store, int show);
    bool StoreChannel();
    void ShowChannel();
    void RenewCaption();
    bool HasColdJunction() const { return m_module.M[4].wId != 0xFFFF; }
    bool UsesNtc(quint16 mode) const { return m_bNtc && mode > 12; }
    std::vector<QLineEdit*> Items() const;

    bool m_bNtc;
    int m_nShown = 0;
    int m_nClosed = 0;
    int m_nLastMode = -1;
    int m_nLow = 0, m_nHigh = 0, m_nDefaultAverage = 0;
    QComboBox* m_pMode = nullptr;
    QLabel* m_pCaption = nullptr;
    QToolButton *m_pPrevious = nullptr, *m_pNext = nullptr;
    QLineEdit *m_pIdentify = nullptr, *m_pVersion = nullptr, *m_pError = nullptr, *m_pCold = nullptr;
    QLineEdit *m_pAverage = nullptr, *m_pAverageD = nullptr, *m_pCurrentD = nullptr, *m_pNtc = nullptr;
    std::array<QLineEdit*, 4> m_calibration{}; // standard 1, 2, measured 1, 2 (c5 to c8)
    QString m_strIdentify, m_strVersion, m_strError, m_strCold;
};

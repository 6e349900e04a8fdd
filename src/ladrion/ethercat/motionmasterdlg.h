#pragma once
// The EtherCAT motion master (dialog 483): enable, bus cycle, sync offset and the master's options, edited on
// copies and written into the system block's record on OK. The controls shown follow the model's motion
// and online capabilities.

#include "baslet/widgets/scrolldialog.h"

#include <array>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
struct tagEtherCATSetting;

class CMotionMasterDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 483,
        IDC_NAME_LABEL = 1701,
        IDC_NAME = 1702,
        IDC_MODEL_LABEL = 1703,
        IDC_MODEL = 1704,
        IDC_ENABLE_LABEL = 1705,
        IDC_DISABLED = 1706,
        IDC_ENABLED = 1707,
        IDC_CYCLE_LABEL = 1708,
        IDC_CYCLE = 1709,
        IDC_CYCLE_UNIT = 1710,
        IDC_SYNC_LABEL = 1711,
        IDC_SYNC = 1712,
        IDC_SYNC_UNIT = 1713,
        IDC_SLAVES_LABEL = 1714,
        IDC_SLAVES = 1715,
        IDC_LRW = 1716,
        IDC_MISMATCH = 1717,
        IDC_INDIVIDUAL = 1718,
        IDC_KEEP_LINK = 1719,
        IDC_RESTART = 1720,
    };
    // The bus cycles offered, in µs.
    static constexpr std::array<quint32, 7> kCycles{125, 250, 500, 1000, 2000, 4000, 8000};

    explicit CMotionMasterDlg(tagEtherCATSetting& setting, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    tagEtherCATSetting& m_setting;
    QString m_strName;
    QString m_strModel;
    int m_nEnable = 0;
    qint32 m_nSyncOffset = 0;
    quint32 m_nSlaveCount = 0;
    int m_nCycle = 0;
    int m_bLrw = 0;
    int m_bMismatch = 0;
    std::array<int, 3> m_options{};
    QLineEdit* m_pName;
    QLineEdit* m_pModel;
    QAbstractButton* m_pDisabled;
    QAbstractButton* m_pEnabled;
    QComboBox* m_pCycle;
    QLineEdit* m_pSync;
    QLineEdit* m_pSlaves;
    std::array<QCheckBox*, 5> m_checks; // LRW, mismatch, then the three options
};

// The motion master and motion slave sheets join the settings-sheet seam.
void RegisterMotionSheets();

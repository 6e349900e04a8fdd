/*
 * Declares a dialog that follows one CANopen slave and sends it requests while a single pending
 * value records whether a read or a write is outstanding. OnTimer and OnCommResult are the two
 * ways in from the base dialog, and the watch mode, watch node and request time carry the state
 * between such calls. ShowSdoValues, ShowDiagnosis and ShowStatus each take a register map, so
 * what they show comes from monitored values and not from the request call itself.
 */
#pragma once
// The SDO tool (dialog 568): for one slave of the network its NMT state, failing start-up step and
// emergencies, the five NMT commands, and the read and write of single objects of its EDS through the
// master's request registers. Every request ends as one line of the results list.

#include "ladrion/canopen/sdorequest.h"

#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "ladrion/canopen/canopenonlinedlg.h"

class CCanStopButton;
class CSoftAddrMap;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class CCanopenSdoDebugDlg : public CCanopenOnlineDlg {
    Q_OBJECT
public:
    enum : int {
        IDD = 568,
        IDC_NODE = 1849,
        IDC_START = 1850,
        IDC_STOP = 1851,
        IDC_STATE = 1852,
        IDC_STEP = 1853,
        IDC_DIAGNOSIS = 1854,
        IDC_EMCY = 1279,
        IDC_NMT_START = 1855,
        IDC_NMT_STOP = 1056,
        IDC_NMT_PREOP = 1057,
        IDC_NMT_RESET = 1844,
        IDC_NMT_RESET_COMM = 1059,
        IDC_INDEX = 1046,
        IDC_SUB = 1047,
        IDC_TYPE = 1856,
        IDC_VALUE = 1687,
        IDC_FORMAT = 1048,
        IDC_READ = 1062,
        IDC_WRITE = 1063,
        IDC_CLEAR = 1064,
        IDC_RESULTS = 1848,
    };
    enum class Pending { None, Read, Write };
    static constexpr int kMaxEmergencies = 17;

    explicit CCanopenSdoDebugDlg(QWidget* parent = nullptr);

    // Keeps the caller's address and no copy, so the network has to stay alive as long as this
    // dialog uses it. Through the const pointer the dialog can read the network but not change it.
    void SetNetwork(const CanopenData* network) { m_pNetwork = network; }
    Pending GetPending() const { return m_pending; }
    int GetWatchMode() const { return m_nWatchMode; }

    bool OnInitDialog() override;

    void StartMonitor();
    void StopMonitor();
    void OnTimer() override;
    void OnCommResult(int result, int command) override;
    void ShowSdoValues(const CSoftAddrMap& values);
    void SendNmtCommand(int code);
    void ReadSdo();
    void WriteSdo();
    void AddResultLine(const QString& text);

private:
    void SetWatchMode(int mode);
    bool WriteRegisters(const RegisterWrites& writes);
    void LoadNodeObjects();
    void LoadSubIndices();
    void ShowDataType();
    void UpdateSdoButtons();
    void EnableNmtButtons(bool on);
    void ShowDiagnosis(const CSoftAddrMap& values);
    void ShowStatus(const CSoftAddrMap& values);
    int SelectedNode() const;
    bool Decimal() const;

    const CanopenData* m_pNetwork = nullptr;
    CEdsProfile m_eds;
    // One value for both directions, so a read and a write can't be recorded as outstanding
    // together.
    Pending m_pending = Pending::None;
    qint64 m_requestTime = 0; // wait clock, when SD361 was written
    int m_nWatchMode = -1;
    int m_nWatchNode = -1;
    int m_nLastEmcyCode = 0;
    bool m_bOffline = false;
    int m_nTypeCode = 0;
    QString m_strNode, m_strIndex, m_strSub;
    int m_nFormat = 0;

    // The control pointers have no initial value, unlike the fields above, so they must be
    // assigned before any method reads them.
    QComboBox* m_pNode;
    QPushButton* m_pStart;
    CCanStopButton* m_pStop;
    QLineEdit* m_pState;
    QLineEdit* m_pStep;
    QLineEdit* m_pDiagnosis;
    QTreeWidget* m_pEmergencies;
    QList<QPushButton*> m_nmtButtons;
    QComboBox* m_pIndex;
    QComboBox* m_pSub;
    QLineEdit* m_pType;
    QLineEdit* m_pValue;
    QComboBox* m_pFormat;
    QPushButton* m_pRead;
    QPushButton* m_pWrite;
    QListWidget* m_pResults;
};

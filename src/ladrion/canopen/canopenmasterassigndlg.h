#pragma once
// The D registers of one node's PDOs set by hand (dialog 566): the first receive and transmit registers;
// the last ones follow from the node's word counts. A start that would leave D0..D7999 is put back.

#include "baslet/widgets/scrolldialog.h"

class QLabel;
class QLineEdit;

class CCanopenMasterAssignDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 566,
        IDC_NODE_ID = 1751,
        IDC_DEVICE_NAME = 1749,
        IDC_RX_START = 1845,
        IDC_RX_END = 1053,
        IDC_TX_START = 1054,
        IDC_TX_END = 1055,
    };

    CCanopenMasterAssignDlg(int nodeId, const QString& deviceName, int rxWords, int txWords,
                            QWidget* parent = nullptr);

    int GetRxStart() const { return m_nRxStart; }
    int GetTxStart() const { return m_nTxStart; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    // A start typed: taken when the registers stay within D0..D7999, else the previous one put back.
    void OnStartChanged(QLineEdit* edit, int words, int& start, QLineEdit* end);
    void ShowFields();

    int m_nRxWords;
    int m_nTxWords;
    int m_nRxStart = 0;
    int m_nTxStart = 0;
    QLineEdit* m_pRxStart;
    QLineEdit* m_pRxEnd;
    QLineEdit* m_pTxStart;
    QLineEdit* m_pTxEnd;
};

// The highest D register the PDOs may occupy.
inline constexpr int kHighestPdoRegister = 7999;
// The start the field holds when its registers fit below kHighestPdoRegister; otherwise previous.
int AcceptedPdoStart(const QString& text, int words, int previous);

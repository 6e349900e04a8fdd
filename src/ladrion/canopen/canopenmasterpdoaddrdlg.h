#pragma once
// The first D register of one PDO set by hand (dialog 567); the registers it then occupies are shown.

#include "baslet/widgets/scrolldialog.h"

class QLineEdit;

class CCanopenMasterPdoAddrDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 567,
        IDC_MAP_INDEX = 1684,
        IDC_ELEMENT_TYPE = 1053,
        IDC_START = 1054,
        IDC_MAP_LENGTH = 1056,
        IDC_WORDS = 1057,
        IDC_FIRST_REGISTER = 1847,
        IDC_LAST_REGISTER = 1846,
    };

    CCanopenMasterPdoAddrDlg(int start, int bits, int mapIndex, QWidget* parent = nullptr);

    int GetStart() const { return m_nStart; }
    int GetWords() const { return m_nWords; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnStartChanged();
    void ShowRegisters();

    int m_nStart;
    int m_nBits;
    int m_nMapIndex;
    int m_nWords;
    QLineEdit* m_pStart;
};

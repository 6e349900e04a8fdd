#pragma once
// The PDO properties dialog (563): a PDO's COB-ID, transmission type, inhibit and event time.

#include "baslet/widgets/scrolldialog.h"

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;

class CCanopenSlavePdoProDlg : public CScrollDialog {
    Q_OBJECT
public:
    enum {
        IDD = 563,
        IDC_DESCRIPTION = 1354,
        IDC_COB_ID = 1839,
        IDC_TRANS_TYPE = 1045,
        IDC_INHIBIT = 1053,
        IDC_EVENT = 1054,
    };
    explicit CCanopenSlavePdoProDlg(QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;

    // The combo item of a transmission type and back: 241 to 251 are not offered.
    static int ItemOfType(int type) { return type > 240 ? type - 11 : type; }
    static int TypeOfItem(int item) { return item > 240 ? item + 11 : item; }

    bool m_bReadOnly = false;
    QString m_strDescription;
    QString m_strCobId;
    QString m_strInhibit;
    QString m_strEvent;
    int m_nTransType = 0;

private:
    void OnTypeChanged(int item);

    QLabel* m_pDescription = nullptr;
    QLineEdit* m_pCobId = nullptr;
    QComboBox* m_pType = nullptr;
    QLineEdit* m_pInhibit = nullptr;
    QLineEdit* m_pEvent = nullptr;
};

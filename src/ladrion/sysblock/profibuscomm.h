#pragma once
// The module ID of a Profibus left communication module and the first D register of its buffer, which must
// lie inside the model's D registers. The module changes only on OK.

#include "baslet/sysblock/commmodals.h"
#include "baslet/widgets/scrolldialog.h"

class QLineEdit;

class CProfiBusComm : public CScrollDialog {
    Q_OBJECT

public:
    enum { IDD = 411, IDC_ID_LABEL = 2388, IDC_START_LABEL = 2389, IDC_ID = 1052, IDC_START = 1056 };
    // The module's buffer takes this many consecutive D registers from its start.
    static constexpr int kBufferWords = 75;

    CProfiBusComm(CCommProfibus* module, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;

private:
    CCommProfibus* m_pModule;
    qint32 m_nId = 0;
    qint32 m_nStart = 0;
    // The model's D registers; without a model every start is taken.
    bool m_bHasRange = false;
    int m_nFirst = 0;
    int m_nLast = 0;
    QLineEdit* m_pId;
    QLineEdit* m_pStart;
};

#pragma once
// The run-input page of the system block: at most one input of X00 to X17 whose rising edge starts the
// controller from STOP, or none.

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

class CDataManageCenter;
class QCheckBox;
class QComboBox;

class CInputPointPage : public CPropertyPage {
    Q_OBJECT

public:
    enum { IDC_NONE = 1073, IDC_INPUT = 1045, IDC_DEFAULT = 1170 };

    CInputPointPage(const CDataManageCenter& hub, tagWordSetting& section);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    tagWordSetting& m_section;
    int m_nInputs;
    int m_nNone = 1;
    int m_nInput = 0;
    QCheckBox* m_pNone = nullptr;
    QComboBox* m_pInput = nullptr;
};

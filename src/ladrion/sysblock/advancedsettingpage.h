#pragma once
// The advanced page of the system block: the controller's on/off options in the option word of the
// AdvanceSetting section, those the model does not offer kept off.

#include "baslet/sysblock/sysblockinfo.h"
#include "baslet/widgets/propertysheet.h"

class CDataManageCenter;
class QCheckBox;

class CAdvancedSettingPage : public CPropertyPage {
    Q_OBJECT

public:
    enum {
        IDC_DATA_BLOCK = 1073,
        IDC_KEEP_ELEMENTS = 1074,
        IDC_FORBID_FORMAT = 1075,
        IDC_NO_BATTERY = 1076,
        IDC_BIG_ENDIAN = 2188,
        IDC_DEFAULT = 1053,
    };
    enum Bit {
        NoBattery = 0x01,
        KeepElements = 0x04,
        DataBlock = 0x08,
        ForbidFormat = 0x10,
        BigEndian = 0x20
    };

    CAdvancedSettingPage(const CDataManageCenter& hub, tagWordSetting& section);

    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void OnInitDialog() override;
    bool OnOK() override;

private:
    tagWordSetting& m_section;
    bool m_bBattery;
    bool m_bFormatForbid;
    bool m_bEndMode;
    int m_nNoBattery = 0;
    int m_nKeepElements = 0;
    int m_nDataBlock = 0;
    int m_nForbidFormat = 0;
    int m_nBigEndian = 0;
};

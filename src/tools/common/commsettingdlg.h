#pragma once
// The monitors' link settings: a serial port (with the detection of the controller's line format), USB or
// Ethernet (with the controller search). The dialog edits its caller's record and link kind in place and
// checks a link before it accepts it.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/link/commsettingdlgbase.h"

namespace tools {

class CCommSettingDlg : public CCommSettingDlgBase {
    Q_OBJECT
public:
    CCommSettingDlg(tagSerialInfo* settings, int* linkOk, EnumInterfaceType* kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTest() override;
    void OnSearch() override;

    int GetProtocolIndex() const;

private:
    void OnLinkKindChange(int radio) override;
    void ShowKind(int radio);
    void FillUsb();
    void TakeCommonWords();
    bool StateAnswered();
    // The checks of OK and Test; Refused when nothing was tried (a message was shown).
    enum class Check { Answered, Silent, Refused };
    Check CheckEthernet();
    Check CheckUsb();
    void DetectSerial();

    tagSerialInfo* m_pSettings;
    int* m_pLinkOk;
    EnumInterfaceType* m_pInterface;
    int m_nInterface = 0;
};

// The picture of the port list's entries.
QImage PortPicture();

// The link command of both monitors: the dialog on copies of the link settings and kind, taken back on
// OK; then, also after Cancel, the kind and settings go to the communication library and its port closes.
void RunLinkSettings(QWidget* owner, tagSerialInfo& settings, EnumInterfaceType& kind);

} // namespace tools

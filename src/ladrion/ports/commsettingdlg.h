#pragma once
// How the PC reaches the controller: a serial port, Ethernet or USB. A link is accepted only after the
// controller answered over it; Test proves one without keeping it, and on a serial port finds the
// controller's format by trying the probe table's combinations in turn.

#include "trellink/commtypes.h"

#include "baslet/core/sharedtypes.h"
#include "baslet/widgets/link/commsettingdlgbase.h"

#include <cstdint>
#include <functional>

class CCommSettingDlg : public CCommSettingDlgBase {
    Q_OBJECT

public:
    // The dialog edits the record and the link kind in place.
    CCommSettingDlg(tagSerialInfo& settings, EnumInterfaceType* kind, QWidget* parent = nullptr);

    bool OnInitDialog() override;
    bool DoDataExchange(bool saveAndValidate) override;
    void OnOK() override;
    void OnCancel() override;
    void OnTest() override;
    void OnSearch() override;
    bool IsBusy() const { return m_bBusy; }

    // The extra reply seconds the controls give: 0 with the box clear, else the edit's value with above 10
    // as 10 and below 1 as 0.
    int ExtraSeconds() const;

    // The address-conflict probe (g_CheckIpConflict unless a test replaced it); the previous one.
    using IpConflictCheck = std::function<int(const QString& adapterText, std::uint32_t address)>;
    static IpConflictCheck SetIpConflictCheck(IpConflictCheck check);

private:
    void OnLinkKindChange(int radio) override;
    void FillSection();
    void FillUsb();
    // The port number of the serial list's text; false when it shows none.
    bool TakePortNumber();
    void StoreCommonFields();
    void SerialSearch(const tagSerialInfo& before);
    enum class LinkCheck { Answered, Silent, Conflict };
    // A second station on the address is told; stopOnConflict refuses the link then, before anything is
    // stored.
    LinkCheck EthernetCheck(bool stopOnConflict);
    bool UsbCheck();
    bool StateAnswered();

    tagSerialInfo& m_settings;
    EnumInterfaceType* m_pKind;
    int m_nSeconds = 1;
    int m_nRadio = 0;
    int m_nTcpPort = 9016;
};

void RegisterCommSettingDialog();

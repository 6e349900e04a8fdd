// The USB link dialog offscreen: no device, a controller that answers (the simulator behind the simulator USB
// backend) and one that does not.

#include "portsmithfixture.h"

#include "fakeusb.h"
#include "modaldriver.h"
#include "simulatoronusb.h"

#include "tools/portsmith/comsettingdlg.h"

#include <QComboBox>

using namespace portsmith;

namespace {

class LinkDialog : public PortsmithFixture {
protected:
    // The tests here leave a fake backend in the CUSBDevice singleton, which outlives them;
    // without this the next test would start on it.
    void TearDown() override {
        CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
        PortsmithFixture::TearDown();
    }
};

} // namespace

TEST_F(LinkDialog, NoDeviceOnTestAndOk) {
    // A default state lists no devices, so the dialog's combo box stays empty.
    FakeUsbState none;
    CUSBDevice::Instance().SetBackend(std::make_unique<FakeUsb>(none));
    tagSerialInfo link;
    CComSettingDlg dialog(link);
    // One box is expected for Test and one for OK. They are queued now because both presses happen
    // inside the modal dialog.
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    // The answer is set up before DoModal, which does not return until the dialog closes.
    AnswerNextModal([](QWidget* shown) {
        EXPECT_EQ(Control<QComboBox>(shown, CComSettingDlg::IDC_DEVICE)->count(), 0);
        Press(shown, CComSettingDlg::IDC_TEST);
        Press(shown, CScrollDialog::IDOK);
        EXPECT_TRUE(shown->isVisible());
        // The refused OK left the dialog open, so only Cancel lets DoModal return.
        Press(shown, CScrollDialog::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    EXPECT_EQ(Dialogs().Keys(), QStringList({"210060", "210060"}));
}

TEST_F(LinkDialog, TestAndOkAgainstTheSimulator) {
    SimulatorOnUsb simulator;
    ASSERT_TRUE(simulator.Ready());
    tagSerialInfo link;
    link.nUsbDevice = 9; // not attached: the first device is chosen
    CComSettingDlg dialog(link);
    // Only Test brings up a box here; an OK that succeeds closes the dialog without one.
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([](QWidget* shown) {
        auto* devices = Control<QComboBox>(shown, CComSettingDlg::IDC_DEVICE);
        ASSERT_EQ(devices->count(), 1);
        // The text shown is USB0 while the device number stored on OK is 3, so the test checks
        // both.
        EXPECT_EQ(devices->currentText(), QStringLiteral("USB0"));
        // The choice at index 2 comes back as nExtraReplySeconds 2.
        Control<QComboBox>(shown, CComSettingDlg::IDC_TIME)->setCurrentIndex(2);
        Press(shown, CComSettingDlg::IDC_TEST);
        Press(shown, CScrollDialog::IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDOK);
    EXPECT_EQ(Dialogs().Keys(), QStringList{QStringLiteral("210833")});
    EXPECT_EQ(dialog.m_serialInfo.nUsbDevice, SimulatorOnUsb::kDevice);
    EXPECT_EQ(dialog.m_serialInfo.nExtraReplySeconds, 2);
}

TEST_F(LinkDialog, SilentControllerKeepsTheDialogOpen) {
    // A device whose bulk reads never answer.
    FakeUsbState silent;
    // The device entry points back to the state that holds it, so the state must exist before the
    // list is filled. The ids are taken from CUSBDevice so that they match what it looks for.
    silent.devices = {{&silent, CUSBDevice::Instance().VendorId(), CUSBDevice::Instance().ProductId(), 1}};
    CUSBDevice::Instance().SetBackend(std::make_unique<FakeUsb>(silent));
    // SimulatorOnUsb, which selects the USB interface in the test above, is not used here.
    CCommunicater::SetInterface(INTERFACE_USB);
    tagSerialInfo link;
    CComSettingDlg dialog(link);
    Dialogs().ExpectBox(platform::IDOK);
    Dialogs().ExpectBox(platform::IDOK);
    AnswerNextModal([](QWidget* shown) {
        Press(shown, CComSettingDlg::IDC_TEST);
        Press(shown, CScrollDialog::IDOK);
        EXPECT_TRUE(shown->isVisible());
        Press(shown, CScrollDialog::IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), CScrollDialog::IDCANCEL);
    // The keys follow the presses: the first box comes from Test, the second from OK.
    EXPECT_EQ(Dialogs().Keys(), QStringList({"210834", "210817"}));
}

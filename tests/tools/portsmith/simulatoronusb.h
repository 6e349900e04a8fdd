#pragma once
// The controller simulator on loopback TCP, reached by Trellink as a controller on USB device 3 through the
// simulator USB backend; the real backend comes back when the test ends.

#include "simulatorprocess.h"
#include "simulatorusb.h"

#include "baslet/core/sharedtypes.h"
#include "trellink/communicater.h"
#include "trellink/usbdevice.h"

#include <memory>

class SimulatorOnUsb {
public:
    static constexpr int kDevice = 3;

    SimulatorOnUsb() : m_simulator({QStringLiteral("--tcp"), QStringLiteral("0")}) {
        CUSBDevice& usb = CUSBDevice::Instance();
        usb.SetBackend(
            std::make_unique<SimulatorUsb>(m_simulator.Port(), kDevice, usb.VendorId(), usb.ProductId()));
        static const EnumProtocalType own{};
        CCommunicater::SetInterface(INTERFACE_USB);
        CCommunicater::SetProtocal(&own);
        m_link.nUsbDevice = kDevice;
        CCommunicater::SetCommunicatCPPCfg(&m_link, nullptr);
    }
    ~SimulatorOnUsb() {
        CCommunicater::CloseCPPSerialPort();
        CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
    }
    bool Ready() const { return m_simulator.Ready(); }

private:
    SimulatorProcess m_simulator;
    tagSerialInfo m_link;
};

#pragma once
// A USB backend whose one device is the controller simulator: it carries the configured vendor and product
// ids, and its bulk writes and reads travel as raw frames over a loopback TCP connection to the simulator,
// one complete frame per read as the controller's USB endpoint hands them out.

#include "trellink/usbbackend.h"

#include <cstdint>
#include <vector>

class SimulatorUsb : public CUsbBackend {
public:
    SimulatorUsb(int port, int deviceNumber, std::uint16_t vendor, std::uint16_t product);
    ~SimulatorUsb() override;

    void Rescan() override {}
    std::vector<Device> Devices() override;
    void* OpenDevice(void* device) override;
    int CloseHandle(void*) override { return 0; }
    int SerialNumber(void*, void*, char* text, int size) override;
    int ResetDevice(void*) override { return 0; }
    int ClaimInterface(void*, int) override { return m_socket >= 0 ? 0 : -1; }
    int ReleaseInterface(void*, int) override { return 0; }
    int BulkWrite(void*, int, const std::uint8_t* bytes, int count, int timeoutMs) override;
    int BulkRead(void*, int, std::uint8_t* bytes, int size, int timeoutMs) override;

private:
    bool Connect();
    // Bytes the first frame of the pending bytes takes, 0 while its head is incomplete.
    std::size_t FirstFrameLength() const;

    int m_port;
    int m_deviceNumber;
    std::uint16_t m_wVendor;
    std::uint16_t m_wProduct;
    int m_socket = -1;
    std::vector<std::uint8_t> m_pending;
    char m_device = 0; // its address is the device
};

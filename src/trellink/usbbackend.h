#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The calls of libusb 0.1 that the USB port makes, behind one interface so that tests run against a fake
// device. Devices and handles are opaque pointers of the backend.
class CUsbBackend {
public:
    struct Device {
        void* pDevice = nullptr;
        std::uint16_t wVendor = 0;
        std::uint16_t wProduct = 0;
        int nDeviceNumber = 0;
    };

    virtual ~CUsbBackend() = default;
    virtual void Rescan() = 0; // usb_init, usb_find_busses, usb_find_devices
    virtual std::vector<Device> Devices() = 0;
    virtual void* OpenDevice(void* device) = 0;
    virtual int CloseHandle(void* handle) = 0;                                      // 0 on success
    virtual int SerialNumber(void* handle, void* device, char* text, int size) = 0; // length, <= 0 failure
    virtual int ResetDevice(void* handle) = 0;
    virtual int ClaimInterface(void* handle, int number) = 0; // 0 on success
    virtual int ReleaseInterface(void* handle, int number) = 0;
    virtual int BulkWrite(void* handle, int endpoint, const std::uint8_t* bytes, int count,
                          int timeoutMs) = 0;
    virtual int BulkRead(void* handle, int endpoint, std::uint8_t* bytes, int size, int timeoutMs) = 0;

    static std::unique_ptr<CUsbBackend> CreateLibUsb();
};

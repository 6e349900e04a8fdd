/*
 * Passes the USB port's calls on to libusb 0.1 and turns the opaque pointers of the interface back
 * into the library's own types. Rescan builds libusb's global lists, Devices flattens them, and
 * OpenDevice takes a pointer out of that result, so a Rescan has to come before the first Devices.
 * The class has no state of its own; what lasts between calls is libusb's.
 */
#include "trellink/usbbackend.h"

#include <usb.h>

namespace {

class CLibUsbBackend final : public CUsbBackend {
public:
    void Rescan() override {
        usb_init();
        usb_find_busses();
        usb_find_devices();
    }

    std::vector<Device> Devices() override {
        // The entries point into libusb's own lists; a later Rescan can free those of devices that
        // have gone.
        std::vector<Device> list;
        for (usb_bus* bus = usb_get_busses(); bus; bus = bus->next)
            for (struct usb_device* dev = bus->devices; dev; dev = dev->next)
                list.push_back({dev, dev->descriptor.idVendor, dev->descriptor.idProduct, dev->devnum});
        return list;
    }

    void* OpenDevice(void* device) override { return usb_open(static_cast<struct usb_device*>(device)); }
    int CloseHandle(void* handle) override { return usb_close(H(handle)); }

    int SerialNumber(void* handle, void* device, char* text, int size) override {
        const auto* dev = static_cast<struct usb_device*>(device);
        // Index 0 in the device descriptor means that the device has no serial number string, so
        // nothing is requested and 0 reports failure.
        if (dev->descriptor.iSerialNumber == 0)
            return 0;
        return usb_get_string_simple(H(handle), dev->descriptor.iSerialNumber, text, size_t(size));
    }

    int ResetDevice(void* handle) override { return usb_reset(H(handle)); }
    int ClaimInterface(void* handle, int number) override { return usb_claim_interface(H(handle), number); }
    int ReleaseInterface(void* handle, int number) override {
        return usb_release_interface(H(handle), number);
    }

    int BulkWrite(void* handle, int endpoint, const std::uint8_t* bytes, int count, int timeoutMs) override {
        return usb_bulk_write(H(handle), endpoint, reinterpret_cast<const char*>(bytes), count, timeoutMs);
    }

    int BulkRead(void* handle, int endpoint, std::uint8_t* bytes, int size, int timeoutMs) override {
        return usb_bulk_read(H(handle), endpoint, reinterpret_cast<char*>(bytes), size, timeoutMs);
    }

private:
    static usb_dev_handle* H(void* handle) { return static_cast<usb_dev_handle*>(handle); }
};

} // namespace

std::unique_ptr<CUsbBackend> CUsbBackend::CreateLibUsb() {
    return std::make_unique<CLibUsbBackend>();
}

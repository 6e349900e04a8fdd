/*
 * Finds the controller by its vendor and product numbers and keeps one open handle to it for the
 * whole process. Open drops the old handle, scans, picks a device and leaves the opening to
 * OpenOne. A set m_bReinitialise makes the next Scan rebuild the backend's lists. The transfers
 * claim interface 0 for their own duration and release it afterwards.
 */
#include "trellink/usbdevice.h"

#include "platform/settings.h"
#include "trellink/linkclock.h"

CUSBDevice& CUSBDevice::Instance() {
    static CUSBDevice device;
    return device;
}

CUSBDevice::CUSBDevice() : m_backend(CUsbBackend::CreateLibUsb()) {
    const platform::Settings settings;
    m_wVendor =
        std::uint16_t(settings.ReadDword(kSettingsKey, QStringLiteral("UsbVendorId"), kDefaultVendor));
    m_wProduct =
        std::uint16_t(settings.ReadDword(kSettingsKey, QStringLiteral("UsbProductId"), kDefaultProduct));
}

void CUSBDevice::SetBackend(std::unique_ptr<CUsbBackend> backend) {
    // The handle belongs to the old backend, so it is closed before that backend is destroyed.
    Close();
    m_backend = std::move(backend);
    // The new backend has not listed its devices yet; the next Scan has to do it.
    m_bReinitialise = true;
}

void CUSBDevice::SetIds(std::uint16_t vendor, std::uint16_t product) {
    m_wVendor = vendor;
    m_wProduct = product;
}

std::vector<CUsbBackend::Device> CUSBDevice::Matching() {
    std::vector<CUsbBackend::Device> found;
    for (const auto& dev : m_backend->Devices())
        if (dev.wVendor == m_wVendor && dev.wProduct == m_wProduct)
            found.push_back(dev);
    return found;
}

int CUSBDevice::Scan(bool reinitialise, QList<unsigned>* deviceNumbers) {
    if (reinitialise || m_bReinitialise) {
        // The rescan can free the entry m_device points to, so the handle goes first.
        Close();
        m_backend->Rescan();
        m_bReinitialise = false;
    }
    if (deviceNumbers)
        deviceNumbers->clear();
    const auto found = Matching();
    if (deviceNumbers)
        for (const auto& dev : found)
            deviceNumbers->append(unsigned(dev.nDeviceNumber));
    return int(found.size());
}

int CUSBDevice::Open(int deviceNumber) {
    Close();
    if (Scan(false, nullptr) == 0)
        return 0;
    const auto found = Matching();
    // The number is a preference: with matching devices 4 and 7, a request for 5 opens 4, the
    // first found.
    for (const auto& dev : found)
        if (dev.nDeviceNumber == deviceNumber)
            return OpenOne(dev.pDevice);
    return OpenOne(found.front().pDevice);
}

// A device that does not answer its serial-number request is reset and tried once more after a second.
int CUSBDevice::OpenOne(void* device) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        void* handle = m_backend->OpenDevice(device);
        if (!handle)
            continue;
        char serial[128] = {};
        if (m_backend->SerialNumber(handle, device, serial, sizeof serial) > 0) {
            m_device = device;
            m_handle = handle;
            return 1;
        }
        m_backend->ResetDevice(handle);
        m_backend->CloseHandle(handle);
        // A pause after the second attempt would delay the failure for nothing, as no further
        // attempt follows.
        if (attempt == 0)
            LinkPauseMs(1000);
    }
    return 0;
}

int CUSBDevice::Close() {
    if (!m_handle)
        return 0;
    const int rc = m_backend->CloseHandle(m_handle);
    m_handle = nullptr;
    m_device = nullptr;
    // Turns the backend's 0 for success into this class's 1. The handle is forgotten even when
    // closing failed.
    return rc == 0 ? 1 : 0;
}

int CUSBDevice::Reopen() {
    if (!m_handle)
        return 0;
    void* device = m_device;
    m_backend->CloseHandle(m_handle);
    m_handle = m_backend->OpenDevice(device);
    // After a failed open both pointers are null, so further calls of Reopen return 0 until Open
    // has found the device again.
    m_device = m_handle ? device : nullptr;
    return m_handle ? 1 : 0;
}

int CUSBDevice::BulkWrite(const std::uint8_t* bytes, int count, int timeoutMs) {
    if (!m_handle)
        return 0;
    // libusb needs the interface claimed before a bulk transfer.
    if (m_backend->ClaimInterface(m_handle, 0) != 0) {
        m_backend->ResetDevice(m_handle);
        return 0;
    }
    const int written = m_backend->BulkWrite(m_handle, kWriteEndpoint, bytes, count, timeoutMs);
    m_backend->ReleaseInterface(m_handle, 0);
    // A short write counts as failure: 60 of 64 bytes gives 0.
    return written == count ? 1 : 0;
}

int CUSBDevice::BulkRead(std::uint8_t* bytes, int size, int timeoutMs) {
    if (!m_handle)
        return 0;
    if (m_backend->ClaimInterface(m_handle, 0) != 0) {
        m_backend->ResetDevice(m_handle);
        return 0;
    }
    const int read = m_backend->BulkRead(m_handle, kReadEndpoint, bytes, size, timeoutMs);
    m_backend->ReleaseInterface(m_handle, 0);
    return read;
}

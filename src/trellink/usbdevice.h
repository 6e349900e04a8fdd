#pragma once

#include "trellink/usbbackend.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>

// The process-wide holder of the controller's USB interface (libusb 0.1 through CUsbBackend). The vendor
// and product identifiers are settings (sub-key Trellink, values UsbVendorId and UsbProductId).
class CUSBDevice {
public:
    static CUSBDevice& Instance();
    // Replaces the backend (tests use a fake device); closes the open device first.
    void SetBackend(std::unique_ptr<CUsbBackend> backend);

    int Scan(bool reinitialise, QList<unsigned>* deviceNumbers);
    int Open(int deviceNumber);
    int Close();
    int Reopen();
    bool HasHandle() const { return m_handle != nullptr; }
    void MarkReinitialise() { m_bReinitialise = true; }

    // 1 when all bytes went out; 0 otherwise (no handle, interface not claimed, short write).
    int BulkWrite(const std::uint8_t* bytes, int count, int timeoutMs);
    // libusb's result: the byte count or a negative error; 0 without a handle.
    int BulkRead(std::uint8_t* bytes, int size, int timeoutMs);

    std::uint16_t VendorId() const { return m_wVendor; }
    std::uint16_t ProductId() const { return m_wProduct; }
    void SetIds(std::uint16_t vendor, std::uint16_t product);

    static constexpr int kWriteEndpoint = 0x01;
    static constexpr int kReadEndpoint = 0x81;
    static inline const QString kSettingsKey = QStringLiteral("Trellink");
    static constexpr std::uint16_t kDefaultVendor = 0x4C44;
    static constexpr std::uint16_t kDefaultProduct = 0x0001;

private:
    CUSBDevice();
    int OpenOne(void* device);
    std::vector<CUsbBackend::Device> Matching();

    std::unique_ptr<CUsbBackend> m_backend;
    bool m_bReinitialise = true;
    void* m_device = nullptr;
    void* m_handle = nullptr;
    std::uint16_t m_wVendor = kDefaultVendor;
    std::uint16_t m_wProduct = kDefaultProduct;
};

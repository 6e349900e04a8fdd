#pragma once
// A USB backend without hardware: the devices a test lists (none, or some with the configured vendor and
// product ids), bulk reads answered from a queue and the last bulk write kept.

#include "trellink/usbbackend.h"

#include <cstdint>
#include <deque>
#include <vector>

struct FakeUsbState {
    std::vector<CUsbBackend::Device> devices;
    int opens = 0;
    int rescans = 0;
    void* openedDevice = nullptr;
    std::deque<int> readResults; // next bulk read results (> 0: that many bytes of 0x42)
    int writeShortBy = 0;
    std::vector<std::uint8_t> written;
};

class FakeUsb : public CUsbBackend {
public:
    explicit FakeUsb(FakeUsbState& s) : m_s(s) {}
    void Rescan() override { ++m_s.rescans; }
    std::vector<Device> Devices() override { return m_s.devices; }
    void* OpenDevice(void* device) override {
        ++m_s.opens;
        m_s.openedDevice = device;
        return device;
    }
    int CloseHandle(void*) override { return 0; }
    int SerialNumber(void*, void*, char* text, int) override {
        text[0] = 'S';
        return 1;
    }
    int ResetDevice(void*) override { return 0; }
    int ClaimInterface(void*, int) override { return 0; }
    int ReleaseInterface(void*, int) override { return 0; }
    int BulkWrite(void*, int, const std::uint8_t* bytes, int count, int) override {
        m_s.written.assign(bytes, bytes + count);
        return count - m_s.writeShortBy;
    }
    int BulkRead(void*, int, std::uint8_t* bytes, int size, int) override {
        if (m_s.readResults.empty())
            return -110;
        const int rc = m_s.readResults.front();
        m_s.readResults.pop_front();
        for (int i = 0; i < rc && i < size; ++i)
            bytes[i] = 0x42;
        return rc;
    }

private:
    FakeUsbState& m_s;
};

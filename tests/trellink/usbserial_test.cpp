// The USB port over a fake device backend, and one smoke test of the real libusb.
#include "trellink/usbdevice.h"
#include "trellink/usbserial.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct FakeState {
    std::vector<CUsbBackend::Device> devices;
    int opens = 0;
    int rescans = 0;
    void* openedDevice = nullptr;
    std::deque<int> readResults; // next bulk read results (> 0: that many bytes of 0x42)
    int writeShortBy = 0;
    Bytes written;
};

class FakeUsb : public CUsbBackend {
public:
    explicit FakeUsb(FakeState& s) : m_s(s) {}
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
    FakeState& m_s;
};

int g_deviceA = 0;
int g_deviceB = 0;

class UsbPort : public ::testing::Test {
protected:
    void SetUp() override {
        const auto vendor = CUSBDevice::Instance().VendorId();
        const auto product = CUSBDevice::Instance().ProductId();
        m_state.devices = {
            {&g_deviceA, vendor, product, 4}, {&g_deviceB, vendor, product, 9}, {nullptr, 0x1234, 0x5678, 2}};
        CUSBDevice::Instance().SetBackend(std::make_unique<FakeUsb>(m_state));
    }
    void TearDown() override {
        m_port.Close();
        CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
    }

    FakeState m_state;
    tagSerialInfo m_info;
    CUSBSerial m_port;
};

TEST_F(UsbPort, CountsMatchingDevicesAndFallsBackToTheFirst) {
    QList<unsigned> numbers;
    EXPECT_EQ(CUSBDevice::Instance().Scan(true, &numbers), 2);
    EXPECT_EQ(numbers, (QList<unsigned>{4, 9}));
    m_info.nUsbDevice = 9;
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    EXPECT_EQ(m_state.openedDevice, &g_deviceB);
    m_port.Close();
    m_info.nUsbDevice = 5; // not attached
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    EXPECT_EQ(m_state.openedDevice, &g_deviceA);
}

TEST_F(UsbPort, ReadTimeoutIsNoErrorAndKeepsThePortOpen) {
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    m_state.readResults = {-110};
    EXPECT_EQ(m_port.ReceiveFrame(100, 3000), 0);
    EXPECT_EQ(m_port.IsOpen(), 1);
    m_state.readResults = {-5}; // an I/O error closes it
    EXPECT_EQ(m_port.ReceiveFrame(100, 3000), -5);
    EXPECT_EQ(m_port.IsOpen(), 0);
}

TEST_F(UsbPort, ShortWriteClosesThePort) {
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    const Bytes frame(7, 1);
    EXPECT_EQ(m_port.Write(frame.data(), 7), 7);
    EXPECT_EQ(m_state.written, frame);
    m_state.writeShortBy = 1;
    EXPECT_EQ(m_port.Write(frame.data(), 7), 0);
    EXPECT_EQ(m_port.IsOpen(), 0);
}

TEST_F(UsbPort, WantedBytesAreTakenFirstAndTheRestCarriedOver) {
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    m_state.readResults = {15};
    EXPECT_EQ(m_port.ReceiveFrame(100, 7), 7);
    EXPECT_EQ(m_port.ReceiveFrame(100, 3000), 8);
}

TEST(UsbSmoke, RealLibUsbFindsNoController) {
    auto backend = CUsbBackend::CreateLibUsb();
    backend->Rescan();
    int matching = 0;
    for (const auto& dev : backend->Devices())
        matching += dev.wVendor == CUSBDevice::kDefaultVendor && dev.wProduct == CUSBDevice::kDefaultProduct;
    EXPECT_EQ(matching, 0);
}

} // namespace

// The USB port over a fake device backend, and one smoke test of the real libusb.
#include "trellink/usbdevice.h"
#include "trellink/usbserial.h"

#include "fakeusb.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The address serves as the opaque device handle, so a test can tell by pointer which of the two
// devices was opened; the int itself is never read.
int g_deviceA = 0;
int g_deviceB = 0;

class UsbPort : public ::testing::Test {
protected:
    void SetUp() override {
        const auto vendor = CUSBDevice::Instance().VendorId();
        const auto product = CUSBDevice::Instance().ProductId();
        // The first two entries carry the ids the singleton looks for, with numbers 4 and 9. The
        // third has foreign ids, so a scan that counted it would return 3.
        m_state.devices = {
            {&g_deviceA, vendor, product, 4}, {&g_deviceB, vendor, product, 9}, {nullptr, 0x1234, 0x5678, 2}};
        CUSBDevice::Instance().SetBackend(std::make_unique<FakeUsb>(m_state));
    }
    // The port closes while the fake is still installed. The singleton outlives the test, so it
    // must get another backend before m_state is destroyed.
    void TearDown() override {
        m_port.Close();
        CUSBDevice::Instance().SetBackend(CUsbBackend::CreateLibUsb());
    }

    FakeUsbState m_state;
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
    // With 4 and 9 attached, 5 matches neither, and the open still succeeds on the first matching
    // device, number 4.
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
    // The fake now reports 6 of the 7 bytes. Write turns that into 0, not 6, and closes the port.
    m_state.writeShortBy = 1;
    EXPECT_EQ(m_port.Write(frame.data(), 7), 0);
    EXPECT_EQ(m_port.IsOpen(), 0);
}

TEST_F(UsbPort, WantedBytesAreTakenFirstAndTheRestCarriedOver) {
    ASSERT_EQ(m_port.OpenWith(&m_info), 1);
    // A single read delivers 15 bytes. The first call takes the 7 it wants, and the second gets
    // the remaining 15 - 7 = 8, although it asks for up to 3000.
    m_state.readResults = {15};
    EXPECT_EQ(m_port.ReceiveFrame(100, 7), 7);
    EXPECT_EQ(m_port.ReceiveFrame(100, 3000), 8);
}

// This passes only on a machine with no controller of the default vendor and product attached.
TEST(UsbSmoke, RealLibUsbFindsNoController) {
    auto backend = CUsbBackend::CreateLibUsb();
    backend->Rescan();
    int matching = 0;
    for (const auto& dev : backend->Devices())
        matching += dev.wVendor == CUSBDevice::kDefaultVendor && dev.wProduct == CUSBDevice::kDefaultProduct;
    EXPECT_EQ(matching, 0);
}

} // namespace

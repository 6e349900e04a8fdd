/*
 * Sends and receives the protocol's bytes through the shared CUSBDevice. Write and ReceiveFrame
 * open the port when needed and renew the device handle before the transfer. ReceiveFrame asks
 * TakeCarryOver first and reads the device when that gives 0.
 */
#include "trellink/usbserial.h"

#include "trellink/linkclock.h"
#include "trellink/usbdevice.h"

#include <algorithm>

namespace {
// libusb 0.1 reports a time-out as -ETIMEDOUT on Linux; -7 and -116 are other platforms' forms.
bool IsTimeout(int rc) {
    return rc == -110 || rc == -7 || rc == -116;
}
} // namespace

int CUSBSerial::Open() {
    std::lock_guard lock(m_openMutex);
    if (!m_bHasSettings)
        return 0;
    if (!m_bOpen) {
        CUSBDevice& device = CUSBDevice::Instance();
        if (device.Open(m_settings.nUsbDevice)) {
            m_bOpen = true;
        } else {
            // The first try may have used an old device list; this makes the second one rescan, so
            // a controller plugged in since then is found.
            device.MarkReinitialise();
            m_bOpen = device.Open(m_settings.nUsbDevice) != 0;
        }
    }
    return m_bOpen ? 1 : 0;
}

int CUSBSerial::Close() {
    if (m_bHasSettings && m_bOpen) {
        CUSBDevice::Instance().Close();
        m_bOpen = false;
    }
    return 1;
}

bool CUSBSerial::ReopenForTransfer() {
    if (CUSBDevice::Instance().Reopen())
        return true;
    // Reopen has left no handle. With m_bOpen still set, Open would report success without opening
    // anything.
    m_bOpen = false;
    return Open() != 0;
}

int CUSBSerial::BytesAvailable(int /*polls*/) {
    // Received bytes come through ReceiveFrame, so this and Read report nothing.
    return 0;
}

int CUSBSerial::Read(std::uint8_t* /*buffer*/, int /*maximum*/) {
    return 0;
}

int CUSBSerial::Write(const std::uint8_t* bytes, int count) {
    // Bytes kept from an earlier reply would otherwise be returned by ReceiveFrame ahead of the
    // answer to this request.
    ForgetCarryOver();
    if (!m_bOpen && !Open())
        return 0;
    if (!ReopenForTransfer()) {
        LinkPauseMs(1000);
        if (!ReopenForTransfer())
            return 0;
    }
    if (CUSBDevice::Instance().BulkWrite(bytes, count, 1000)) {
        Log(QStringLiteral("USBSend:"), bytes, count);
        return count;
    }
    Log(QStringLiteral("USBSendFail:"), bytes, count);
    Close();
    return 0;
}

int CUSBSerial::ReceiveFrame(int waitMs, int wanted) {
    if (const int carried = TakeCarryOver())
        return carried;
    m_nFill = 0;
    if ((!m_bOpen && !Open()) || !ReopenForTransfer())
        return -1;
    const int rc = CUSBDevice::Instance().BulkRead(m_buffer.data(), CPP::kReceiveBufferSize, waitMs);
    if (rc < 0) {
        // A time-out means no data yet and leaves the port open; other errors close it, so that
        // the next transfer opens it anew.
        if (IsTimeout(rc))
            return 0;
        Close();
        return rc;
    }
    if (rc == 0)
        return 0;
    Log(QStringLiteral("USBRecv:"), m_buffer.data(), rc);
    return KeepCarryOver(rc, wanted);
}

void CUSBSerial::Purge() {
    m_nFill = 0;
    ForgetCarryOver();
}

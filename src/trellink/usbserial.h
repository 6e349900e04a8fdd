#pragma once

#include "trellink/serial.h"

// The own protocol over the controller's USB interface, through the process-wide CUSBDevice.
class CUSBSerial : public CSerial {
public:
    CUSBSerial() = default;
    ~CUSBSerial() override = default;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls) override;
    int Read(std::uint8_t* buffer, int maximum) override;
    int Write(const std::uint8_t* bytes, int count) override;
    int ReceiveFrame(int waitMs, int wanted) override;
    void Purge() override;

private:
    bool ReopenForTransfer();
};

#pragma once

#include "baslet/core/sharedtypes.h"
#include "trellink/commmedium.h"

#include <mutex>

// The Modbus master's COM port (Modbus RTU). Its time-outs come from the baud rate: 1.5 and 3.5 character
// times of 11 bits per byte.
class CModbusSerial : public CCommunicateMediumBase {
public:
    CModbusSerial() = default;
    ~CModbusSerial() override;

    int Open() override;
    int Close() override;
    int BytesAvailable(int polls = 0) override;
    // Reads the waiting bytes, at most maximum, never waiting for more.
    int Read(std::uint8_t* buffer, int maximum) override;
    int IsOpen() override { return m_bOpen ? 1 : 0; }

    virtual int OpenWith(const tagModbusSerialInfo* settings);
    // Reads one byte at a time, each within 10 ms, until one does not come or capacity is reached.
    virtual int ReadUntilSilence(std::uint8_t* buffer, int capacity);
    // The count sent; waits at most t1 * count + t2 ms for the bytes to go.
    virtual int Write(const std::uint8_t* bytes, int count);
    // Waits at most ms for bytes to come (returns at once when some are waiting); the count waiting.
    int WaitForBytes(int ms);

    void SetSettings(const tagModbusSerialInfo* settings);
    const tagModbusSerialInfo* GetSettings() const { return m_bHasSettings ? &m_settings : nullptr; }
    int SetDtr(bool on);
    int CarrierState();
    // The master's reply timing by baud rate, doubled while a dialled modem holds the carrier.
    int CharTimeout();
    int ByteTimeMs() const { return m_t1; }
    int SilenceMs() const { return m_t2; }

protected:
    // The descriptor that bytes arrive on.
    virtual int Descriptor() const { return m_fd; }

    bool m_bOpen = false;
    bool m_bHasSettings = false;
    tagModbusSerialInfo m_settings;
    std::mutex m_mutex;

private:
    int m_fd = -1;
    int m_t1 = 1;
    int m_t2 = 3;
};

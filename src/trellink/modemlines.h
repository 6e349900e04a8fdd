#pragma once

#include <memory>

// The modem control lines of a serial device (DTR and carrier detect). Replaceable, because a pty has no
// modem lines and the modem routines are tested against one.
class CModemLines {
public:
    virtual ~CModemLines() = default;
    // 1 done, 0 failed (also on a device without modem lines).
    virtual int SetDtr(int fd, bool on);
    // 0 carrier present, -2 no carrier, -1 not a modem line.
    virtual int CarrierState(int fd);

    static std::shared_ptr<CModemLines> Default();
};

// The modem lines the serial ports use now: the replacement set by CSerial::SetModemLines, else the device's.
std::shared_ptr<CModemLines> CSerialModemLines();

/*
 * Sets DTR and reads carrier detect through ioctl calls on a descriptor the caller owns.
 */
#include "trellink/modemlines.h"

#include <sys/ioctl.h>
#include <termios.h>

int CModemLines::SetDtr(int fd, bool on) {
    int bits = TIOCM_DTR;
    // TIOCMBIS and TIOCMBIC change only the given bit, leaving RTS alone.
    return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0 ? 1 : 0;
}

int CModemLines::CarrierState(int fd) {
    int bits = 0;
    if (ioctl(fd, TIOCMGET, &bits) != 0)
        return -1; // a pty answers ENOTTY
    return (bits & TIOCM_CD) ? 0 : -2;
}

std::shared_ptr<CModemLines> CModemLines::Default() {
    static const auto lines = std::make_shared<CModemLines>();
    return lines;
}

#pragma once
// POSIX serial device and descriptor calls that every serial link shares (the communication library's ports
// and the module tool's Modbus master).

#include <cstddef>
#include <cstdint>

namespace platform {

enum class StopBits { one, onePointFive, two };

// A stop-bit count as the controller's own link settings keep it: 2 gives two, anything else one.
inline StopBits StopBitsOfCount(int count) {
    return count == 2 ? StopBits::two : StopBits::one;
}
// A stop-bit code 0 (one), 1 (one and a half) or 2 (two); any other code gives one.
inline StopBits StopBitsOfCode(int code) {
    return code == 1 ? StopBits::onePointFive : code == 2 ? StopBits::two : StopBits::one;
}

// Opens the device of COM n with the line settings (data bits 5 to 8, eight for any other; parity as the
// Windows code: 0 none, 1 odd, 2 even, 3 mark, 4 space): the descriptor, or -1. 1.5 stop bits do not exist
// in termios and run as two.
int OpenSerialDevice(int comPort, int baud, int dataBits, StopBits stopBits, int parity);
// Writes all bytes, waiting up to waitMs for room each time; the count written.
std::size_t WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, bool isSocket, int waitMs);
// Bytes the driver holds for reading; -1 when it cannot tell.
int QueuedBytes(int fd);
// Reads what is there, up to count bytes, without waiting; the count read, -1 on an error or a close.
int ReadAvailable(int fd, std::uint8_t* to, int count, bool isSocket);
// Waits at most ms for bytes to read; true when there are some. A hang-up or an error lets the wait run out,
// so that a caller waiting in a loop does not spin.
bool WaitReadable(int fd, int ms);
// Drops what the device holds in both directions, so that stale bytes of a late reply never pass for the
// next one.
void PurgeSerialDevice(int fd);

} // namespace platform

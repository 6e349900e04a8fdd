#pragma once
// POSIX device and socket calls that the ports of both protocols share.

#include <cstddef>
#include <cstdint>

// Opens the device of COM n with the line settings (parity as the Windows code: 0 none, 1 odd, 2 even,
// 3 mark, 4 space; stop bits 2 gives two, anything else one): the descriptor, or -1.
int OpenSerialDevice(int comPort, int baud, int dataBits, int stopBits, int parity);
// Connects to an IPv4 address in network byte order: the descriptor; -2 when the local address (host
// order, 0 = any) cannot be bound; -1 otherwise. timeoutMs < 0 waits as long as the system does.
int ConnectTcp(std::uint32_t netAddress, int port, std::uint32_t localAddress, int timeoutMs);
// Writes all bytes, waiting up to waitMs for room each time; the count written.
std::size_t WriteAll(int fd, const std::uint8_t* bytes, std::size_t count, bool isSocket, int waitMs);
// Bytes the driver holds for reading; -1 when it cannot tell.
int QueuedBytes(int fd);
// Reads what is there, up to count bytes, without waiting; the count read, -1 on an error or a close.
int ReadAvailable(int fd, std::uint8_t* to, int count, bool isSocket);
// Waits at most ms for bytes to read; true when there are some. A hang-up or an error lets the wait run out,
// so that a caller waiting in a loop does not spin.
bool WaitReadable(int fd, int ms);

#pragma once
// Bytes to and from a port's device or socket, with deadlines, for the exchanges of the port threads.

#include "simframes.h"

#include <array>
#include <atomic>
#include <chrono>
#include <optional>

namespace Sim {

using Deadline = std::optional<std::chrono::steady_clock::time_point>; // none: no limit

Deadline After(int ms); // none for ms 0

bool WriteAll(int fd, const Bytes& bytes);
// Appends what arrives before the deadline (at least one byte), or nothing when it passes or stop is
// set; false when the device or connection is gone.
bool ReadSome(int fd, Bytes& out, const Deadline& deadline, const std::atomic<bool>& stop);
// Drops the bytes waiting, as before a request whose reply must not meet an old one.
void DropWaiting(int fd);
// A TCP connection to the IPv4 address (first octet first) made within the time, without delay on small
// writes; -1 when none was made.
int ConnectTcp(const std::array<std::uint8_t, 4>& ip, std::uint16_t port, int timeoutMs);

} // namespace Sim

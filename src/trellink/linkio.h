#pragma once
// The TCP connect that the socket ports of both protocols share; the descriptor calls are the platform's
// (platform/serialdevice.h).

#include <cstdint>

// Connects to an IPv4 address in network byte order: the descriptor; -2 when the local address (host
// order, 0 = any) cannot be bound; -1 otherwise. timeoutMs < 0 waits as long as the system does.
int ConnectTcp(std::uint32_t netAddress, int port, std::uint32_t localAddress, int timeoutMs);

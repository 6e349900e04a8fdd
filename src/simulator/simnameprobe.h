#pragma once
// The controller's answer to the name request that the IDE sends by UDP before a download over Ethernet:
// one datagram with command 111 and no data, answered from port 21948 with the name record in one frame.

#include "simoptions.h"

#include <mutex>

namespace Sim {

class Controller;

inline constexpr std::uint16_t kNameProbePort = 21948;

// The socket bound to port 21948 of the TCP address, or -1 (with a message on stderr).
int OpenNameProbe(const Options& options);
// Answers name requests on the bound socket until it fails; other datagrams are ignored.
void ServeNameProbe(int fd, Controller& controller, std::mutex& controllerMutex);

} // namespace Sim

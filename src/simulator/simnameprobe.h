#pragma once
// The controller's answer to the name request that the IDE sends by UDP before a download over Ethernet and
// in the controller search: one datagram with command 111 and no data, answered with the name record in one
// frame. By default on port 21948 of the TCP address; with --udp-port on that port of every address
// (broadcasts reach every simulator so bound), answered from the TCP address.

#include "simoptions.h"

#include <mutex>

namespace Sim {

class Controller;

inline constexpr std::uint16_t kNameProbePort = 21948;

// The socket bound as above, or -1 (with a message on stderr).
int OpenNameProbe(const Options& options);
// Answers name requests on the bound socket until it fails; other datagrams are ignored.
void ServeNameProbe(int fd, const Options& options, Controller& controller, std::mutex& controllerMutex);

} // namespace Sim

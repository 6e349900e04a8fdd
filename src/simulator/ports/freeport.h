#pragma once
// The free port's send and receive on a port thread, delimited as the port's settings say.

#include "lineio.h"
#include "portsettings.h"
#include "simports.h"

namespace Sim {

// The bytes with the start and end characters around them, when those are on.
PortResult FreePortSend(int fd, const PortSettings& settings, const PortJob& job);
// One frame of at most job.most bytes: from the start character (when on; bytes before it are dropped)
// up to the end character (when on), a pause longer than the character timeout, or the most bytes; no
// character within the frame timeout ends it as no reply. Bytes that came after the frame stay in
// leftover for the next receive.
PortResult FreePortReceive(int fd, const PortSettings& settings, const PortJob& job, Bytes& leftover,
                           const std::atomic<bool>& stop);

} // namespace Sim

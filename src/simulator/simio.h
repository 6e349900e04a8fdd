#pragma once
// Reading and writing one link: a TCP connection, a pty end or a serial device. A peer that has gone away
// shows as a failed call, never as a signal: the simulator then ends that link only.

#include "simframes.h"

namespace Sim {

// True when bytes (or the end of the link) can be read within timeoutMs.
bool WaitReadable(int fd, int timeoutMs);
// Reads what is there now, appending; false when the link is gone.
bool ReadSome(int fd, Bytes& into);
// Writes every byte; false when the link is gone.
bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count);
inline bool WriteAll(int fd, const Bytes& bytes) {
    return WriteAll(fd, bytes.data(), bytes.size());
}

} // namespace Sim

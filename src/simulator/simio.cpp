/*
 * Waits on, reads from and writes to one descriptor, socket or not, and reports a lost link by its
 * return value.
 */
#include "simio.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Sim {

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

bool ReadSome(int fd, Bytes& into) {
    std::uint8_t chunk[4096];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // Nothing to read yet is no loss of the link: the call succeeds without appending anything.
    if (got < 0)
        return errno == EAGAIN || errno == EINTR;
    if (got == 0)
        return false;
    into.insert(into.end(), chunk, chunk + got);
    return true;
}

bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t done = 0; done < count;) {
        // MSG_NOSIGNAL: a socket whose peer is gone answers EPIPE in place of raising SIGPIPE.
        ssize_t put = ::send(fd, bytes + done, count - done, MSG_NOSIGNAL);
        // A pty or serial device is no socket, so send refuses it and write takes over.
        if (put < 0 && errno == ENOTSOCK)
            put = ::write(fd, bytes + done, count - done);
        if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
            // Waits up to 100 ms for room, then tries again from the same byte.
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
            continue;
        }
        if (put <= 0)
            return false;
        done += std::size_t(put);
    }
    return true;
}

} // namespace Sim

#include "lineio.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace Sim {

namespace {
constexpr int kStopCheckMs = 100; // how often a wait without limit looks at stop
}

Deadline After(int ms) {
    if (ms <= 0)
        return std::nullopt;
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

bool WriteAll(int fd, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, kStopCheckMs);
            continue;
        }
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

bool ReadSome(int fd, Bytes& out, const Deadline& deadline, const std::atomic<bool>& stop) {
    for (;;) {
        if (stop)
            return true;
        int waitMs = kStopCheckMs;
        if (deadline) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return true;
            waitMs = int(std::min<long long>(left.count(), kStopCheckMs));
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready <= 0)
            continue;
        std::uint8_t buffer[512];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // A pty whose other end is closed reads EIO until it is opened again: no peer, no bytes.
        if (n < 0 && errno == EIO) {
            ::poll(nullptr, 0, waitMs);
            continue;
        }
        if (n <= 0)
            return false;
        out.insert(out.end(), buffer, buffer + n);
        return true;
    }
}

void DropWaiting(int fd) {
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            return;
        std::uint8_t buffer[512];
        if (::read(fd, buffer, sizeof buffer) <= 0)
            return;
    }
}

} // namespace Sim

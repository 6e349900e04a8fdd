/*
 * Moves raw bytes over descriptors for the port exchanges. A caller makes one Deadline with After
 * and passes it to repeated ReadSome calls, so a reply that comes in pieces cannot stretch its
 * time limit. ReadSome sleeps in short poll slices to notice the stop flag. ConnectTcp hands out
 * non-blocking sockets, so the read and write loops treat EAGAIN as a reason to wait and try
 * again.
 */
#include "lineio.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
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
        // A write may take only part of the data: if 120 of 300 bytes went out, the next round
        // starts at byte 120.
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
            // The cast cuts off fractions, so with 0.6 ms left the wait already counts as over.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return true;
            // With 250 ms left the waits are 100, 100 and about 50 ms, and stop is looked at
            // between them.
            waitMs = int(std::min<long long>(left.count(), kStopCheckMs));
        }
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0 && errno != EINTR)
            return false;
        // A timeout or a signal goes back to the top, where stop and the deadline are checked.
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
        // The zero timeout takes only what has already arrived; a hang-up without data also ends
        // the loop.
        if (::poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN))
            return;
        std::uint8_t buffer[512];
        if (::read(fd, buffer, sizeof buffer) <= 0)
            return;
    }
}

int ConnectTcp(const std::array<std::uint8_t, 4>& ip, std::uint16_t port, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    std::memcpy(&addr.sin_addr, ip.data(), 4);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t len = sizeof error;
    // Writable only means that the connection attempt ended; SO_ERROR tells whether it succeeded.
    if (::poll(&p, 1, timeoutMs) != 1 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 ||
        error != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace Sim

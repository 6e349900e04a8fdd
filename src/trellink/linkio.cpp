/*
 * Opens the TCP connection with a time limit by connecting on a non-blocking socket and waiting
 * for the result with poll. The descriptor stays non-blocking and belongs to the caller; on
 * failure it is closed here.
 */
#include "trellink/linkio.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

int ConnectTcp(std::uint32_t netAddress, int port, std::uint32_t localAddress, int timeoutMs) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (localAddress != 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(localAddress);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            ::close(fd);
            return -2;
        }
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_addr.s_addr = netAddress;
    peer.sin_port = htons(std::uint16_t(port));
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer);
    if (rc != 0 && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // Preset so that a poll that times out or fails counts as a failed connect.
        int error = ETIMEDOUT;
        if (::poll(&p, 1, timeoutMs) == 1) {
            // A writable socket only says that the attempt has ended; SO_ERROR tells whether it
            // succeeded.
            socklen_t len = sizeof error;
            getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len);
        }
        rc = error == 0 ? 0 : -1;
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    // Without this, small frames could be held back to be merged with later ones.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

/*
 * Opens non-blocking IPv4 sockets and keeps them in a map under IDs counted up from 1, so a
 * program holds a number instead of a descriptor. Open creates and binds a socket and hands it to
 * Adopt, which also files accepted connections; Fd finds the descriptor again, and Close and
 * CloseAll release it.
 */
#include "sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Sim {

int Sockets::Open(Kind kind, std::uint16_t localPort, SocketError& error) {
    const int fd =
        ::socket(AF_INET, (kind == Datagram ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = SOCKERR_SYSTEM;
        return 0;
    }
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (kind == Stream)
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(localPort);
    addr.sin_addr.s_addr = htonl(kind == Stream ? (m_network ? 0 : 0x7F000001u) : BindAddress());
    // A connection binds only a local port it was given.
    const bool bind = kind != Stream || localPort != 0;
    // The descriptor is not in m_open yet, so a failure must close it here.
    if ((bind && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ||
        (kind == Listener && ::listen(fd, 8) != 0)) {
        ::close(fd);
        error = SOCKERR_SYSTEM;
        return 0;
    }
    return Adopt(fd, kind);
}

int Sockets::Adopt(int fd, Kind kind) {
    const int id = m_next++;
    m_open[id] = {fd, kind, {}};
    return id;
}

// An ID of another kind gives -1, just like an unknown one.
int Sockets::Fd(int id, Kind kind) const {
    const auto it = m_open.find(id);
    return it == m_open.end() || it->second.kind != kind ? -1 : it->second.fd;
}

void Sockets::Close(int id) {
    if (const auto it = m_open.find(id); it != m_open.end()) {
        ::close(it->second.fd);
        m_open.erase(it);
    }
}

void Sockets::CloseAll() {
    for (const auto& [id, entry] : m_open)
        ::close(entry.fd);
    m_open.clear();
    // IDs can start over because the map is empty now.
    m_next = 1;
}

} // namespace Sim

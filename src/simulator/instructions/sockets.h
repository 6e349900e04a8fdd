#pragma once
// The sockets of the Ethernet port's network instructions: each by the ID the program holds, never
// waited on; a scan asks each socket only what it can answer at once. Connections and sends reach the
// loopback range unless the network is let in.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace Sim {

// ErrorID values of the network blocks.
enum SocketError : std::uint16_t {
    SOCKERR_NONE = 0,
    SOCKERR_NO_SOCKET = 1,    // no open socket of that ID, or one of the other kind
    SOCKERR_REFUSED = 2,      // an address outside 127.0.0.0/8 without --allow-network
    SOCKERR_SYSTEM = 3,       // the system refused: a port in use, no listener, no route
    SOCKERR_CLOSED = 4,       // the peer closed the connection
    SOCKERR_LENGTH = 5,       // a length outside 1 to 4096
    SOCKERR_NO_REPLY = 6,     // MB_Client: no sound reply within the timeout
    SOCKERR_VALUE = 7,        // MB_Client: a function or quantity one request cannot carry
    SOCKERR_EXCEPTION = 0x80, // MB_Client: plus the slave's exception code
};

class Sockets {
public:
    enum Kind : std::uint8_t { Listener, Stream, Datagram };
    Sockets() = default;
    ~Sockets() { CloseAll(); }
    Sockets(const Sockets&) = delete;
    Sockets& operator=(const Sockets&) = delete;

    void AllowNetwork(bool allow) { m_network = allow; }
    bool Reaches(std::uint32_t ip) const { return m_network || ip >> 24 == 127; }
    // The address a listener or datagram socket binds: loopback unless the network is let in.
    std::uint32_t BindAddress() const { return m_network ? 0 : 0x7F000001u; }

    // A new socket's ID (1 and up), or 0 with the error.
    int Open(Kind kind, std::uint16_t localPort, SocketError& error);
    int Adopt(int fd, Kind kind); // a connection a listener accepted
    // The descriptor of an open socket of the kind, or -1.
    int Fd(int id, Kind kind) const;
    void Close(int id);
    // The bytes a connection received that no block took yet.
    std::vector<std::uint8_t>& Pending(int id) { return m_open[id].pending; }
    // A new RUN starts without the sockets of the last.
    void CloseAll();

private:
    struct Entry {
        int fd = -1;
        Kind kind = Stream;
        std::vector<std::uint8_t> pending;
    };
    std::map<int, Entry> m_open;
    int m_next = 1;
    bool m_network = false;
};

} // namespace Sim

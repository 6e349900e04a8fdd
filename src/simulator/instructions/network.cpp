// The Ethernet port's TCP and UDP blocks on real sockets. A block starts on the rising edge of its rung
// and is Busy while it waits for the peer, asking its socket once a scan without waiting; its end (Done,
// or Error with ErrorID) shows while the rung stays on, or for one scan after it went off.
#include "axisblocks.h"
#include "modbuspdu.h"
#include "sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

namespace Sim {

namespace {

// Kept in a state word between scans, hence the fixed type; IDLE is 0, so zeroed words mean an
// idle block.
enum Phase : std::uint32_t { IDLE, BUSY, DONE, FAILED };

// What a start or a look at the socket gives: the phase, and the error of a failure.
struct Step {
    Phase phase;
    SocketError error = SOCKERR_NONE;
};
Step Fails(SocketError error) {
    return {FAILED, error};
}

// State words: the rung in the scan before, the phase, the error, and what the block keeps meanwhile.
constexpr std::uint8_t kNetWords = 4;

// The block whose status pins begin at pin first; start runs on the rising edge, look while Busy.
template <typename Start, typename Look>
void NetBlock(Execution& x, const Operation& op, std::size_t first, Start start, Look look) {
    // Word w[3] goes to start and look by reference, so what they write there lasts to the next
    // scan: a listener or socket ID, a count of bytes sent or a transaction number, depending on
    // the block.
    std::uint32_t* w = x.State(op);
    const bool before = w[0];
    w[0] = x.acc;
    // The result of the scan before is the default, so an end stays on show until a branch
    // replaces it. A block Done in scan 1 whose rung goes off in scan 2 still shows Done there, as
    // before is true; in scan 3 both are off and it falls to IDLE. A Busy block goes on looking
    // with its rung off, and a new rising edge starts it afresh even while Busy.
    Step step{Phase(w[1]), SocketError(w[2])};
    if (x.acc && !before)
        step = start(w[3]);
    else if (step.phase == BUSY)
        step = look(w[3]);
    else if (!x.acc && !before)
        step = {IDLE};
    // On a fault the phase and the pins stay as they were, but w[0] is already stored, so the same
    // rising edge does not start the block a second time.
    if (x.s.fault)
        return;
    w[1] = step.phase;
    w[2] = step.error;
    // The status pins run Done, Busy, Error, ErrorID from first on, so first equals the number of
    // pins the block has before them.
    SetBitPin(x, Arg(op, first), step.phase == DONE);
    SetBitPin(x, Arg(op, first + 1), step.phase == BUSY);
    SetBitPin(x, Arg(op, first + 2), step.phase == FAILED);
    SetIntPin(x, Arg(op, first + 3), step.phase == FAILED ? step.error : 0);
}

Sockets& SocketsOf(Execution& x) {
    return x.mem.sockets;
}

sockaddr_in Address(std::uint32_t ip, std::uint16_t port) {
    // The program's addresses and ports are plain numbers in host order, while the socket calls
    // want network order.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(ip);
    return addr;
}

// The bytes of a buffer: the low byte of each register.
bool Length(Execution& x, const Operation& op, std::size_t pin, std::size_t& n) {
    // n is set before the check, and a negative length turns into a huge one, so callers may use n
    // only after true. The upper bound also keeps the receive blocks inside their buffers of 4096
    // bytes.
    const std::int32_t length = IntPin(x, op, pin);
    n = std::size_t(length);
    return length >= 1 && length <= 4096;
}
Bytes BufferBytes(Execution& x, const Ref& buffer, std::size_t from, std::size_t to) {
    Bytes out;
    for (std::size_t i = from; i < to && !x.s.fault; ++i)
        out.push_back(std::uint8_t(x.s.Value(buffer, 16, std::uint32_t(i))));
    return out;
}
void PutBytes(Execution& x, const Ref& buffer, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n && !x.s.fault; ++i)
        x.s.SetValue(buffer, 16, bytes[i], std::uint32_t(i));
}

// TCP_Listen and UDP_Bind (LocalPort ID): a socket of the kind on the local port, done at once.
void OpenOnPort(Execution& x, const Operation& op, Sockets::Kind kind) {
    // Opening either works or fails at once, so start does not return BUSY and the second callback
    // only fills the parameter.
    NetBlock(
        x, op, 2,
        [&](std::uint32_t&) {
            SocketError error = SOCKERR_NONE;
            const int id = SocketsOf(x).Open(kind, std::uint16_t(IntPin(x, op, 0)), error);
            if (!id)
                return Fails(error);
            SetIntPin(x, Arg(op, 1), id);
            return Step{DONE};
        },
        [](std::uint32_t&) { return Step{BUSY}; });
}

void TcpListen(Execution& x, const Operation& op) {
    OpenOnPort(x, op, Sockets::Listener);
}

// TCP_Accept ListenID ID RemoteIP RemotePort
void TcpAccept(Execution& x, const Operation& op) {
    // The listener's ID is read at the rising edge and kept in w[3], so a change of the pin while
    // Busy does not move the wait to another listener. Its descriptor is looked up again each
    // time, since a TCP_Close may have ended it meanwhile.
    const auto look = [&](std::uint32_t& listener) {
        const int fd = SocketsOf(x).Fd(int(listener), Sockets::Listener);
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        // On Linux an accepted socket does not inherit the listener's file status flags, so
        // non-blocking mode is asked for here.
        const int client =
            ::accept4(fd, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        // EAGAIN means that no connection waits yet, EINTR that a signal cut the call short; both
        // try again in the next scan.
        if (client < 0)
            return errno == EAGAIN || errno == EINTR ? Step{BUSY} : Fails(SOCKERR_SYSTEM);
        SetIntPin(x, Arg(op, 1), SocketsOf(x).Adopt(client, Sockets::Stream));
        // The pin takes all 32 bits as a signed number, so an address whose first octet is 128 or
        // more shows as negative.
        SetIntPin(x, Arg(op, 2), std::int32_t(ntohl(peer.sin_addr.s_addr)), 32);
        SetIntPin(x, Arg(op, 3), ntohs(peer.sin_port));
        return Step{DONE};
    };
    NetBlock(
        x, op, 4,
        [&](std::uint32_t& listener) {
            listener = std::uint32_t(IntPin(x, op, 0));
            // Looking in the same scan accepts a connection that already waits without a scan of
            // Busy.
            return look(listener);
        },
        look);
}

// TCP_Connect RemoteIP RemotePort LocalPort ID
void TcpConnect(Execution& x, const Operation& op) {
    const auto look = [&](std::uint32_t& id) {
        const int fd = SocketsOf(x).Fd(int(id), Sockets::Stream);
        pollfd p{fd, POLLOUT, 0};
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        // With a timeout of 0 poll answers at once, giving 0 while the handshake runs. A finished
        // connect makes the socket ready whether it succeeded or failed, so SO_ERROR has to tell
        // which.
        if (::poll(&p, 1, 0) == 0)
            return Step{BUSY};
        int error = 0;
        socklen_t size = sizeof error;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
            // The ID pin is written only on success, so the program has no ID from this start with
            // which to close the socket itself.
            SocketsOf(x).Close(int(id));
            return Fails(SOCKERR_SYSTEM);
        }
        SetIntPin(x, Arg(op, 3), std::int32_t(id));
        return Step{DONE};
    };
    NetBlock(
        x, op, 4,
        [&](std::uint32_t& id) {
            const std::uint32_t ip = std::uint32_t(IntPin(x, op, 0, 32));
            // Tested before Open, so a refused address leaves no socket behind.
            if (!SocketsOf(x).Reaches(ip))
                return Fails(SOCKERR_REFUSED);
            SocketError error = SOCKERR_NONE;
            // The ID goes to w[3], where look finds it in later scans; 0 means that Open failed
            // and error says why.
            id = std::uint32_t(SocketsOf(x).Open(Sockets::Stream, std::uint16_t(IntPin(x, op, 2)), error));
            if (!id)
                return Fails(error);
            const sockaddr_in addr = Address(ip, std::uint16_t(IntPin(x, op, 1)));
            const int fd = SocketsOf(x).Fd(int(id), Sockets::Stream);
            // EINPROGRESS is how a non-blocking connect reports that it has begun, so it leads on
            // to look rather than to a failure.
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 &&
                errno != EINPROGRESS) {
                SocketsOf(x).Close(int(id));
                return Fails(SOCKERR_SYSTEM);
            }
            return look(id);
        },
        look);
}

// TCP_Close ID
void TcpClose(Execution& x, const Operation& op) {
    NetBlock(
        x, op, 1,
        [&](std::uint32_t&) {
            const int id = IntPin(x, op, 0);
            // Fd looks an ID up under one kind, so the ID counts as unknown only when all three
            // kinds miss.
            if (SocketsOf(x).Fd(id, Sockets::Stream) < 0 && SocketsOf(x).Fd(id, Sockets::Listener) < 0 &&
                SocketsOf(x).Fd(id, Sockets::Datagram) < 0)
                return Fails(SOCKERR_NO_SOCKET);
            SocketsOf(x).Close(id);
            return Step{DONE};
        },
        [](std::uint32_t&) { return Step{BUSY}; });
}

// TCP_Send ID Data Length: what the socket does not take at once goes in later scans.
void TcpSend(Execution& x, const Operation& op) {
    const auto look = [&](std::uint32_t& sent) {
        // Only the count in sent lasts between scans; the ID, Data and Length are read again each
        // time. With Length 3000 and 2000 bytes taken at first, the next scan sends registers 2000
        // to 2999. The program must therefore leave Data alone until Done, or the later parts
        // carry its new values.
        const int fd = SocketsOf(x).Fd(IntPin(x, op, 0), Sockets::Stream);
        std::size_t n = 0;
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        if (!Length(x, op, 2, n))
            return Fails(SOCKERR_LENGTH);
        const Bytes bytes = BufferBytes(x, Arg(op, 1), sent, n);
        // Without MSG_NOSIGNAL, sending on a connection the peer has closed would raise SIGPIPE,
        // which by default ends the process; with it the call returns an error.
        const ssize_t done = ::send(fd, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (done < 0)
            return errno == EAGAIN || errno == EINTR ? Step{BUSY} : Fails(SOCKERR_CLOSED);
        sent += std::uint32_t(done);
        // Length may be lowered while Busy to less than has already gone, so the test is not for
        // equality.
        return sent >= n ? Step{DONE} : Step{BUSY};
    };
    NetBlock(
        x, op, 3,
        [&](std::uint32_t& sent) {
            // w[3] still holds the count of the sending before.
            sent = 0;
            return look(sent);
        },
        look);
}

// TCP_Receive ID MaxLength Data Length: what has come, up to MaxLength bytes.
void TcpReceive(Execution& x, const Operation& op) {
    const auto look = [&](std::uint32_t&) {
        const int fd = SocketsOf(x).Fd(IntPin(x, op, 0), Sockets::Stream);
        std::size_t most = 0;
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        if (!Length(x, op, 1, most))
            return Fails(SOCKERR_LENGTH);
        std::uint8_t buffer[4096];
        const ssize_t n = ::recv(fd, buffer, most, MSG_DONTWAIT);
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? Step{BUSY} : Fails(SOCKERR_CLOSED);
        // Length has made sure that most is at least 1, so 0 here means the peer's orderly close
        // and not an empty read.
        if (n == 0)
            return Fails(SOCKERR_CLOSED);
        PutBytes(x, Arg(op, 2), buffer, std::size_t(n));
        SetIntPin(x, Arg(op, 3), std::int32_t(n));
        return Step{DONE};
    };
    // Nothing has to be prepared or kept between scans, so look serves as start too, and bytes
    // that have already come are delivered on the rising edge itself.
    NetBlock(x, op, 4, look, look);
}

// UDP_Bind LocalPort ID
void UdpBind(Execution& x, const Operation& op) {
    OpenOnPort(x, op, Sockets::Datagram);
}

// UDP_Send ID RemoteIP RemotePort Data Length: one datagram.
void UdpSend(Execution& x, const Operation& op) {
    const auto look = [&](std::uint32_t&) {
        const int fd = SocketsOf(x).Fd(IntPin(x, op, 0), Sockets::Datagram);
        const std::uint32_t ip = std::uint32_t(IntPin(x, op, 1, 32));
        std::size_t n = 0;
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        // The address pin is read again at each try, so the test is repeated with it. When several
        // pins are wrong, ErrorID names the socket first, then the address, then the length.
        if (!SocketsOf(x).Reaches(ip))
            return Fails(SOCKERR_REFUSED);
        if (!Length(x, op, 4, n))
            return Fails(SOCKERR_LENGTH);
        const Bytes bytes = BufferBytes(x, Arg(op, 3), 0, n);
        const sockaddr_in to = Address(ip, std::uint16_t(IntPin(x, op, 2)));
        // A datagram goes whole or not at all, so no count is kept: on EAGAIN the next scan builds
        // it anew from the pins.
        if (::sendto(fd, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) < 0)
            return errno == EAGAIN ? Step{BUSY} : Fails(SOCKERR_SYSTEM);
        return Step{DONE};
    };
    NetBlock(x, op, 5, look, look);
}

// UDP_Receive ID MaxLength Data Length RemoteIP RemotePort: the next datagram, cut to MaxLength bytes.
void UdpReceive(Execution& x, const Operation& op) {
    const auto look = [&](std::uint32_t&) {
        const int fd = SocketsOf(x).Fd(IntPin(x, op, 0), Sockets::Datagram);
        std::size_t most = 0;
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        if (!Length(x, op, 1, most))
            return Fails(SOCKERR_LENGTH);
        std::uint8_t buffer[4096];
        sockaddr_in from{};
        socklen_t size = sizeof from;
        const ssize_t n =
            ::recvfrom(fd, buffer, most, MSG_DONTWAIT | MSG_TRUNC, reinterpret_cast<sockaddr*>(&from), &size);
        // Unlike in TCP_Receive, 0 is no close: an empty datagram ends Done with Length 0.
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? Step{BUSY} : Fails(SOCKERR_SYSTEM);
        // MSG_TRUNC makes recvfrom return the datagram's full size, which can exceed what the
        // buffer took. 100 bytes with MaxLength 40 give n = 100 and kept = 40; the other 60 are
        // lost.
        const std::size_t kept = std::min(std::size_t(n), most);
        PutBytes(x, Arg(op, 2), buffer, kept);
        SetIntPin(x, Arg(op, 3), std::int32_t(kept));
        SetIntPin(x, Arg(op, 4), std::int32_t(ntohl(from.sin_addr.s_addr)), 32);
        SetIntPin(x, Arg(op, 5), ntohs(from.sin_port));
        return Step{DONE};
    };
    NetBlock(x, op, 6, look, look);
}

// MB_Client ID UnitID Function Address Quantity Data: one Modbus TCP request on the connection ID, the
// bits or registers in Data, one a register; the reply within a second.
constexpr std::uint32_t kClientTimeoutMs = 1000;
constexpr std::uint8_t kClientWords = 5; // the network block's words, and when the reply is due

// The steady clock keeps a change of the system time from stretching or cutting the timeout. Cut
// to 32 bits to fit a state word, the count wraps after about 49.7 days.
std::uint32_t NowMs() {
    return std::uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}

void MbClient(Execution& x, const Operation& op) {
    const int id = IntPin(x, op, 0);
    PortJob job;
    job.station = std::uint8_t(IntPin(x, op, 1));
    job.function = std::uint8_t(IntPin(x, op, 2));
    job.address = std::uint16_t(IntPin(x, op, 3));
    job.quantity = std::uint16_t(IntPin(x, op, 4));
    const Ref& data = Arg(op, 5);
    // This word lies just past the four that NetBlock uses, which is why the block is registered
    // with kClientWords.
    std::uint32_t* due = x.State(op) + 4;
    const auto look = [&](std::uint32_t& transaction) {
        const int fd = SocketsOf(x).Fd(id, Sockets::Stream);
        if (fd < 0)
            return Fails(SOCKERR_NO_SOCKET);
        // A reply may come in pieces over several scans, so its bytes gather in the socket's own
        // buffer, held by reference, and not in a local one.
        Bytes& in = SocketsOf(x).Pending(id);
        std::uint8_t buffer[512];
        // Reads until nothing more waits (EAGAIN) or the peer has closed its side (0). In both
        // cases the bytes gathered so far are still examined below.
        for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) != 0;) {
            if (n < 0) {
                if (errno != EAGAIN && errno != EINTR)
                    return Fails(SOCKERR_CLOSED);
                break;
            }
            in.insert(in.end(), buffer, buffer + n);
        }
        const std::size_t length = ModbusTcpLength(in);
        // A length of 0 means that the header is not all there. The signed difference stays right
        // when the clock wraps: with due 5 and now 0xFFFFFFFB it is -10, so 10 ms are left.
        if (!length || in.size() < length)
            return std::int32_t(NowMs() - *due) < 0 ? Step{BUSY} : Fails(SOCKERR_NO_REPLY);
        const Bytes frame(in.begin(), in.begin() + std::ptrdiff_t(length));
        in.erase(in.begin(), in.begin() + std::ptrdiff_t(length));
        PortResult result;
        // The length test must come first: the header takes bytes 0 to 6, so only from 8 bytes on
        // is there a function code for ModbusReplyValues at byte 7.
        if (length < 8 || (frame[0] << 8 | frame[1]) != int(transaction) ||
            !ModbusReplyValues(job, Bytes(frame.begin() + 7, frame.end()), result))
            return Fails(SOCKERR_NO_REPLY);
        // The slave's exception code is added to a base, so exception 2 shows as ErrorID 130.
        if (result.code != PORT_DONE)
            return Fails(SocketError(SOCKERR_EXCEPTION + result.code));
        // Replies to write functions bring no values, so Data stays untouched after a write.
        for (std::size_t i = 0; i < result.values.size() && !x.s.fault; ++i)
            x.s.SetValue(data, 16, result.values[i], std::uint32_t(i));
        return Step{DONE};
    };
    NetBlock(
        x, op, 6,
        [&](std::uint32_t& transaction) {
            const int fd = SocketsOf(x).Fd(id, Sockets::Stream);
            if (fd < 0)
                return Fails(SOCKERR_NO_SOCKET);
            // Quantity must be in range for functions 5 and 6 too, although their request does not
            // carry it.
            if (ModbusMost(job.function) == 0 || job.quantity < 1 || job.quantity > ModbusMost(job.function))
                return Fails(SOCKERR_VALUE);
            if (IsModbusWrite(job.function))
                for (std::uint32_t i = 0; i < job.quantity && !x.s.fault; ++i) {
                    const std::uint16_t v = std::uint16_t(x.s.Value(data, 16, i));
                    // For the bit functions a nonzero register counts as 1.
                    job.values.push_back(IsModbusBitFunction(job.function) ? std::uint16_t(v != 0) : v);
                }
            // w[3] lasts from one request to the next, so successive requests carry different
            // numbers and look can tell which one a reply belongs to. After 65535 comes 0.
            transaction = (transaction + 1) & 0xFFFF;
            // Bytes gathered for an earlier request would otherwise be taken for the front of this
            // reply.
            SocketsOf(x).Pending(id).clear();
            const Bytes frame =
                ModbusTcpFrame(std::uint16_t(transaction), job.station, ModbusRequestPdu(job));
            // Unlike TCP_Send, the block keeps no count for a remainder, so a frame the socket
            // takes only in part is a failure.
            if (::send(fd, frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL) != ssize_t(frame.size()))
                return Fails(SOCKERR_CLOSED);
            *due = NowMs() + kClientTimeoutMs;
            return look(transaction);
        },
        look);
}

} // namespace

// The helper gives each block kNetWords state words; MB_Client needs one more for its deadline and
// is therefore pushed by itself at the end.
void AddNetwork(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Network, run, text, FLAG_NONE, kNetWords});
    };
    add("TCP_Listen", TcpListen,
        "On the rising edge of the rung, listens on LocalPort of 127.0.0.1 (every address with "
        "--allow-network); ID names the listener. Done, or Error with ErrorID: 1 no socket of that ID, 2 an "
        "address outside 127.0.0.0/8 without --allow-network, 3 refused by the system (a port in use, no "
        "listener, no route), 4 closed by the peer, 5 a length outside 1 to 4096. Every network block shows "
        "its end while the rung stays on, or for one scan after it went off; a new RUN closes every socket.");
    add("TCP_Accept", TcpAccept,
        "On the rising edge of the rung, Busy until a connection comes to the listener ListenID; then its "
        "ID, the peer's address (first octet highest) and port. ErrorID as TCP_Listen.");
    add("TCP_Connect", TcpConnect,
        "On the rising edge of the rung, connects to RemoteIP (first octet highest) and RemotePort, from "
        "LocalPort when not 0; Busy until the connection stands, then its ID. An address outside "
        "127.0.0.0/8 is refused (ErrorID 2) unless --allow-network is given.");
    add("TCP_Close", TcpClose, "On the rising edge of the rung, closes the socket ID (of any kind).");
    add("TCP_Send", TcpSend,
        "On the rising edge of the rung, sends the low bytes of Length registers from Data on the "
        "connection ID; Busy while the socket takes them in parts.");
    add("TCP_Receive", TcpReceive,
        "On the rising edge of the rung, Busy until bytes come on the connection ID; then up to MaxLength "
        "of them into Data, one a register, and their number in Length. A connection the peer closed is "
        "ErrorID 4.");
    add("UDP_Bind", UdpBind, "On the rising edge of the rung, a UDP socket on LocalPort; ID names it.");
    add("UDP_Send", UdpSend,
        "On the rising edge of the rung, one datagram of the low bytes of Length registers from Data to "
        "RemoteIP and RemotePort, from the socket ID.");
    add("UDP_Receive", UdpReceive,
        "On the rising edge of the rung, Busy until a datagram comes to the socket ID; then up to MaxLength "
        "bytes of it into Data, their number in Length, and the sender's address and port.");
    out.push_back(
        {"MB_Client", Group::Network, MbClient,
         "On the rising edge of the rung, one Modbus TCP request to UnitID on the connection ID "
         "(of TCP_Connect): functions 1 and 2 read bits, 3 and 4 registers into Data, 5 and 15 "
         "write bits, 6 and 16 registers from Data, one a register. Busy until the reply; ErrorID 6 "
         "no sound reply within a second, 7 a function or quantity one request cannot carry, 128 "
         "plus the slave's exception code (130 an illegal address), else as TCP_Listen.",
         FLAG_NONE, kClientWords});
}

} // namespace Sim

/*
 * Answers a UDP name request with one datagram. OpenNameProbe binds the socket in one of two ways,
 * chosen by options.udpPort, and ServeNameProbe needs the same options, since that field also
 * decides how the reply leaves. A request passes through a frame reader, then the controller under
 * the shared mutex, and goes back to its sender as one encoded frame.
 */
#include "simnameprobe.h"

#include "simcontroller.h"
#include "simframes.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Sim {

namespace {
constexpr std::uint8_t kReadName = 111;
} // namespace

int OpenNameProbe(const Options& options) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(options.udpPort ? std::uint16_t(options.udpPort) : kNameProbePort);
    const int one = 1;
    bool bound = false;
    if (options.udpPort) {
        addr.sin_addr.s_addr = htonl(INADDR_ANY);
        // SO_REUSEADDR has to be set before bind, or a second simulator could not take the same
        // port.
        bound = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
                ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one) == 0 &&
                ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    } else {
        // inet_pton returns 1 only for a dotted IPv4 address, so a host name is refused before
        // bind.
        bound = inet_pton(AF_INET, options.tcpHost.toLatin1().constData(), &addr.sin_addr) == 1 &&
                ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    if (!bound) {
        // Printed before close, which could overwrite errno.
        std::perror("name probe");
        ::close(fd);
        return -1;
    }
    return fd;
}

namespace {

// Sends the reply from the TCP address, whatever address the socket is bound to.
void SendFrom(int fd, const Bytes& reply, const sockaddr_in& peer, const QString& host) {
    iovec io{const_cast<std::uint8_t*>(reply.data()), reply.size()};
    msghdr message{};
    message.msg_name = const_cast<sockaddr_in*>(&peer);
    message.msg_namelen = sizeof peer;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    // Aligned for cmsghdr because CMSG_FIRSTHDR returns a pointer into this buffer.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
    in_pktinfo info{};
    // ipi_spec_dst becomes the source address of the datagram; the interface index stays 0, which
    // leaves the choice of interface to routing.
    inet_pton(AF_INET, host.toLatin1().constData(), &info.ipi_spec_dst);
    std::memcpy(CMSG_DATA(header), &info, sizeof info);
    ::sendmsg(fd, &message, 0);
}

} // namespace

void ServeNameProbe(int fd, const Options& options, Controller& controller, std::mutex& controllerMutex) {
    std::uint8_t buffer[2048];
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const ssize_t got =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        // The only way out of the loop; fd is not closed here and stays with the caller.
        if (got < 0)
            return;
        // A new reader for each datagram, so that a cut-off frame cannot join with the bytes of
        // the next one.
        FrameReader reader;
        reader.Feed(buffer, std::size_t(got));
        const std::optional<Frame> request = reader.Next();
        if (!request || !request->crcOk || request->command != kReadName || !request->payload.empty())
            continue;
        Answer answer;
        {
            // Held for the controller call alone: encoding and sending work on the local answer
            // and keep no other user of the controller waiting.
            std::lock_guard lock(controllerMutex);
            answer = controller.Handle(kReadName, {});
        }
        if (answer.kind != Answer::Data)
            continue;
        const Bytes reply = EncodeFrame(kReadName, kNoSeq, answer.data);
        if (options.udpPort)
            SendFrom(fd, reply, peer, options.tcpHost);
        else
            ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
    }
}

} // namespace Sim

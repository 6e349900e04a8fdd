#include "simnameprobe.h"

#include "simcontroller.h"
#include "simframes.h"

#include <arpa/inet.h>
#include <cstdio>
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
    addr.sin_port = htons(kNameProbePort);
    if (inet_pton(AF_INET, options.tcpHost.toLatin1().constData(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        std::perror("name probe");
        ::close(fd);
        return -1;
    }
    return fd;
}

void ServeNameProbe(int fd, Controller& controller, std::mutex& controllerMutex) {
    std::uint8_t buffer[2048];
    for (;;) {
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const ssize_t got =
            ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&peer), &peerLength);
        if (got < 0)
            return;
        FrameReader reader;
        reader.Feed(buffer, std::size_t(got));
        const std::optional<Frame> request = reader.Next();
        if (!request || !request->crcOk || request->command != kReadName || !request->payload.empty())
            continue;
        Answer answer;
        {
            std::lock_guard lock(controllerMutex);
            answer = controller.Handle(kReadName, {});
        }
        if (answer.kind != Answer::Data)
            continue;
        const Bytes reply = EncodeFrame(kReadName, kNoSeq, answer.data);
        ::sendto(fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&peer), peerLength);
    }
}

} // namespace Sim

// The controller simulator: the controller's side of the framed protocol over loopback TCP and a serial
// device (a pty end), for the tests and for trying the IDE without a controller.
#include "instructions/instructiontable.h"
#include "simcontroller.h"
#include "simidechannel.h"
#include "simmodbus.h"
#include "simnameprobe.h"
#include "simoptions.h"
#include "simsession.h"
#include "simtranscript.h"

#include <QCoreApplication>
#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

int Listen(const Sim::Options& o, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(o.tcpPort));
    if (inet_pton(AF_INET, o.tcpHost.toLatin1().constData(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

bool MakeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    Sim::Options options;
    switch (Sim::ParseOptions(app.arguments(), options)) {
    case Sim::ParseResult::Help:
        std::fputs(qPrintable(Sim::UsageText()), stdout);
        return 0;
    case Sim::ParseResult::Instructions:
        std::fputs(Sim::InstructionList().c_str(), stdout);
        return 0;
    case Sim::ParseResult::Error:
        return 2;
    case Sim::ParseResult::Run:
        break;
    }
    // A PC that goes away while a reply is on its way ends its own link, never the simulator (a FIFO given
    // as the serial device has no send flag of its own).
    std::signal(SIGPIPE, SIG_IGN);

    Sim::Controller controller(options);
    if (QString error; !controller.RefreshState(error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 2;
    }
    if (QString error;
        !options.programFolder.isEmpty() && !controller.LoadFolder(options.programFolder, error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 2;
    }
    // The controller's ports, before any link or scan runs.
    for (std::size_t n = 0; n < options.ports.size(); ++n) {
        const QString& path = options.ports[n];
        if (path.isEmpty())
            continue;
        int fd = -1;
        if (path == QLatin1String("pty")) {
            int slave = -1;
            char name[256] = {};
            if (openpty(&fd, &slave, name, nullptr, nullptr) != 0) {
                std::perror("openpty");
                return 1;
            }
            MakeRaw(slave); // kept open, so that the peer's end can come and go
            std::printf("PORT COM%zu %s\n", n, name);
        } else {
            fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        }
        if (fd < 0 || !MakeRaw(fd)) {
            std::fprintf(stderr, "simulator: --port COM%zu=%s: %s\n", n, qPrintable(path),
                         std::strerror(errno));
            return 1;
        }
        controller.ControllerPorts().Attach(int(n), fd);
    }
    std::mutex controllerMutex;
    std::mutex faultMutex;
    std::unique_ptr<Sim::IdeChannel> ideChannel;
    if (!options.ideChannel.isEmpty()) {
        ideChannel = std::make_unique<Sim::IdeChannel>(controller, controllerMutex, options);
        if (!ideChannel->Listen())
            return 2;
    }
    // The TCP port is taken before any link runs, so that a port in use ends the program at once.
    int listener = -1;
    if (options.tcp) {
        int port = 0;
        listener = Listen(options, port);
        if (listener < 0) {
            std::fprintf(stderr, "simulator: --tcp %s:%d: %s\n", qPrintable(options.tcpHost), options.tcpPort,
                         std::strerror(errno));
            return 1;
        }
        std::printf("TCP %d\n", port);
    }
    Sim::Transcript transcript(options.transcript);
    controller.SetCanopenLog([&transcript](const std::string& line) {
        transcript.Text(false, Sim::Bytes(line.begin(), line.end()));
    });
    std::vector<std::thread> links;
    Sim::ModbusSlave modbusSlave(controller, controllerMutex, transcript, options);
    // Every link speaks to the one controller; each has its own exchange in progress.
    const auto serve = [&](int fd, bool tcp) {
        if (options.modbus) {
            tcp ? modbusSlave.ServeTcp(fd) : modbusSlave.ServeRtu(fd);
            return;
        }
        Sim::Session session(controller, controllerMutex, options.faults, faultMutex, transcript, options);
        session.Serve(fd);
    };

    int serialFd = -1;
    if (options.openPty) {
        int slave = -1;
        char name[256] = {};
        if (openpty(&serialFd, &slave, name, nullptr, nullptr) != 0) {
            std::perror("openpty");
            return 1;
        }
        MakeRaw(serialFd);
        MakeRaw(slave);
        std::printf("PTY %s\n", name); // the slave stays open so the PC end can come and go
    } else if (!options.serialPath.isEmpty()) {
        serialFd = ::open(QFile::encodeName(options.serialPath).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (serialFd < 0 || !MakeRaw(serialFd)) {
            std::perror("serial device");
            return 1;
        }
        std::printf("SERIAL %s\n", qPrintable(options.serialPath));
    }
    if (serialFd >= 0)
        links.emplace_back(serve, serialFd, false);
    if (listener >= 0) {
        links.emplace_back([&, listener] {
            for (;;) {
                const int client = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) {
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // until a link closes
                    continue;
                }
                const int one = 1;
                setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                std::thread([&serve, client] {
                    serve(client, true);
                    ::close(client);
                }).detach();
            }
        });
    }
    if (options.nameProbe) {
        const int probe = Sim::OpenNameProbe(options);
        if (probe < 0)
            return 1;
        links.emplace_back([&, probe] { Sim::ServeNameProbe(probe, options, controller, controllerMutex); });
    }
    // The scan cycle runs on its own thread, under the controller's lock like every link.
    links.emplace_back([&] {
        auto last = std::chrono::steady_clock::now();
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            const auto real = std::chrono::duration_cast<std::chrono::microseconds>(now - last);
            last = now;
            std::chrono::milliseconds period;
            {
                std::lock_guard lock(controllerMutex);
                period = std::chrono::milliseconds(controller.ScanPeriodMs());
                const auto elapsed = options.stepClock ? std::chrono::microseconds(period) : real;
                controller.Scan(std::uint32_t(std::min<long long>(elapsed.count(), UINT32_MAX)));
            }
            // A stepped clock needs no real pause: the links only need a moment to take the lock.
            std::this_thread::sleep_until(options.stepClock ? now + std::chrono::microseconds(200)
                                                            : now + period);
        }
    });
    std::printf("READY\n");
    std::fflush(stdout);
    if (ideChannel) {
        // Started by the IDE: its close request ends the program, the links with it.
        ideChannel->Serve();
        std::fflush(stdout);
        std::_Exit(0);
    }
    for (auto& link : links)
        link.join();
    return 0;
}

#pragma once
// The simulated controller's ports: the serial ports on the devices the command line gives, each
// speaking what the downloaded system block sets for it, and the Modbus TCP connections. The
// instructions start exchanges on them; the link tables of the Modbus masters run cyclically.

#include "portsettings.h"
#include "portworker.h"

#include <array>
#include <functional>
#include <memory>
#include <mutex>

namespace Sim {

class Ports final : public PortAccess {
public:
    // allowNetwork: connections may reach addresses outside the loopback range.
    explicit Ports(bool allowNetwork);

    // Puts port n (0 to 3) on the device open as fd, which the ports close.
    void Attach(int port, int fd);
    // The settings of a downloaded system block.
    void Configure(SystemPorts settings);
    // A new RUN: results nobody is left to take are dropped, the link tables start from their first entry.
    void Restart();

    bool Start(int port, std::uint32_t owner, PortJob job) override;
    std::optional<PortResult> Take(int port, std::uint32_t owner) override;

    // After a scan, under the controller's lock: each link table's exchange that ended puts its values in
    // the memory, and the next entry that is due starts; so does each N:N link's. nowUs: the controller's
    // clock.
    void RunLinks(ElementMemory& memory, std::uint64_t nowUs);

private:
    struct LinkRun {
        std::size_t next = 0;
        bool running = false;
        LinkEntry entry;
        std::uint64_t dueUs = 0;
    };
    // A descriptor closed with its owner, after the owner's worker ended.
    struct Fd {
        int fd = -1;
        ~Fd();
    };
    struct Serial {
        Fd fd;
        PortSettings settings;
        Bytes leftover; // bytes read after the last frame; the port's thread alone uses them
        PortWorker worker;
        LinkRun links;
        bool nnRunning = false;
        int nnNext = 1; // the station the N:N master polls next
    };
    struct Tcp {
        TcpConnection settings;
        Fd fd; // connected on the first exchange, again after a failed one
        std::uint16_t transaction = 0;
        PortWorker worker;
        LinkRun links;
    };

    PortWorker::Work WorkFor(Serial& port, const PortSettings& settings, PortJob job);
    PortWorker::Work TcpWork(Tcp& connection, PortJob job);
    // One turn of a port's N:N link: the blocks its exchange brought in, and the next exchange.
    void RunNn(ElementMemory& memory, Serial& port);
    // One turn of a link table on its worker; start builds the request of an entry.
    void RunTable(ElementMemory& memory, std::uint64_t nowUs, const std::vector<LinkEntry>& table,
                  int intervalMs, LinkRun& run, PortWorker& worker, int port,
                  const std::function<PortWorker::Work(PortJob)>& work);

    bool m_allowNetwork;
    std::array<std::unique_ptr<Serial>, kSerialPorts> m_serial;
    std::vector<std::unique_ptr<Tcp>> m_tcp;
};

} // namespace Sim

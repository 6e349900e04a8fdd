/*
 * Connects the controller's scan with the worker threads that talk on the ports. Instructions go
 * through Start and Take, while RunLinks, called after a scan, collects finished link exchanges
 * and starts the next ones. Memory is read when a job or block is built and written when its
 * result is taken, both on the caller's side, so the work passed to a worker never touches
 * ElementMemory. An exchange therefore spans at least two steps, and the running flags and owner
 * numbers match a result to whoever started it.
 */
#include "ports.h"

#include "freeport.h"
#include "modbusmaster.h"
#include "nnlink.h"

#include <algorithm>
#include <unistd.h>

namespace Sim {

namespace {

// Link table exchanges are owned apart from every instruction's.
constexpr std::uint32_t kLinkOwner = 0x80000000u;
constexpr std::uint32_t kNnOwner = 0x80000001u;
constexpr int kConnectTimeoutMs = 1000;
constexpr int kTcpReplyTimeoutMs = 1000; // a Modbus TCP connection has no timeout of its own to set

PortResult Ended(std::uint16_t code) {
    return {code, {}, {}};
}

bool Loopback(const std::array<std::uint8_t, 4>& ip) {
    return ip[0] == 127;
}

// The request of a link entry, its writes' values from the local registers (bits sixteen a register,
// the first in bit 0); none for an entry the simulator does not send.
std::optional<PortJob> LinkJob(const LinkEntry& e, ElementMemory& memory) {
    const int most = ModbusMost(e.function);
    if (most == 0 || e.count < 1 || e.count > most)
        return std::nullopt;
    PortJob job;
    job.station = e.station;
    job.function = e.function;
    job.address = e.remote;
    job.quantity = e.count;
    if (IsModbusWrite(e.function)) {
        const std::uint16_t* words = memory.Words(e.localR ? AREA_R : AREA_D);
        for (std::uint32_t i = 0; i < e.count; ++i) {
            // Bits are packed sixteen to a register: with local 100, bit 20 is bit 4 of register
            // 101.
            const std::uint32_t n = IsModbusBitFunction(e.function) ? e.local + i / 16 : e.local + i;
            // A write that would read past the end of the area is given up as a whole, so no
            // partial request goes out.
            if (n >= kAreaElements)
                return std::nullopt;
            job.values.push_back(IsModbusBitFunction(e.function) ? std::uint16_t(words[n] >> (i % 16) & 1)
                                                                 : words[n]);
        }
    }
    return job;
}

// The counterpart of LinkJob for reads. Bit values change only their own bits, so the other bits
// of a partly covered register keep their state. Values past the end of the area are dropped,
// while those before it are stored.
void PutLinkValues(const LinkEntry& e, const PortResult& result, ElementMemory& memory) {
    std::uint16_t* words = memory.Words(e.localR ? AREA_R : AREA_D);
    const bool bits = IsModbusBitFunction(e.function);
    for (std::uint32_t i = 0; i < result.values.size(); ++i) {
        const std::uint32_t n = bits ? e.local + i / 16 : e.local + i;
        if (n >= kAreaElements)
            return;
        if (!bits)
            words[n] = result.values[i];
        else if (result.values[i])
            words[n] = std::uint16_t(words[n] | 1u << (i % 16));
        else
            words[n] = std::uint16_t(words[n] & ~(1u << (i % 16)));
    }
}

} // namespace

// Members are destroyed in reverse order of declaration, so in Serial and Tcp the worker, declared
// after fd, goes before the descriptor is closed. Moving fd below the worker would turn that
// around.
Ports::Fd::~Fd() {
    if (fd >= 0)
        ::close(fd);
}

// Every port gets its Serial, with or without a device; without one fd stays -1 and exchanges end
// with PORT_NOT_SET. Each Serial keeps its address for the life of the Ports, which the work
// relies on through its pointer to leftover.
Ports::Ports(bool allowNetwork) : m_allowNetwork(allowNetwork) {
    for (auto& port : m_serial)
        port = std::make_unique<Serial>();
}

void Ports::Attach(int port, int fd) {
    m_serial[std::size_t(port)]->fd.fd = fd;
}

void Ports::Configure(SystemPorts settings) {
    for (std::size_t n = 0; n < m_serial.size(); ++n) {
        // A port the system block says nothing about falls back to default settings.
        m_serial[n]->settings = settings.serial[n].value_or(PortSettings());
        m_serial[n]->links = LinkRun();
        m_serial[n]->nnRunning = false;
        m_serial[n]->nnNext = 1;
    }
    // Dropping the old connections closes their sockets. The new ones begin without a descriptor,
    // so each connects on its first exchange.
    m_tcp.clear();
    for (TcpConnection& connection : settings.tcp) {
        auto tcp = std::make_unique<Tcp>();
        tcp->settings = std::move(connection);
        m_tcp.push_back(std::move(tcp));
    }
}

// Forgetting the results goes together with clearing the running flags: once a flag is off, no
// later turn would take the old result. Settings and open TCP connections stay as they are.
void Ports::Restart() {
    for (auto& port : m_serial) {
        port->worker.Forget();
        port->links = LinkRun();
        port->nnRunning = false;
        port->nnNext = 1;
    }
    for (auto& tcp : m_tcp) {
        tcp->worker.Forget();
        tcp->links = LinkRun();
    }
}

PortWorker::Work Ports::WorkFor(Serial& port, const PortSettings& settings, PortJob job) {
    const int fd = port.fd.fd;
    const bool modbus = job.kind == PortJob::Modbus;
    const PortProtocol wanted = modbus ? PROTOCOL_MODBUS : PROTOCOL_FREE;
    // A port that cannot do the job still gets work, which ends at once with PORT_NOT_SET. The
    // caller thus learns the reason through Take, while a false Start can keep its meaning of a
    // busy worker.
    if (fd < 0 || settings.protocol != wanted || (modbus && !settings.master))
        return [](const std::atomic<bool>&) { return Ended(PORT_NOT_SET); };
    Bytes* leftover = &port.leftover;
    // Settings and job are copied into the work, so later changes to the port do not reach a
    // running exchange. The leftover buffer goes by pointer, because its bytes must last until the
    // next receive.
    return [fd, settings, job = std::move(job), leftover](const std::atomic<bool>& stop) {
        switch (job.kind) {
        case PortJob::Modbus:
            return ModbusExchange({fd, settings.ascii ? ModbusFraming::Ascii : ModbusFraming::Rtu,
                                   settings.timeoutMs, settings.retries, nullptr},
                                  job, stop);
        case PortJob::Send:
            return FreePortSend(fd, settings, job);
        case PortJob::Receive:
            break;
        }
        return FreePortReceive(fd, settings, job, *leftover, stop);
    };
}

PortWorker::Work Ports::TcpWork(Tcp& connection, PortJob job) {
    // Checked before any socket exists, so a refused address is never contacted.
    if (!m_allowNetwork && !Loopback(connection.settings.ip))
        return [](const std::atomic<bool>&) { return Ended(PORT_REFUSED); };
    Tcp* c = &connection;
    return [c, job = std::move(job)](const std::atomic<bool>& stop) {
        // Connecting happens inside the work, on the worker, so waiting up to a second for it does
        // not hold up the scan.
        if (c->fd.fd < 0)
            c->fd.fd = ConnectTcp(c->settings.ip, c->settings.port, kConnectTimeoutMs);
        if (c->fd.fd < 0)
            return Ended(PORT_NO_REPLY);
        // A connection whose exchange failed may be out of step or gone: the next makes a new one.
        const PortResult result =
            ModbusExchange({c->fd.fd, ModbusFraming::Tcp, kTcpReplyTimeoutMs, 0, &c->transaction}, job, stop);
        if (result.code >= PORT_NO_REPLY) {
            ::close(c->fd.fd);
            c->fd.fd = -1;
        }
        return result;
    };
}

bool Ports::Start(int port, std::uint32_t owner, PortJob job) {
    Serial& serial = *m_serial[std::size_t(port)];
    return serial.worker.Start(owner, WorkFor(serial, serial.settings, std::move(job)));
}

std::optional<PortResult> Ports::Take(int port, std::uint32_t owner) {
    return m_serial[std::size_t(port)]->worker.Take(owner);
}

// One turn has two halves: take the result of the exchange under way, then start the next due
// entry. A table never has more than one exchange running. A port of -1 stands for a TCP
// connection, for which no port marks are set in the memory.
void Ports::RunTable(ElementMemory& memory, std::uint64_t nowUs, const std::vector<LinkEntry>& table,
                     int intervalMs, LinkRun& run, PortWorker& worker, int port,
                     const std::function<PortWorker::Work(PortJob)>& work) {
    if (table.empty())
        return;
    if (run.running) {
        const std::optional<PortResult> result = worker.Take(kLinkOwner);
        if (!result)
            return;
        run.running = false;
        // A failed read leaves the local registers at their last values. run.entry is the copy
        // made at the start, so the values go where that request meant them.
        if (result->code == PORT_DONE && !IsModbusWrite(run.entry.function))
            PutLinkValues(run.entry, *result, memory);
        if (port >= 0)
            MarkPortEnded(memory, port, *result);
        // The pause counts from the turn that saw the end, and it applies between entries, not
        // between rounds of the table: 20 ms makes the next entry due 20000 us later. With 0 the
        // next one can start in this same turn.
        run.dueUs = nowUs + std::uint64_t(intervalMs) * 1000;
    }
    if (nowUs < run.dueUs)
        return;
    // The next entry whose trigger bit is on, or that has none; an entry the simulator cannot send is
    // passed over.
    for (std::size_t tried = 0; tried < table.size(); ++tried) {
        const LinkEntry& e = table[run.next % table.size()];
        const bool due = !e.triggered || memory.Bit(AREA_M, e.triggerM);
        std::optional<PortJob> job = due ? LinkJob(e, memory) : std::nullopt;
        if (!job) {
            run.next = (run.next + 1) % table.size();
            continue;
        }
        // run.next stays put here, so the same entry is tried again next turn, with its trigger
        // and values read afresh.
        if (!worker.Start(kLinkOwner, work(std::move(*job))))
            return; // an instruction's exchange runs: the entry waits for it
        run.entry = e;
        run.running = true;
        run.next = (run.next + 1) % table.size();
        if (port >= 0)
            MarkPortStarted(memory, port);
        return;
    }
}

void Ports::RunNn(ElementMemory& memory, Serial& port) {
    const NnLayout layout = NnLayoutOf(port.settings.nnMode);
    if (port.nnRunning) {
        const std::optional<PortResult> result = port.worker.Take(kNnOwner);
        if (!result)
            return;
        port.nnRunning = false;
        // A failed exchange brings no bytes, so nothing is written and the last known blocks stay
        // in the memory.
        PutNnBlocks(memory, layout, result->bytes);
    }
    const PortSettings settings = port.settings;
    const int fd = port.fd.fd;
    Bytes* leftover = &port.leftover;
    const bool master = settings.nnStation == 0;
    const int station = port.nnNext;
    // Built anew for each exchange, so the other stations get the words and bits as they stand
    // after this scan.
    Bytes block = NnBlock(memory, layout, settings.nnStation);
    // Start fails while another owner's exchange occupies the worker; nnRunning then stays false
    // and the next scan tries again with the same station.
    port.nnRunning =
        port.worker.Start(kNnOwner, [=, block = std::move(block)](const std::atomic<bool>& stop) {
            return master ? NnPoll(fd, settings, station, block, *leftover, stop)
                          : NnServe(fd, settings, block, *leftover, stop);
        });
    if (port.nnRunning && master) {
        // The upper limit leaves out station 0, the master itself. With nnStations at 3 in a
        // layout of 8, the polls go 1, 2, 3, 1; as the smallest layout has 2 stations, the limit
        // never falls below 1.
        const int polled = std::clamp(settings.nnStations, 1, layout.stations - 1);
        port.nnNext = port.nnNext % polled + 1;
    }
}

void Ports::RunLinks(ElementMemory& memory, std::uint64_t nowUs) {
    for (std::size_t n = 0; n < m_serial.size(); ++n) {
        Serial& port = *m_serial[n];
        if (port.settings.protocol == PROTOCOL_NN && port.fd.fd >= 0)
            RunNn(memory, port);
        if (port.settings.protocol != PROTOCOL_MODBUS || !port.settings.master || port.fd.fd < 0)
            continue;
        // Capturing port by reference is enough, because RunTable calls the function before it
        // returns; only the work it yields lives on.
        RunTable(memory, nowUs, port.settings.links, port.settings.intervalMs, port.links, port.worker,
                 int(n), [&](PortJob job) { return WorkFor(port, port.settings, std::move(job)); });
    }
    for (auto& tcp : m_tcp)
        RunTable(memory, nowUs, tcp->settings.links, 0, tcp->links, tcp->worker, -1,
                 [&](PortJob job) { return TcpWork(*tcp, std::move(job)); });
}

} // namespace Sim

// 100 Modbus TCP reads of 100 holding registers from the libmodbus slave on loopback: the simulated
// controller's Modbus master against libmodbus's own client doing the same. The ratio of the two is the
// figure that counts (at most 1.5).
#include "mbslaveprocess.h"
#include "ports/lineio.h"
#include "ports/modbusmaster.h"

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <unistd.h>

namespace {

constexpr int kReads = 100;
constexpr int kRegisters = 100;

void BM_SimulatorMasterReads100Times100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    // The port is asked for only once the slave is ready; a slave that is not ready and a failed
    // connection both end in the skip below.
    const int fd = slave.Ready() ? Sim::ConnectTcp({127, 0, 0, 1}, std::uint16_t(slave.Port()), 1000) : -1;
    if (fd < 0) {
        state.SkipWithError("no libmodbus server");
        return;
    }
    // Kept outside the line, which holds just a pointer to it, so it must live as long as the line
    // is used.
    std::uint16_t transaction = 0;
    const Sim::ModbusLine line{fd, Sim::ModbusFraming::Tcp, 1000, 0, &transaction};
    Sim::PortJob job;
    // Function 3 reads holding registers, the same request modbus_read_registers sends in the
    // other benchmark.
    job.function = 3;
    job.quantity = kRegisters;
    const std::atomic<bool> stop{false};
    // The connection is already open here, so the measured time holds the exchanges alone.
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i)
            if (Sim::ModbusExchange(line, job, stop).code != Sim::PORT_DONE)
                state.SkipWithError("read failed");
    ::close(fd);
}

void BM_LibmodbusClientReads100Times100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    modbus_t* ctx = slave.Ready() ? modbus_new_tcp("127.0.0.1", slave.Port()) : nullptr;
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("no libmodbus server");
        // The context exists if only the connection failed, and is null if the slave was not
        // ready.
        if (ctx)
            modbus_free(ctx);
        return;
    }
    std::uint16_t registers[kRegisters];
    for (auto _ : state)
        for (int i = 0; i < kReads; ++i)
            if (modbus_read_registers(ctx, 0, kRegisters, registers) != kRegisters)
                state.SkipWithError("read failed");
    // Freeing the context does not close its socket, so closing comes first.
    modbus_close(ctx);
    modbus_free(ctx);
}

} // namespace

BENCHMARK(BM_SimulatorMasterReads100Times100Registers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibmodbusClientReads100Times100Registers)->Unit(benchmark::kMillisecond);

// The Modbus master's costs, each against an anchor in the same run: 100-register reads from a libmodbus
// slave over TCP and over a pty pair at 115200 baud against the floor of an exchange (the pause before each
// request, plus the line time on the serial line), and over TCP against a libmodbus client; a 64 KiB
// download in 0x68 packets against the own protocol's 93; reply detection on a pty at 9600 against 115200
// baud.
#include "mbslaveprocess.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "simulatorprocess.h"
#include "socatptypair.h"
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>

#include <chrono>

namespace {

// Times the Modbus master over TCP and serial lines, and sets it beside a libmodbus client, the
// project's own protocol and the shortest time an exchange can take. Each benchmark starts its own
// slave or simulator, opens the protocol on it and then repeats one request or download. The
// serial ones first point the process-wide settings at a temporary folder and map a port number to
// the pty, which must happen before OpenSerial because the port settings carry the number alone.
// They reset the settings folder before they return.
constexpr int kRegisters = 100;
constexpr int kFileSize = 64 * 1024;
constexpr int kComPort = 15;
constexpr int kRtuComPort = 16;
constexpr int kRtuBaud = 115200;
constexpr double kPauseMs = 10; // the master's pause before every request
// Request (8 bytes) and reply (5 + 2 per register) at 11 bits a character (8E1).
constexpr double kRtuLineMs = (8 + 5 + 2 * kRegisters) * 11 * 1000.0 / kRtuBaud;

// Builds a new frame per call because AddFrame takes ownership of it.
std::unique_ptr<CMbusFrame> ReadRequest() {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = MB_FUNC_READ_REGS;
    frame->wQuantity = kRegisters;
    frame->nDataLen = kRegisters;
    // Station, function, two address bytes and two quantity bytes. The CRC is not included; with
    // it the request has the 8 bytes counted in kRtuLineMs.
    frame->wFrameLen = 6;
    return frame;
}

tagModbusSerialInfo TcpSettings(int port) {
    tagModbusSerialInfo info;
    // The address field is in network byte order, hence the conversion of the loopback constant.
    info.dwIPAddr = htonl(INADDR_LOOPBACK);
    info.nTcpPort = port;
    info.nTimeoutMs = 1000;
    return info;
}

// Reads of 100 registers; the time of one read is reported against the floor of an exchange.
void ReadAgainstFloor(benchmark::State& state, CModbusProtocol& protocol, CModbusBuffer& buffer,
                      double floorMs) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        protocol.AddFrame(ReadRequest());
        if (protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY) != MODBUS_OK)
            state.SkipWithError("read failed");
        // The reply was kept by MODBUS_KEEP_REPLY, so it is dropped here before the next request.
        buffer.ClearReceivePack();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    state.counters["floor_ms"] = floorMs;
    // Average time per read divided by the floor: 20 reads in 240 ms are 12 ms each, which is 1.2
    // against a floor of 10 ms.
    state.counters["x_floor"] = elapsed.count() / double(state.iterations()) / floorMs;
    state.SetItemsProcessed(state.iterations());
}

void BM_MasterReads100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    protocol.SetInterface(INTERFACE_TCP);
    // Ready is tested first, so the port is not asked for when the slave did not start. OpenSerial
    // reports success as 1.
    if (!slave.Ready() || protocol.OpenSerial(TcpSettings(slave.Port())) != 1) {
        state.SkipWithError("no libmodbus server");
        return;
    }
    // Over loopback TCP the time on the wire is neglected, so the pause alone is the floor.
    ReadAgainstFloor(state, protocol, buffer, kPauseMs);
}

void BM_MasterReads100RegistersRtu115200(benchmark::State& state) {
    QTemporaryDir dir;
    platform::Settings::SetStoreFolder(dir.path());
    SocatPtyPair pair;
    if (!pair.Ready()) {
        state.SkipWithError("no socat pty pair");
        platform::Settings::SetStoreFolder(QString());
        return;
    }
    // The slave takes the first end of the pair and the master the second, through the port number
    // mapped below.
    LibmodbusSlave slave({QStringLiteral("rtu"), pair.First(), QString::number(kRtuBaud)});
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    tagModbusSerialInfo info;
    info.nPort = kRtuComPort;
    info.nBaudRate = kRtuBaud;
    info.nTimeoutMs = 1000;
    platform::SetSerialDevicePath(kRtuComPort, pair.Second());
    // No early return here: closing the port and resetting the settings folder below must happen
    // on failure too. The floor is the 10 ms pause plus 213 characters of 11 bits at 115200 baud,
    // about 20.3 ms, so roughly 30.3 ms.
    if (!slave.Ready() || protocol.OpenSerial(info) != 1)
        state.SkipWithError("no libmodbus slave");
    else
        ReadAgainstFloor(state, protocol, buffer, kPauseMs + kRtuLineMs);
    protocol.CloseSerial();
    platform::Settings::SetStoreFolder(QString());
}

void BM_LibmodbusClientReads100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    // A slave that is not ready leaves the context null, so the next test covers this case and a
    // failed allocation alike.
    modbus_t* ctx = slave.Ready() ? modbus_new_tcp("127.0.0.1", slave.Port()) : nullptr;
    // A failed connect still leaves an allocated context, which has to be freed before returning.
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("no libmodbus server");
        if (ctx)
            modbus_free(ctx);
        return;
    }
    std::uint16_t registers[kRegisters];
    for (auto _ : state) {
        // libmodbus returns the number of registers read, or -1 on an error, so anything but 100
        // counts as a failure.
        if (modbus_read_registers(ctx, 0, kRegisters, registers) != kRegisters)
            state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
    modbus_close(ctx);
    modbus_free(ctx);
}

// Both download benchmarks send these same bytes, so their rates differ by protocol and not by
// content.
std::vector<std::uint8_t> FileBytes() {
    std::vector<std::uint8_t> file(kFileSize);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = std::uint8_t(i * 31);
    return file;
}

void BM_Download64KiBModbus(benchmark::State& state) {
    SimulatorProcess sim({QStringLiteral("--modbus"), QStringLiteral("--tcp"), QStringLiteral("0")});
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    protocol.SetInterface(INTERFACE_TCP);
    if (!sim.Ready() || protocol.OpenSerial(TcpSettings(sim.Port())) != 1) {
        state.SkipWithError("simulator did not start");
        return;
    }
    const auto file = FileBytes();
    for (auto _ : state) {
        // The packets are queued again in each iteration, since SendProcess works on what was
        // packed before it. The mode passed to both calls has to be the same.
        protocol.PackData(MODBUS_MULTI_PACKET, file.data(), kFileSize, MB_FUNC_DOWNLOAD, 93);
        if (protocol.SendProcess(MODBUS_MULTI_PACKET, MODBUS_DROP_REPLY) != MODBUS_OK)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileSize);
}

void BM_Download64KiBOwnProtocol(benchmark::State& state) {
    SimulatorProcess sim({QStringLiteral("--tcp"), QStringLiteral("0")});
    CBuffer buffer;
    CCPPProtocol protocol(&buffer);
    protocol.SelectPort(INTERFACE_TCP);
    tagSerialInfo info;
    info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
    info.nTcpPort = sim.Port();
    if (!sim.Ready() || protocol.OpenPort(&info) != 1) {
        state.SkipWithError("simulator did not start");
        return;
    }
    auto file = FileBytes();
    for (auto _ : state) {
        // The same command number 93 and size as in the Modbus download, here in a single call
        // that does the whole transfer.
        if (protocol.SendCommand(93, file.data(), kFileSize, CPP::REQUEST_TRANSFER) != CPP::kOk)
            state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * kFileSize);
}

// One run-state request per iteration; the reply is taken when the byte count stops changing between polls.
void BM_ReplyDetectionOnPty(benchmark::State& state) {
    QTemporaryDir dir;
    platform::Settings::SetStoreFolder(dir.path());
    SimulatorProcess sim({QStringLiteral("--modbus"), QStringLiteral("--pty")});
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    tagModbusSerialInfo info;
    info.nPort = kComPort;
    // The rate comes from the registered arguments, 9600 and 115200. A pty does not slow bytes
    // down to its baud rate, so a difference between the two runs comes from how the programs
    // wait, not from the line.
    info.nBaudRate = int(state.range(0));
    info.nTimeoutMs = 1000;
    platform::SetSerialDevicePath(kComPort, sim.PtyPath());
    if (!sim.Ready() || protocol.OpenSerial(info) != 1) {
        state.SkipWithError("simulator did not start");
        platform::Settings::SetStoreFolder(QString());
        return;
    }
    for (auto _ : state) {
        // Packed anew for each request, and the reply is dropped, so no clearing of the receive
        // buffer is needed in this loop.
        protocol.PackExtendSingleCmd(MB_CTL_RUN_STATE);
        if (protocol.SendProcess(MODBUS_CONTROL, MODBUS_DROP_REPLY) != MODBUS_OK)
            state.SkipWithError("request failed");
    }
    protocol.CloseSerial();
    platform::Settings::SetStoreFolder(QString());
}

// Real time is used because the master spends most of an exchange waiting, which processor time
// would not show. The fixed count keeps the run short: 20 reads with a 10 ms pause take at least
// 0.2 s.
BENCHMARK(BM_MasterReads100Registers)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MasterReads100RegistersRtu115200)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibmodbusClientReads100Registers)
    ->Iterations(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Download64KiBModbus)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download64KiBOwnProtocol)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Registers two runs of 10 requests, one per baud rate, which are compared with each other.
BENCHMARK(BM_ReplyDetectionOnPty)
    ->Arg(9600)
    ->Arg(115200)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

// The Modbus master's costs, each against an anchor in the same run: 100-register reads from the libmodbus
// TCP server against a libmodbus client; a 64 KiB download in 0x68 packets against the own protocol's 93;
// reply detection on a pty at 9600 against 115200 baud.
#include "mbslaveprocess.h"
#include "platform/serialpath.h"
#include "platform/settings.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <arpa/inet.h>

namespace {

constexpr int kRegisters = 100;
constexpr int kFileSize = 64 * 1024;
constexpr int kComPort = 15;

std::unique_ptr<CMbusFrame> ReadRequest() {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = 1;
    frame->nFunc = MB_FUNC_READ_REGS;
    frame->wQuantity = kRegisters;
    frame->nDataLen = kRegisters;
    frame->wFrameLen = 6;
    return frame;
}

tagModbusSerialInfo TcpSettings(int port) {
    tagModbusSerialInfo info;
    info.dwIPAddr = htonl(INADDR_LOOPBACK);
    info.nTcpPort = port;
    info.nTimeoutMs = 1000;
    return info;
}

void BM_MasterReads100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    CModbusBuffer buffer;
    CModbusProtocol protocol(&buffer);
    protocol.SetInterface(INTERFACE_TCP);
    if (!slave.Ready() || protocol.OpenSerial(TcpSettings(slave.Port())) != 1) {
        state.SkipWithError("no libmodbus server");
        return;
    }
    for (auto _ : state) {
        protocol.AddFrame(ReadRequest());
        if (protocol.SendProcess(MODBUS_CONTROL, MODBUS_KEEP_REPLY) != MODBUS_OK)
            state.SkipWithError("read failed");
        buffer.ClearReceivePack();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_LibmodbusClientReads100Registers(benchmark::State& state) {
    LibmodbusSlave slave({QStringLiteral("tcp")});
    modbus_t* ctx = slave.Ready() ? modbus_new_tcp("127.0.0.1", slave.Port()) : nullptr;
    if (!ctx || modbus_connect(ctx) != 0) {
        state.SkipWithError("no libmodbus server");
        if (ctx)
            modbus_free(ctx);
        return;
    }
    std::uint16_t registers[kRegisters];
    for (auto _ : state) {
        if (modbus_read_registers(ctx, 0, kRegisters, registers) != kRegisters)
            state.SkipWithError("read failed");
    }
    state.SetItemsProcessed(state.iterations());
    modbus_close(ctx);
    modbus_free(ctx);
}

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
    info.nBaudRate = int(state.range(0));
    info.nTimeoutMs = 1000;
    platform::SetSerialDevicePath(kComPort, sim.PtyPath());
    if (!sim.Ready() || protocol.OpenSerial(info) != 1) {
        state.SkipWithError("simulator did not start");
        platform::Settings::SetStoreFolder(QString());
        return;
    }
    for (auto _ : state) {
        protocol.PackExtendSingleCmd(MB_CTL_RUN_STATE);
        if (protocol.SendProcess(MODBUS_CONTROL, MODBUS_DROP_REPLY) != MODBUS_OK)
            state.SkipWithError("request failed");
    }
    protocol.CloseSerial();
    platform::Settings::SetStoreFolder(QString());
}

BENCHMARK(BM_MasterReads100Registers)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LibmodbusClientReads100Registers)->Iterations(2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download64KiBModbus)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download64KiBOwnProtocol)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplyDetectionOnPty)->Arg(9600)->Arg(115200)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

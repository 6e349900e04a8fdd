// The module tool's costs, each against an anchor in the same run: saving and loading a project of 100
// modules against a raw write and read of the same bytes; 4-register reads of the Modbus master from the
// pymodbus slave against a raw echo of the same frame lengths over the same socat pty pair (what the master
// and the slave add to the line).
#include "filevsraw.h"
#include "pymodbusslaveprocess.h"
#include "socatptypair.h"
#include "tools/qelm/core/communicater.h"
#include "tools/qelm/core/qelmdata.h"

#include "platform/serialdevice.h"
#include "platform/serialpath.h"
#include "platform/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

using namespace qelm;

namespace {

// Measures the module tool's project file handling and its Modbus master, relative to raw input
// and output of the same size. The project benchmark saves once outside the timing to learn the
// file's bytes, then times a save followed by a load against them. The read benchmark takes the
// raw echo first, then starts the slave on one end of the pty pair and opens the master on the
// other. The master is given a port number, not a path, so the device path has to be set before
// OpenPort.
constexpr int kComPort = 17;
constexpr int kRequestBytes = 8;
// A Modbus RTU read reply is station, function, byte count, two bytes per register and a two-byte
// CRC: 5 + 2 * 4 = 13 bytes.
constexpr int kReplyBytes = 5 + 2 * 4;

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// Four groups of 12 parameters. The 12 parameters of kind 3 also carry 50 points each, so 100
// modules hold 4800 parameters and 60,000 points.
CQelmModuleData BenchModule(int station) {
    CQelmModuleData module;
    module.m_nStation = station;
    module.m_strName = QStringLiteral("TC4");
    for (int kind = 0; kind < 4; ++kind) {
        CFunGroup group;
        group.m_nKind = kind;
        group.m_strName = QStringLiteral("group");
        for (int i = 0; i < 12; ++i) {
            CFunParameter p;
            // The kind is the high byte and the index the low one: kind 2, parameter 5 gives
            // 0x205.
            p.m_wAddress = std::uint16_t(kind * 0x100 + i);
            p.m_strNameKey = QStringLiteral("211300");
            p.m_strComboKey = QStringLiteral("211301");
            if (kind == 3)
                for (int k = 0; k < 50; ++k)
                    p.m_arrPoints.append({double(k), double(k) / 2});
            group.m_arrParams.append(p);
        }
        module.m_arrGroups.append(group);
    }
    return module;
}

void BM_ProjectSaveLoad100Modules(benchmark::State& state) {
    QTemporaryDir dir;
    CQelmProjectData project;
    for (int i = 0; i < 100; ++i)
        project.AddModule(i, BenchModule(i + 1));
    const QString path = dir.filePath(QStringLiteral("p.qelm"));
    const QString rawPath = dir.filePath(QStringLiteral("raw.bin"));
    project.SaveFile(path);
    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const QByteArray bytes = saved.readAll();
    // The load is skipped when the save fails, and it goes into a fresh project, so nothing from
    // an earlier pass is left in it.
    TimeAgainstRawFile(state, bytes, rawPath, [&] {
        CQelmProjectData loaded;
        return project.SaveFile(path) && loaded.OpenFile(path);
    });
}

// One round trip of the frame lengths of a 4-register read, echoed by a thread on the far end.
double RawEchoMs(const QString& near, const QString& far, int rounds) {
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the benchmark process.
    const int a = ::open(QFile::encodeName(near).constData(), O_RDWR | O_NOCTTY);
    const int b = ::open(QFile::encodeName(far).constData(), O_RDWR | O_NOCTTY);
    std::thread echo([&] {
        std::uint8_t buffer[kReplyBytes] = {};
        for (int r = 0; r < rounds; ++r) {
            // A read may return part of a frame, so the count is summed until 8 bytes are in.
            // Later parts overwrite earlier ones, which is harmless because the content is not
            // used.
            for (int got = 0; got < kRequestBytes;)
                got += int(::read(b, buffer, size_t(kRequestBytes - got)));
            platform::WriteAll(b, buffer, kReplyBytes, false, 1000);
        }
    });
    // Station 1, function 3, address 0x0010, 4 registers, CRC. The echo thread does not check it;
    // the length is what counts here.
    const std::uint8_t request[kRequestBytes] = {1, 3, 0, 0x10, 0, 4, 0x45, 0xCC};
    std::uint8_t reply[kReplyBytes];
    const auto start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        platform::WriteAll(a, request, kRequestBytes, false, 1000);
        for (int got = 0; got < kReplyBytes;)
            got += int(::read(a, reply, size_t(kReplyBytes - got)));
    }
    const double ms = Ms(Clock::now() - start) / rounds;
    // The join comes before the closes because the thread works on b, and after the clock is read
    // so that it adds no time.
    echo.join();
    ::close(a);
    ::close(b);
    return ms;
}

void BM_MasterReads4RegistersPymodbus(benchmark::State& state) {
    QTemporaryDir settings;
    platform::Settings::SetStoreFolder(settings.path());
    SocatPtyPair pair;
    if (!pair.Ready()) {
        state.SkipWithError("no socat pair");
        return;
    }
    // This must finish before the slave starts: both read from the second end and would take each
    // other's bytes.
    const double echoMs = RawEchoMs(pair.First(), pair.Second(), 200);
    PymodbusSlave slave({pair.Second()});
    if (!slave.Ready()) {
        state.SkipWithError("no pymodbus slave");
        return;
    }
    platform::SetSerialDevicePath(kComPort, pair.First());
    tagSerialInfo line;
    line.nPort = kComPort;
    line.SetStopBitCode(0);
    line.nParity = 2;
    line.SetReplyTimeoutChoice(2);
    CCommunicater master;
    master.SetPortSettings(&line);
    master.OpenPort();
    CFunParameter p;
    p.m_wAddress = 0x10;
    auto list = std::make_shared<CComModbusData>();
    list->AddRequest(0, &p, 1, 3, 4, 1);
    const auto start = Clock::now();
    for (auto _ : state)
        if (master.RunRequests(list, nullptr, true) != kComOk)
            state.SkipWithError("read failed");
    const double ms = Ms(Clock::now() - start) / double(state.iterations());
    master.ClosePort(false);
    state.counters["echo_ms"] = echoMs;
    // With an echo of 0.5 ms and a read of 5 ms this gives 10, and the next counter 200 reads per
    // second.
    state.counters["x_echo"] = ms / echoMs;
    state.counters["reads_per_s"] = 1000.0 / ms;
    platform::Settings::SetStoreFolder({});
}

} // namespace

BENCHMARK(BM_ProjectSaveLoad100Modules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterReads4RegistersPymodbus)->Unit(benchmark::kMillisecond)->Iterations(200);

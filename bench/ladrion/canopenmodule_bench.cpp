// The CANopen module sheet's two costly steps, each against the least the same work can cost, measured in
// one run: assigning the D registers of 31 slaves with four PDOs of four objects in each direction against
// the model's register checks alone, and reading 500 device description files into the library against
// reading the same files' bytes. The counters "ratio" show what the steps add.
#include "ladrion/canopen/canopenmodule.h"

#include "baslet/core/dobrininterfaces.h"
#include "benchapplication.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 500;
constexpr int kRounds = 200;

CCommCanOpen FullModule() {
    CCommCanOpen module;
    for (int node = 1; node <= canopenmodule::kMaxSlaves; ++node) {
        auto slave = std::make_unique<tagSLAVEINFO>();
        slave->byNodeId = quint8(node);
        slave->byTxPdoDevice = slave->byRxPdoDevice = 4;
        for (auto* pdos : {&slave->txPdo, &slave->rxPdo})
            for (tagPdoParam_Cfg& pdo : *pdos) {
                pdo.byEntryCount = 4;
                for (int j = 0; j < 4; ++j)
                    pdo.adwEntry[size_t(j)] = 0x60000010u | quint32(j + 1) << 8;
            }
        module.lstSlaves.push_back(std::move(slave));
    }
    module.wTxStartD = 0;
    module.wRxStartD = 1000;
    return module;
}

void BM_AssignRegistersAgainstTheChecks(benchmark::State& state) {
    CCommCanOpen module = FullModule();
    FakeHardwareDobrin model;
    model.ranges[u"D"_qs] = {0, 7999, 10};
    const int entries = 2 * canopenmodule::kMaxSlaves * 4 * 4;
    double assigning = 0, checks = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i)
            benchmark::DoNotOptimize(AssignEntryRegisters(module, false, &model));
        const double t1 = benchratio::ThreadSeconds();
        for (int i = 0; i < kRounds; ++i)
            for (int e = 0; e < entries; ++e)
                benchmark::DoNotOptimize(model.CheckSpecRegister(u"D"_qs, e));
        checks += benchratio::ThreadSeconds() - t1;
        assigning += t1 - t0;
    }
    state.counters["ratio"] = assigning / std::max(checks, 1e-9);
}
BENCHMARK(BM_AssignRegistersAgainstTheChecks)->Iterations(3)->Unit(benchmark::kMillisecond);

// A device description of the size the module sheet's devices have: identity, four PDOs each way with
// their default mappings, and forty objects.
QByteArray DeviceText(int n) {
    QByteArray text = "[DeviceInfo]\r\nVendorName=Bench\r\nProductName=Device " + QByteArray::number(n) +
                      "\r\n[1000]\r\nDefaultValue=0x191\r\n[1018sub1]\r\nDefaultValue=0x100\r\n[1018sub2]\r\n"
                      "DefaultValue=" +
                      QByteArray::number(n) + "\r\n";
    for (const char* base : {"14", "18"})
        for (int k = 0; k < 4; ++k)
            for (int sub = 1; sub <= 5; ++sub)
                text += QByteArray("[") + base + "0" + QByteArray::number(k) + "sub" +
                        QByteArray::number(sub) + "]\r\nAccessType=rw\r\nDefaultValue=$NODEID+0x200\r\n";
    for (const char* base : {"16", "1A"})
        for (int k = 0; k < 4; ++k)
            for (int sub = 0; sub <= 4; ++sub)
                text +=
                    QByteArray("[") + base + "0" + QByteArray::number(k) + "sub" + QByteArray::number(sub) +
                    "]\r\nDefaultValue=" + (sub == 0 ? QByteArray("4") : QByteArray("0x60000108")) + "\r\n";
    for (int i = 1; i <= 40; ++i)
        text += "[6000sub" + QByteArray::number(i, 16).toUpper() +
                "]\r\nParameterName=Object\r\nDataType=0x0005\r\nAccessType=ro\r\nPDOMapping=1\r\n";
    return text;
}

void BM_LibraryAgainstTheBytes(benchmark::State& state) {
    benchapp::Application();
    QTemporaryDir folder;
    for (int n = 0; n < kFiles; ++n) {
        QFile file(QDir(folder.path()).filePath(u"device%1.eds"_qs.arg(n)));
        file.open(QIODevice::WriteOnly);
        file.write(DeviceText(n));
    }
    double loading = 0, reading = 0;
    for (auto _ : state) {
        const double t0 = benchratio::ThreadSeconds();
        CEdsLibrary library;
        benchmark::DoNotOptimize(LoadEdsLibrary(library, folder.path()));
        const double t1 = benchratio::ThreadSeconds();
        for (const QString& name : ListEdsFiles(folder.path())) {
            QFile file(QDir(folder.path()).filePath(name));
            file.open(QIODevice::ReadOnly);
            benchmark::DoNotOptimize(file.readAll().size());
        }
        reading += benchratio::ThreadSeconds() - t1;
        loading += t1 - t0;
    }
    state.counters["ratio"] = loading / std::max(reading, 1e-9);
}
BENCHMARK(BM_LibraryAgainstTheBytes)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

// A full system block (16 Modbus TCP tables of 100 rows, 8 module-list modules, 8 cams of 100 points):
// SaveFile plus LoadFile against CompareData of the object with itself, which serialises every section
// twice without touching a file ("file_vs_compare"); and SaveFile against a QSaveFile write of the same
// bytes ("save_vs_qsavefile").

#include "baslet/core/datamanagecenter.h"
#include "baslet/sysblock/sysblockdata.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 100;
constexpr int kModules = 8;
constexpr int kCams = 8;
constexpr int kCamPoints = 100;

// The order of the members matters. They are destroyed in reverse, so the data goes before the hub
// it was built on, and the hub before the factory whose hardware it was pointed at. Likewise dir
// must come before path, whose initialiser uses it.
struct FullSystemBlock {
    FakeDobrinFactory factory;
    CDataManageCenter hub;
    std::unique_ptr<CSysBlockData> data;
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("system.sys"));

    FullSystemBlock() {
        factory.hardware.character = tagModCharacter();
        factory.hardware.characterValues.clear();
        // The first element spells out std::pair and the others are bare braces that take the type
        // deduced from it. The module and cam limits use the same constants as the loops that fill
        // the block below, so the two stay in step.
        for (const auto& [name, value] : {std::pair{"Com0SupportCPPP", 1},
                                          {"EthernetSurport", 4},
                                          {"ModListSupport", 2},
                                          {"MaxModalCount", kModules},
                                          {"CamNumSupport", kCams},
                                          {"CamModelSuppert", 2},
                                          {"FilterMode", 2},
                                          {"SaveGroupNum", 3}})
            factory.hardware.SetCharacter(QString::fromLatin1(name), quint32(value));
        FakeModule module;
        module.strName = QStringLiteral("M23");
        module.wId = 23;
        module.nType = 20;
        module.nCount = 1;
        factory.specModal.modules.append(module);
        factory.specModal.nLoadResult = 1;
        // The hub has the hardware before CSysBlockData is constructed on it, so the data object
        // can find it from its constructor on.
        hub.SetHardwareFile(QStringLiteral("model.hw"), &factory.hardware, 0);

        data = std::make_unique<CSysBlockData>(&hub);
        tagSysBlockInfo& info = *data->GetSysBlockInfo();
        for (int link = 0; link < tagModbusTcpCfg::kConnections; ++link) {
            info.ModbusTcpSetting.wUsed[size_t(link)] = 1;
            for (int row = 0; row < kRows; ++row) {
                auto item = std::make_unique<CMODLINKItem>();
                // Remote address and local element run side by side: row 42 pairs 42 with 1042.
                item->wRemoteAddr = quint16(row);
                item->wLocalElem = quint16(1000 + row);
                info.ModbusTcpSetting.links[size_t(link)].Add(std::move(item));
            }
        }
        ISpecModalDobrin* modules = data->CreateSpecModalDobrin();
        for (int position = 0; position < kModules; ++position) {
            // 23 is the wId of the fake module appended above. If no description comes back the
            // position stays empty, which would show later as a lower modules_read_back.
            if (auto m = CSysBlockData::DescribeModule(modules, 23, 0, true))
                info.ModuleListMR.SetAt(quint16(position), std::move(m));
        }
        for (int cam = 0; cam < kCams; ++cam) {
            CCamSetting setting;
            // Drops whatever lines a new setting starts with, so that the cam ends up with exactly
            // kCamPoints.
            setting.general.lines.clear();
            for (int point = 0; point < kCamPoints; ++point)
                setting.general.lines.push_back(
                    tagCamLine{point * 10.0, point * 0.5, 0.1, 0.0, quint8(point % 3)});
            info.CamList.push_back(setting);
        }
    }
};

// Built on first use and kept for the process, so the benchmarks here work on the same data and
// the same file path.
FullSystemBlock& Block() {
    static FullSystemBlock block;
    return block;
}

void SaveAndLoad(FullSystemBlock& b) {
    // A save that fails ends the pass without a load. The caller has already checked one save, so
    // the timed passes do not report errors themselves.
    if (b.data->SaveFile(b.path) != 1)
        return;
    // The object read into is new in each pass; its construction and destruction count towards the
    // time.
    CSysBlockData back(&b.hub);
    benchmark::DoNotOptimize(back.LoadFile(b.path));
}

void CompareWithItself(FullSystemBlock& b) {
    int equal = 0;
    for (int group = 1; group <= 16; ++group)
        equal += b.data->CompareData(*b.data, group);
    benchmark::DoNotOptimize(equal);
}

void BM_SaveFilePlusLoadFile(benchmark::State& state) {
    FullSystemBlock& b = Block();
    // This untimed save proves that saving works and leaves the file for the round-trip check
    // below.
    if (b.data->SaveFile(b.path) != 1) {
        state.SkipWithError("the system block was not saved");
        return;
    }
    CSysBlockData back(&b.hub);
    QString differing;
    // A failed load and the numbers of the groups that differ gather in one string, and an empty
    // string means the file came back whole. If groups 3 and 7 differ, the message ends in "whole:
    // 3 7".
    if (back.LoadFile(b.path) != 1)
        differing = QStringLiteral("load");
    for (int group = 1; group <= 16; ++group) {
        if (back.CompareData(*b.data, group) != 1)
            differing += QStringLiteral(" %1").arg(group);
    }
    if (!differing.isEmpty()) {
        // Static, so that the characters behind c_str() outlive the return from this function.
        static std::string message;
        message = ("the saved system block does not read back whole:" + differing).toStdString();
        state.SkipWithError(message.c_str());
        return;
    }
    // The reference is the best of three passes taken before the loop, while perPass is the mean
    // over the iterations. Both are wall-clock times: 6 ms per pass against 2 ms gives 3.
    const double compare = benchratio::BestOfThree([&b] { CompareWithItself(b); });
    const double perPass = benchratio::SecondsPerIteration(state, [&b] { SaveAndLoad(b); });
    state.counters["file_vs_compare"] = perPass / compare;
    state.counters["bytes"] = double(QFile(b.path).size());
    // Looks in the object that was read back, not in the original, so the counter shows what
    // survived the file.
    int modules = 0;
    for (int position = 0; position < kModules; ++position)
        modules += back.GetSysBlockInfo()->ModuleListMR.Lookup(quint16(position)) != nullptr ? 1 : 0;
    state.counters["modules_read_back"] = modules;
}
BENCHMARK(BM_SaveFilePlusLoadFile)->Unit(benchmark::kMillisecond);

void BM_CompareDataWithItself(benchmark::State& state) {
    FullSystemBlock& b = Block();
    for (auto _ : state)
        CompareWithItself(b);
}
BENCHMARK(BM_CompareDataWithItself)->Unit(benchmark::kMillisecond);

void WriteWithQSaveFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target on commit. If the write falls
    // short, commit is not reached and an earlier file stays as it was.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

void BM_SaveFileAgainstQSaveFile(benchmark::State& state) {
    FullSystemBlock& b = Block();
    if (b.data->SaveFile(b.path) != 1) {
        state.SkipWithError("the system block was not saved");
        return;
    }
    QFile saved(b.path);
    saved.open(QIODevice::ReadOnly);
    // Taking the bytes from the file just saved makes both writers put down the same content.
    const QByteArray bytes = saved.readAll();
    // A name of its own keeps the raw writes from replacing the saved system block.
    const QString plain = b.dir.filePath(QStringLiteral("plain.sys"));
    const double raw = benchratio::BestOfThree([&] { WriteWithQSaveFile(plain, bytes); });
    const double perSave =
        benchratio::SecondsPerIteration(state, [&b] { benchmark::DoNotOptimize(b.data->SaveFile(b.path)); });
    state.counters["save_vs_qsavefile"] = perSave / raw;
}
BENCHMARK(BM_SaveFileAgainstQSaveFile)->Unit(benchmark::kMillisecond);

} // namespace

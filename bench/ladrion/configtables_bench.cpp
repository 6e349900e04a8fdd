// The system variables of a 20,000-row SystemVar.data against the CSV parse of the same file alone.
#include "ladrion/shell/configtables.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 20000;
constexpr int kStructs = 50;
constexpr int kMembers = 8;

// kStructs structures of kMembers members each, then VAR rows up to kRows: plain values, arrays and
// structures in turn.
struct Fixture {
    // Members are built in this order and destroyed in reverse: tables takes its path from dir,
    // and hub, which is given a pointer into fake, goes before fake does.
    QTemporaryDir dir;
    FakeDobrinFactory fake;
    CDataManageCenter hub;
    CConfigTables tables{dir.path()};

    Fixture() {
        // The UTF-8 byte order mark comes first, ahead of the first STRUCT row.
        QByteArray text("\xEF\xBB\xBF");
        // Counts structure and member rows alike: 50 * (1 + 8) = 450, which leaves 19,550 VAR
        // rows.
        int rows = 0;
        for (int s = 0; s < kStructs; ++s, ++rows) {
            text += QStringLiteral("STRUCT,_sBench%1,0,%2\r\n").arg(s).arg(0x8000 + s).toUtf8();
            for (int m = 0; m < kMembers; ++m, ++rows)
                text += QStringLiteral(",m%1,0,%2,RO,c\r\n").arg(m).arg(m % 2 ? "INT" : "DINT").toUtf8();
        }
        for (int v = 0; rows < kRows; ++v, ++rows) {
            // Rows 0, 1 and 2 give INT, DINT[4] and _sBench2, row 5 gives _sBench5. As 3 and 50
            // share no factor, every structure gets used.
            const QString type = v % 3 == 0   ? QStringLiteral("INT")
                                 : v % 3 == 1 ? QStringLiteral("DINT[4]")
                                              : QStringLiteral("_sBench%1").arg(v % kStructs);
            // Addresses are written in hex, 0x200 apart: v = 1 gives 0xf000200.
            text += QStringLiteral("VAR,SYS,_v%1,%2,0x%3,c\r\n")
                        .arg(v)
                        .arg(type)
                        .arg(0xF000000 + v * 0x200, 0, 16)
                        .toUtf8();
        }
        QFile file(dir.filePath("SystemVar.data"));
        file.open(QIODevice::WriteOnly);
        file.write(text);
        // Closing flushes the text to disk; both the load and the parse open the file by its path.
        file.close();
        fake.hardware.SetCharacter("SupportCustomVar", 1);
        hub.SetHardwareFile("FAKE.so", &fake.hardware, 0);
    }
};

void BM_LoadSystemVarsAgainstParse(benchmark::State& state) {
    Fixture f;
    const QString path = f.dir.filePath("SystemVar.data");
    // The list is local to the lambda, so each of the runs parses into an empty one.
    const double parse = benchratio::BestOfThree([&] {
        QList<tagCsvData> rows;
        benchmark::DoNotOptimize(CCsvDataManager::LoadData(rows, path));
    });
    // Every load goes into the same hub, so later iterations meet the variables of earlier ones.
    const double perLoad = benchratio::SecondsPerIteration(
        state, [&] { benchmark::DoNotOptimize(f.tables.LoadSystemVars(f.hub)); });
    state.counters["load_vs_parse"] = perLoad / parse;
    state.counters["variables"] = f.hub.GetSysVarData()->GetCount();
}

} // namespace

BENCHMARK(BM_LoadSystemVarsAgainstParse)->Unit(benchmark::kMillisecond);

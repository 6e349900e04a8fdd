// The cam table editor's costs, each a ratio of one run:
// - sampling a 361-point table of mixed shapes at the editor's density, divided by evaluating as many
//   quintic points into a preallocated vector (expect at most 1.5: no allocation per sample or segment);
// - DrawChart of that table into a 1200 x 900 chart, divided by its sampling alone: the drawing's share
//   of a repaint, which runs on every mouse move of a drag;
// - export plus import of the table through the cam file rows, divided by writing and reading the same
//   bytes with QFile: the rows' and the parser's overhead.
#include "ladrion/cam/camcsv.h"
#include "ladrion/cam/camelectronicdlg.h"
#include "ladrion/cam/camlaws.h"

#include "baslet/core/csvdatamanager.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPoints = 361;
constexpr double kLength = 36000;

std::vector<tagCamLine> MixedTable() {
    const quint8 shapes[] = {0, 1, 2, 6, 7, 8, 9, 10, 11};
    std::vector<tagCamLine> points(kPoints);
    for (int k = 0; k < kPoints; ++k) {
        points[size_t(k)].dMaster = k * kLength / (kPoints - 1);
        points[size_t(k)].dSlave = (k % 7) * 50.0 - 150;
        points[size_t(k)].byShape = k ? shapes[k % 9] : 0;
        points[size_t(k)].dRatio = 0.3;
    }
    return points;
}

void BM_SampleTableAgainstQuinticLoop(benchmark::State& state) {
    std::vector<tagCamLine> points = MixedTable();
    std::vector<CamEvalPoint> samples;
    CamExtremes extremes;
    CamSampleTable(points, kLength, samples, extremes);
    const std::size_t count = samples.size();
    std::vector<CamEvalPoint> plain(count);
    const double loop = benchratio::BestOfThreeCpu([&] {
        const tagCamLine& p0 = points[0];
        const tagCamLine& p1 = points[1];
        for (std::size_t k = 0; k < count; ++k)
            plain[k] = CamQuinticSegment(p0, p1, p1.dMaster * double(k) / double(count));
        benchmark::DoNotOptimize(plain.data());
    });
    const double perTable = benchratio::CpuSecondsPerIteration(state, [&] {
        CamSampleTable(points, kLength, samples, extremes);
        benchmark::DoNotOptimize(samples.data());
    });
    state.counters["sample_vs_quintic_loop"] = perTable / loop;
    state.counters["samples"] = double(count);
}

void BM_DrawChartAgainstSampling(benchmark::State& state) {
    benchapp::Application();
    CCamSetting cam;
    cam.general.lines = MixedTable();
    cam.general.dMasterLength = kLength;
    CCamElectronicDlg dialog(&cam, nullptr);
    dialog.ChartFrame()->setFixedSize(1200, 900);
    dialog.show();
    QCoreApplication::processEvents();
    std::vector<tagCamLine> points = MixedTable();
    std::vector<CamEvalPoint> samples;
    CamExtremes extremes;
    const double sampling =
        benchratio::BestOfThreeCpu([&] { CamSampleTable(points, kLength, samples, extremes); });
    const double perDraw = benchratio::CpuSecondsPerIteration(state, [&] { dialog.DrawChart(); });
    state.counters["draw_vs_sampling"] = perDraw / sampling;
    state.counters["draw_ms"] = perDraw * 1000;
}

void BM_FileRoundTripAgainstQFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CAM.csv"));
    CamTableTexts table;
    table.masterLength = QStringLiteral("36000");
    table.slaveLow = QStringLiteral("-500");
    table.slaveHigh = QStringLiteral("500");
    for (const tagCamLine& p : MixedTable())
        table.rows.push_back({CamFormatUnitValue(p.dMaster, false), CamFormatUnitValue(p.dSlave, false),
                              QString::number(p.dSlope, 'f', 2), p.byShape});
    const QStringList names{QStringLiteral("Line"), QStringLiteral("Quintic"), QStringLiteral("Cubic")};
    CCsvDataManager::SaveData(MakeCamCsvRows(table), path, 0);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    file.close();
    const QString plainPath = dir.filePath(QStringLiteral("plain.csv"));
    const double plain = benchratio::BestOfThreeCpu([&] {
        QFile out(plainPath);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(bytes);
        out.close();
        QFile in(plainPath);
        in.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(in.readAll());
    });
    const double perTrip = benchratio::CpuSecondsPerIteration(state, [&] {
        CCsvDataManager::SaveData(MakeCamCsvRows(table), path, 0);
        QList<tagCsvData> rows;
        CCsvDataManager::LoadData(rows, path);
        CamImportedTable read;
        benchmark::DoNotOptimize(ReadCamCsvRows(rows, names, false, read));
    });
    state.counters["roundtrip_vs_qfile"] = perTrip / plain;
}

} // namespace

BENCHMARK(BM_SampleTableAgainstQuinticLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawChartAgainstSampling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileRoundTripAgainstQFile)->Unit(benchmark::kMillisecond);

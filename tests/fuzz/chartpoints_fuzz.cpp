// Feeds arbitrary bytes to the stored points of a chart series (the trace data files hold them), then
// draws the series, searches it and stores it again. A read either succeeds or raises an archive error
// and leaves the series as it was; whatever was read draws without a fault and stores back the same
// points.

#include "platform/archive.h"
#include "platform/widgets/chart/chartctrl.h"
#include "platform/widgets/chart/chartlineserie.h"
#include "platform/widgets/chart/chartstandardaxis.h"

#include <QApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

CChartCtrl& Chart() {
    static int argc = 1;
    static char name[] = "chartpoints_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    static CChartCtrl* chart = [] {
        auto* c = new CChartCtrl;
        c->resize(320, 200);
        c->CreateStandardAxis(CChartCtrl::BottomAxis)->SetAutomatic(true);
        c->CreateStandardAxis(CChartCtrl::LeftAxis)->SetAutomatic(true);
        return c;
    }();
    (void)app;
    return *chart;
}

} // namespace

// Font lookup for the axis labels keeps a cache for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CChartCtrl& chart = Chart();
    chart.RemoveAllSeries();
    CChartLineSerie* serie = chart.CreateLineSerie();
    const double keptX = 1, keptY = 2;
    serie->AddPoints(&keptX, &keptY, 1);

    CMemFile file(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    CArchive in(&file, CArchive::load, 64);
    try {
        serie->SerializePoints(in);
    } catch (const CArchiveException&) {
        if (serie->GetPointsCount() != 1 || serie->GetXPointValue(0) != keptX)
            __builtin_trap();
        return 0;
    }
    serie->m_bBitChannel = size % 2;
    serie->m_dTriggerMark = serie->GetPointsCount() ? serie->GetXPointValue(0) : -1;
    chart.RefreshCtrl();
    std::size_t index = 0;
    for (double x : {-1e300, 0.0, 1.0, 1e300})
        if (serie->FindNearestPoint(x, index, true) && index >= serie->GetPointsCount())
            __builtin_trap();

    CMemFile stored;
    {
        CArchive out(&stored, CArchive::store);
        serie->SerializePoints(out);
    }
    CMemFile again(stored.Data());
    CArchive back(&again, CArchive::load);
    CChartLineSerie* copy = chart.CreateLineSerie();
    copy->SerializePoints(back);
    if (copy->GetPointsCount() != serie->GetPointsCount())
        __builtin_trap();
    for (std::size_t i = 0; i < copy->GetPointsCount(); ++i) {
        const double a[] = {serie->GetXPointValue(i), serie->GetYPointValue(i)};
        const double b[] = {copy->GetXPointValue(i), copy->GetYPointValue(i)};
        if (std::memcmp(a, b, sizeof a) != 0)
            __builtin_trap();
    }
    return 0;
}

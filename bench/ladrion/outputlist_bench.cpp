// The time the output pane takes to show one compile message with 10,000 lines in its list against the
// time with 1,000 lines: near 1 means an insertion does not look at the lines already there.
#include "ladrion/workspace/outputbar.h"
#include "ladrion/workspace/outputlist.h"

#include "baslet/core/errorcenter.h"
#include "benchapplication.h"
#include "platform/messagenumbers.h"
#include "platform/postedmessage.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

using benchapp::Application;

void Notify(COutputBar& bar, tagErrorMessage& record) {
    platform::CPostedMessage message(WM_ERROR_CENTER, ERROR_OPERATE_ADDED,
                                     reinterpret_cast<qintptr>(&record));
    QCoreApplication::sendEvent(&bar, &message);
}

// Processor seconds of one insertion at the end of a list that already holds lines lines.
double SecondsPerInsertion(int lines) {
    COutputBar bar(nullptr);
    bar.resize(800, 200);
    bar.show();
    tagErrorMessage record;
    record.nPage = ERROR_PAGE_COMPILE;
    record.nType = ERROR_TYPE_ERROR;
    record.strCode = QStringLiteral("E1112");
    for (int i = 0; i < lines; ++i) {
        record.nIndex = i;
        record.strMessage = QStringLiteral("MAIN: network %1: operand missing in the instruction").arg(i);
        Notify(bar, record);
    }
    constexpr int kTimed = 200;
    const double seconds = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < kTimed; ++i) {
            record.nIndex = bar.GetList(ERROR_PAGE_COMPILE)->count();
            record.strMessage = QStringLiteral("SBR_%1: a warning line of some length").arg(i);
            Notify(bar, record);
            QCoreApplication::processEvents();
        }
    });
    return seconds / kTimed;
}

void BM_InsertionWithTenThousandAgainstOneThousandLines(benchmark::State& state) {
    Application();
    double small = 0;
    double large = 0;
    for (auto _ : state) {
        small = SecondsPerInsertion(1000);
        large = SecondsPerInsertion(10000);
    }
    state.counters["us_per_insert_1k"] = small * 1e6;
    state.counters["us_per_insert_10k"] = large * 1e6;
    state.counters["10k_vs_1k"] = large / small;
}

} // namespace

BENCHMARK(BM_InsertionWithTenThousandAgainstOneThousandLines)->Iterations(1)->Unit(benchmark::kMillisecond);

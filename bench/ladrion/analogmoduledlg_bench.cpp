// The analog module dialog, in one run: opening it on an 8-channel input module against a 4-channel one.
// Near 1 shows that only the shown channel of each direction costs controls; the others are entries of
// the copy.
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/sysblock/analogaddadlg.h"

#include "baslet/sysblock/extmodule.h"
#include "benchapplication.h"
#include "fakedobrin.h"
#include "ratiotiming.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

SpecModal InputModule(const QString& name, int channels) {
    SpecModal module(name, channels);
    module.nKind = 0;
    for (SpecChannel& channel : module.arrChannels)
        channel.wHead = 1;
    return module;
}

FakeModule Description(const QString& name) {
    FakeModule module;
    module.strName = name;
    module.nType = 0;
    module.inModes = {0, 2, 3};
    module.inKeys = {QStringLiteral("174"), QStringLiteral("176"), QStringLiteral("177")};
    return module;
}

void BM_EightChannelsAgainstFour(benchmark::State& state) {
    benchapp::Application();
    FakeDobrinFactory fake;
    fake.hardware.ranges[QStringLiteral("D")] = {0, 7999, 10};
    theApp.CreateModelDobrins(QStringLiteral("FAKE"));
    fake.specModal.modules = {Description(QStringLiteral("PX-4AD")), Description(QStringLiteral("PX-8AD-I"))};
    const SpecModal four = InputModule(QStringLiteral("PX-4AD"), 4);
    const SpecModal eight = InputModule(QStringLiteral("PX-8AD-I"), 8);
    const auto open = [&fake](const SpecModal& module) {
        CAnalogADDADlg dlg(&module, &fake.specModal);
        dlg.show();
        QCoreApplication::processEvents();
    };
    const double small = benchratio::BestOfThree([&] { open(four); });
    const double large = benchratio::SecondsPerIteration(state, [&] { open(eight); });
    state.counters["eight_vs_four"] = large / small;
    theApp.ReleaseModelDobrins();
}

} // namespace

BENCHMARK(BM_EightChannelsAgainstFour)->Unit(benchmark::kMillisecond);

// The data-block editor: pasting 10,000 lines, each checked by the data-block verifier and laid out anew,
// against setting the same text quietly (no check), both measured in one run.
#include "ladrion/editors/dbview.h"
#include "ladrion/editors/zqmtextctrl.h"

#include "compiler/compilerinterfaces.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <QApplication>
#include <QClipboard>

#include <benchmark/benchmark.h>

namespace {

using benchapp::Application;

// Lines as typed: a register with values and a note, then a line of values that go on from it.
QString DataBlock(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << (i % 2 ? QStringLiteral("%1,-%1") : QStringLiteral("d%1 %1,2,h7f //initial")).arg(i % 4000);
    return text.join(u'\n') + u'\n';
}

void BM_PasteTenThousandLinesAgainstQuietText(benchmark::State& state) {
    Application();
    ICompilerCreater creater;
    ICompileExecuter* verifier = creater.CreateDBVerifier(nullptr, 7999, -1);
    const QString text = DataBlock(10000);
    QString laidOut;
    double pasted = 0;
    double quiet = 0;
    for (auto _ : state) {
        CDBView view;
        view.SetVerifier(verifier);
        view.OnInitialUpdate();
        QApplication::clipboard()->setText(text);
        pasted = benchratio::BestOfThreeCpu([&] {
            view.GetCtrl()->SetTextQuiet(QString());
            view.GetCtrl()->Send(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
            view.Paste();
        });
        laidOut = view.GetCtrl()->LineText(0);
        CDBView plain;
        plain.OnInitialUpdate();
        quiet = benchratio::BestOfThreeCpu([&] { plain.GetCtrl()->SetTextQuiet(text); });
    }
    verifier->Release();
    if (laidOut != QStringLiteral("D0      0, 2, H7F").leftJustified(28) + u"//initial"_qs)
        state.SkipWithError("the pasted lines were not laid out");
    state.counters["paste_ms"] = pasted * 1e3;
    state.counters["quiet_ms"] = quiet * 1e3;
    state.counters["paste_vs_quiet"] = pasted / quiet;
}

} // namespace

BENCHMARK(BM_PasteTenThousandLinesAgainstQuietText)->Iterations(1)->Unit(benchmark::kMillisecond);

// The ST editor: a full restyle of 10,000 lines with the view's own classification of identifiers
// against the same lexer with a classification that answers "unknown"; and the inline monitor fields of
// 2,000 names rebuilt against one setText of the same text. Each pair is measured in one run.
#include "ladrion/editors/stlexer.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/zqmtextctrl.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

namespace {

using Sci = QsciScintillaBase;

using benchapp::Application;

// A program of blocks, calls, comments and literals, lines many.
QString Program(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i) {
        // The five shapes repeat in turn, so 10,000 lines hold 2,000 of each. Numbers wrap at
        // 4,000, so later lines use names that have already occurred.
        switch (i % 5) {
        case 0:
            text << QStringLiteral("IF D%1 > 16#FF THEN // check %1").arg(i % 4000);
            break;
        case 1:
            text << QStringLiteral("\tMAX(IN1 := D%1, IN2 := Speed_%1, OUT => #Total);").arg(i % 4000);
            break;
        case 2:
            // The first arg fills both %1 markers and the second fills %2: i = 12 gives "M12 :=
            // NOT X4 AND Valve_12; (* note *)".
            text << QStringLiteral("\tM%1 := NOT X%2 AND Valve_%1; (* note *)").arg(i % 4000).arg(i % 8);
            break;
        case 3:
            text << QStringLiteral("\tcount := count + 1.5E3 * T#5s;");
            break;
        default:
            text << QStringLiteral("END_IF;");
        }
    }
    // The separator stands only between lines, so the last line has no line end and the text has
    // exactly as many lines as asked for.
    return text.join(u"\r\n"_qs);
}

void BM_FullRestyleAgainstUnknownIdentifiers(benchmark::State& state) {
    Application();
    const QString text = Program(10000);
    double classified = 0;
    double unknown = 0;
    for (auto _ : state) {
        // A new view for each iteration brings back the view's own classifier, which the second
        // half of the body replaces.
        CSTView view;
        CZQMTextCtrl* ctrl = view.GetCtrl();
        ctrl->SetTextQuiet(text);
        // The range 0 to -1 means the whole document. This must be timed before SetClassifier, or
        // both figures would come from the constant answer.
        classified = benchratio::BestOfThreeCpu([&] { ctrl->Send(Sci::SCI_COLOURISE, 0, -1); });
        view.GetLexer()->SetClassifier([](const QString&) { return CSTLexer::CODE_UNKNOWN; });
        unknown = benchratio::BestOfThreeCpu([&] { ctrl->Send(Sci::SCI_COLOURISE, 0, -1); });
        if (ctrl->Send(Sci::SCI_GETSTYLEAT, 0) != CSTLexer::STYLE_KEYWORD)
            state.SkipWithError("the text was not styled");
    }
    state.counters["classified_ms"] = classified * 1e3;
    state.counters["unknown_ms"] = unknown * 1e3;
    state.counters["classified_vs_unknown"] = classified / unknown;
}

void BM_MonitorTextOfTwoThousandNamesAgainstSetText(benchmark::State& state) {
    Application();
    QStringList lines;
    // Two names a line and no name twice: from "D0 := D1000 + 1;" to "D999 := D1999 + 1;", 2,000
    // in all.
    for (int i = 0; i < 1000; ++i)
        lines << QStringLiteral("D%1 := D%2 + 1;").arg(i).arg(i + 1000);
    const QString text = lines.join(u"\r\n"_qs);
    double rebuilt = 0;
    double plain = 0;
    for (auto _ : state) {
        CSTView view;
        CZQMTextCtrl* ctrl = view.GetCtrl();
        ctrl->SetTextQuiet(text);
        view.SetMonitorMode(1);
        rebuilt = benchratio::BestOfThreeCpu([&] { view.RebuildMonitorText(); });
        // Each of the 2,000 names must add 8 characters, 16,000 in all. The check follows repeated
        // rebuilds, so it also fails if a rebuild piles new fields on old ones instead of
        // replacing them. The text is pure ASCII, so counts in bytes and in characters agree.
        if (view.GetTextWithoutMonitor() != text || ctrl->TextLength() != text.size() + 2000 * 8)
            state.SkipWithError("the fields were not inserted");
        CSTView other;
        // A second view without monitor mode keeps field handling out of the plain figure.
        plain = benchratio::BestOfThreeCpu([&] { other.GetCtrl()->SetTextQuiet(text); });
    }
    state.counters["rebuild_ms"] = rebuilt * 1e3;
    state.counters["settext_ms"] = plain * 1e3;
    state.counters["rebuild_vs_settext"] = rebuilt / plain;
}

} // namespace

// One iteration is enough because the body repeats its own measurements; the counters would keep
// only the last iteration's values anyway.
BENCHMARK(BM_FullRestyleAgainstUnknownIdentifiers)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorTextOfTwoThousandNamesAgainstSetText)->Iterations(1)->Unit(benchmark::kMillisecond);

// The IL editor against the bare text component on the same text, each ratio measured in one run:
// opening a 20,000-line unit (text set and every line styled and checked) against setting the text into
// the component, and replace all of 5,000 matches (each replaced line checked and laid out) against a raw
// target search-and-replace loop. No project is open: the lines are checked without a verifier, so the
// ratios show the editor's own cycle.
#include "ladrion/editors/ilview.h"
#include "ladrion/editors/zqmtextctrl.h"

#include "benchapplication.h"
#include "ratiotiming.h"

#include <functional>

#include <benchmark/benchmark.h>

namespace {

using benchapp::Application;

// Lines of the four kinds in turn, or only loads when every line is to hold one match of "LD".
QString Program(int lines, bool loadsOnly = false) {
    static const char* const kLines[] = {"LD\t\t X%1", "AND\t\t M%1           // interlock", "OUT\t\t Y%1",
                                         "MOV\t\t 16#1F D%1"};
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QString::fromLatin1(kLines[loadsOnly ? 0 : i % 4]).arg(i % 64);
    return text.join(u'\n');
}

void Colourise(QsciScintillaBase* component) {
    component->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
}

// Processor seconds of loading the text into an IL view, every line styled and checked, then the work.
double InEditor(const QString& text, const std::function<void(CILView&)>& work = {}) {
    CILView view;
    view.OnInitialUpdate();
    return benchratio::BestOfThreeCpu([&] {
        view.GetCtrl()->SetTextQuiet(text);
        Colourise(view.GetCtrl());
        if (work)
            work(view);
    });
}

void BM_OpenTwentyThousandLinesAgainstTheBareComponent(benchmark::State& state) {
    Application();
    const QString text = Program(20000);
    const QByteArray bytes = CZQMTextCtrl::ToComponent(text);
    double editor = 0;
    double bare = 0;
    for (auto _ : state) {
        editor = InEditor(text);
        QsciScintilla component;
        bare = benchratio::BestOfThreeCpu([&] {
            component.SendScintilla(QsciScintillaBase::SCI_SETTEXT, 0UL, bytes.constData());
            Colourise(&component);
        });
    }
    state.counters["editor_ms"] = editor * 1e3;
    state.counters["bare_ms"] = bare * 1e3;
    state.counters["editor_vs_bare"] = editor / bare;
}

void BM_ReplaceAllFiveThousandAgainstARawLoop(benchmark::State& state) {
    Application();
    const QString text = Program(5000, true);
    double editor = 0;
    double raw = 0;
    int replaced = 0;
    for (auto _ : state) {
        editor = InEditor(text, [&](CILView& view) {
            view.GetCtrl()->Send(QsciScintillaBase::SCI_GOTOPOS, 0);
            replaced = view.ReplaceAllText(u"LD"_qs, u"LDI"_qs, true, true, true);
        });
        QsciScintilla component;
        raw = benchratio::BestOfThreeCpu([&] {
            component.setText(text);
            Colourise(&component);
            const QByteArray find = "LD";
            const QByteArray replace = "LDI";
            component.SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS,
                                    QsciScintillaBase::SCFIND_MATCHCASE |
                                        QsciScintillaBase::SCFIND_WHOLEWORD);
            long from = 0;
            while (true) {
                component.SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, from);
                component.SendScintilla(QsciScintillaBase::SCI_SETTARGETEND,
                                        component.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
                if (component.SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET, uintptr_t(find.size()),
                                            find.constData()) < 0)
                    break;
                component.SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(replace.size()),
                                        replace.constData());
                from = component.SendScintilla(QsciScintillaBase::SCI_GETTARGETEND);
            }
        });
    }
    state.counters["replaced"] = replaced;
    state.counters["editor_ms"] = editor * 1e3;
    state.counters["raw_ms"] = raw * 1e3;
    state.counters["editor_vs_raw"] = editor / raw;
}

} // namespace

BENCHMARK(BM_OpenTwentyThousandLinesAgainstTheBareComponent)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllFiveThousandAgainstARawLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

// Find, replace and paste in a ladder with the instructions and the IL verifier of a real model (MR410):
// a whole-program find with 1,000 hits in 10,000 elements against one plain pass over the element map,
// replace all against the find over the same ladder (the verifier's share), and the paste of a 500-element
// block against 500 separate insertions.
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/ladder/ldgridmetrics.h"
#include "benchapplication.h"
#include "binfolder.h"
#include "platform/fileutil.h"
#include "ratiotiming.h"

#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kRows = 5000; // a contact and a box each
constexpr tagLDGridMetrics kGrid{100, 50, 12, 10, 10, 16, 6};

// The application with the model's instructions and a data hub, made once.
bool EnsureModel() {
    // The application comes first because the hub and the model below are set up on top of it.
    benchapp::Application();
    static CDataManageCenter hub;
    // The lambda runs on the first call alone. Later benchmarks get the stored result, so a model
    // that failed to load is not tried again and each of them skips.
    static const bool ready = [] {
        // absolutePath() is the folder holding MR410.so, so the program folder is one level above
        // it: for /a/bin/MR410.so it becomes /a/bin/.. and it is set before the model is created.
        platform::SetProgramFolder(
            QFileInfo(ladrion::test::ConfigFile(QStringLiteral("MR410.so"))).absolutePath() +
            QStringLiteral("/.."));
        ApplyLDGridMetrics(kGrid);
        // The application gets a pointer, which is why the hub is static: it must outlive this
        // call and serve all three benchmarks.
        theApp.SetDataCenter(&hub);
        return theApp.CreateModelDobrins(QStringLiteral("MR410")) && theApp.GetILVerifier() != nullptr;
    }();
    return ready;
}

// Every fifth row's contact reads M7, the text searched; the boxes move words.
void FillLadder(CLDData& data) {
    data.IncreaseMaxElemRow(uint32_t(kRows + 1));
    for (int row = 0; row < kRows; ++row) {
        CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
        // 5000 / 5 = 1000 contacts read M7. The others run from M1001 (row 1) to M5999 (row 4999),
        // so none of them even begins with M7 and the hit count stays exact.
        contact->m_strText = row % 5 == 0 ? QStringLiteral("M7") : QStringLiteral("M%1").arg(1000 + row);
        data.PlaceElem(contact, row, 0);
        CLDElementPtr box = CLDData::CreateCorrespondElem(CLDElement::Inst);
        // Row 12 gives MOV D12 D5012. Sources end at D4999 and targets begin at D5000, and no box
        // text contains M7.
        box->m_strText = QStringLiteral("MOV D%1 D%2").arg(row).arg(row + 5000);
        box->m_nWidth = 3;
        data.PlaceElem(box, row, 1);
    }
}

// Fills in by hand the check result that InsertElement takes, with one operand, so building a
// block does not need a verifier call for each text.
tagCheckResult Checked(CLDElement::EnumElemType kind, const QString& mnemonic, const QString& operand) {
    tagCheckResult result;
    result.wCheckKind = uint16_t(kind);
    result.strInstruction = mnemonic;
    result.lstOperands = {operand};
    return result;
}

void BM_FindInProgramAgainstOnePass(benchmark::State& state) {
    // SkipWithError only marks the run as failed. The return is what keeps the code below from
    // working without a model.
    if (!EnsureModel()) {
        state.SkipWithError("the model does not load");
        return;
    }
    CLDDoc doc;
    FillLadder(*doc.GetLDData());
    const QString text = QStringLiteral("M7");
    int hits = 0;
    // Each run overwrites hits, so the counter shows the hits of one find, not a sum over the
    // runs.
    const double find = benchratio::BestOfThreeCpu(
        [&] { hits = doc.FindInProgram(text, true, false, true, QStringLiteral("Main.LD"), false); });
    const double pass = benchratio::BestOfThreeCpu([&] {
        int matches = 0;
        // The least a find can do: ask every element once, with no result list or program name
        // involved.
        for (const auto& [key, elem] : doc.GetLDData()->GetElemMap())
            matches += elem->DoFind(text, false, true) ? 1 : 0;
        benchmark::DoNotOptimize(matches);
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(
            doc.FindInProgram(text, true, false, true, QStringLiteral("Main.LD"), false));
    state.counters["hits"] = hits;
    state.counters["find_vs_pass"] = find / pass;
}

void BM_ReplaceAllAgainstFind(benchmark::State& state) {
    if (!EnsureModel()) {
        state.SkipWithError("the model does not load");
        return;
    }
    CLDDoc doc;
    FillLadder(*doc.GetLDData());
    int replaced = 0;
    // Undo puts M7 back, otherwise the next run would have nothing to replace. The measured time
    // therefore covers the replacement and its undo.
    const double replace = benchratio::BestOfThreeCpu([&] {
        replaced = doc.ReplaceAll(QStringLiteral("M7"), QStringLiteral("M8"), false, true);
        doc.Undo();
    });
    // Runs after the last undo, so it searches the same M7 texts that the replacement met.
    const double find = benchratio::BestOfThreeCpu([&] {
        benchmark::DoNotOptimize(
            doc.FindInProgram(QStringLiteral("M7"), true, false, true, QStringLiteral("Main.LD"), false));
    });
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.ReplaceAll(QStringLiteral("M7"), QStringLiteral("M8"), false, true));
        doc.Undo();
    }
    state.counters["replaced"] = replaced;
    state.counters["replace_vs_find"] = replace / find;
}

void BM_PasteAgainstSeparateInserts(benchmark::State& state) {
    if (!EnsureModel()) {
        state.SkipWithError("the model does not load");
        return;
    }
    constexpr int kBlockRows = 250; // a contact and a coil each
    CLDDoc source;
    for (int row = 0; row < kBlockRows; ++row) {
        // InsertElement takes no position, so the cursor has to be moved before each insertion.
        // Row 13 gets X5 in column 0 and Y5 in column 1.
        source.SetCursor(row, 0);
        source.InsertElement(
            Checked(CLDElement::ContactOn, QStringLiteral("LD"), QStringLiteral("X%1").arg(row % 8)), false);
        source.SetCursor(row, 1);
        source.InsertElement(
            Checked(CLDElement::Coil, QStringLiteral("OUT"), QStringLiteral("Y%1").arg(row % 8)), false);
    }
    // Both ends are inclusive: rows 0 to 249 and columns 0 to 1. This one copy, made outside the
    // timed code, feeds every paste below, so nothing may replace the clipboard in between.
    source.CopyToClipboard(0, kBlockRows - 1, 0, 1);
    const double paste = benchratio::BestOfThreeCpu([&] {
        // A new document for each run keeps the pastes from piling up in one ladder. The separate
        // insertions also build their own document, so that cost is on both sides.
        CLDDoc target;
        benchmark::DoNotOptimize(target.Paste(0, 0));
    });
    const double inserts = benchratio::BestOfThreeCpu([&] {
        CLDDoc target;
        for (int row = 0; row < kBlockRows; ++row) {
            target.SetCursor(row, 0);
            target.InsertElement(
                Checked(CLDElement::ContactOn, QStringLiteral("LD"), QStringLiteral("X%1").arg(row % 8)),
                false);
            target.SetCursor(row, 1);
            target.InsertElement(
                Checked(CLDElement::Coil, QStringLiteral("OUT"), QStringLiteral("Y%1").arg(row % 8)), false);
        }
    });
    for (auto _ : state) {
        CLDDoc target;
        benchmark::DoNotOptimize(target.Paste(0, 0));
    }
    // Counted from the source ladder: 250 rows of two elements should show 500, and a smaller
    // number means some insertions did not take.
    state.counters["elements"] = double(source.GetLDData()->GetElemMap().GetCount());
    state.counters["paste_vs_inserts"] = paste / inserts;
}

} // namespace

BENCHMARK(BM_FindInProgramAgainstOnePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceAllAgainstFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteAgainstSeparateInserts)->Unit(benchmark::kMillisecond);

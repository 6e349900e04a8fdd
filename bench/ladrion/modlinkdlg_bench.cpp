// The Modbus link table dialog, each as a ratio in one run: a 5,000-row CSV imported and rebuilt by OK
// against the CSV parse of the file alone, and the grid refilled from a 2,000-entry table against the same
// cell texts filled into a bare QTableWidget.
#include "ideharness.h"
#include "ratiotiming.h"

#include "ladrion/ports/modlinkcsv.h"
#include "ladrion/ports/modlinkdlg.h"

#include "baslet/core/csvdatamanager.h"
#include "fakedobrin.h"

#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace modlink;

CModLinkArray Entries(int count) {
    CModLinkArray table;
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<CMODLINKItem>();
        item->byStation = quint8(1 + i % 200);
        item->wRemoteAddr = quint16(i);
        item->wLocalElem = quint16(i % 7000);
        item->strComment = u"entry %1"_qs.arg(i);
        table.Add(std::move(item));
    }
    return table;
}

// The kind and function texts travel as the language's texts, which the started IDE loads.
bool LoadLanguage(RealLinkHarness& ide) {
    return ide.StartIde() && !FunctionText(3).isEmpty();
}

std::vector<RowTexts> GridTexts(const CModLinkArray& table) {
    std::vector<RowTexts> rows;
    RowTexts title;
    const QStringList titles = Titles(false).split(u'|');
    for (int col = 0; col < kColumns; ++col)
        title[size_t(col)] = titles.value(col);
    rows.push_back(title);
    const CModLinkRules rules(ElementRanges(), false);
    for (int i = 0; i < table.GetSize(); ++i)
        rows.push_back(rules.TextsOf(*table.GetAt(i), i + 1));
    return rows;
}

void BM_ImportAndRebuildAgainstParse(benchmark::State& state) {
    RealLinkHarness ide;
    FakeHardwareDobrin model;
    model.progLimit.MaxPID = 10000;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"Modbus.csv"_qs);
    if (!LoadLanguage(ide) || !WriteCsv(path, GridTexts(Entries(5000)), true)) {
        state.SkipWithError("the language table or the CSV was not there");
        return;
    }
    const double parse = benchratio::BestOfThree([&] {
        QList<tagCsvData> rows;
        benchmark::DoNotOptimize(CCsvDataManager::LoadData(rows, path));
    });
    double imported = 0;
    for (auto _ : state) {
        CMOD_MBCLinkDlg dialog(CModLinkArray(), &model);
        dialog.show();
        for (int pass = 0; pass < 3; ++pass) { // the file chosen and the import's notice, each pass
            ide.Dialogs().ExpectPrompt({true, path, {}, {}});
            ide.Dialogs().ExpectBox(platform::IDOK);
        }
        imported = benchratio::BestOfThree([&] {
            dialog.OnImport();
            dialog.OnOK();
        });
        state.counters["entries"] = dialog.GetTable().GetSize();
    }
    state.counters["import_and_ok_vs_parse"] = imported / parse;
}

void BM_RefillAgainstBareTable(benchmark::State& state) {
    RealLinkHarness ide;
    FakeHardwareDobrin model;
    model.progLimit.MaxPID = 10000;
    if (!LoadLanguage(ide)) {
        state.SkipWithError("the language table did not load");
        return;
    }
    const CModLinkArray table = Entries(2000);
    const std::vector<RowTexts> texts = GridTexts(table);
    const double bare = benchratio::BestOfThree([&] {
        QTableWidget widget(int(texts.size()), kColumns);
        for (size_t row = 0; row < texts.size(); ++row)
            for (int col = 0; col < kColumns; ++col)
                widget.setItem(int(row), col, new QTableWidgetItem(texts[row][size_t(col)]));
    });
    double refill = 0;
    for (auto _ : state) {
        CMOD_MBCLinkDlg dialog(table, &model);
        dialog.show();
        auto* hex = dialog.findChild<QRadioButton*>(QString::number(CMOD_MBCLinkDlg::IDC_HEX));
        auto* decimal = dialog.findChild<QRadioButton*>(QString::number(CMOD_MBCLinkDlg::IDC_DECIMAL));
        bool toDecimal = true;
        // Each radix change sets the titles and refills every row.
        refill = benchratio::BestOfThree([&] {
            (toDecimal ? decimal : hex)->click();
            toDecimal = !toDecimal;
        });
    }
    state.counters["refill_vs_bare_table"] = refill / bare;
}

} // namespace

BENCHMARK(BM_ImportAndRebuildAgainstParse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RefillAgainstBareTable)->Unit(benchmark::kMillisecond)->Iterations(1);

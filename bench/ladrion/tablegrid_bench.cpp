// The table grid: the address-order sort of 20,000 rows against the grid's own text sort of the same rows,
// filling 20,000 x 5 cells against a bare QStandardItemModel, an outline filled row by row against one
// fill, and the sort key's parser cost per text.
#include "ladrion/tables/tableview.h"

#include "baslet/widgets/flexgrid.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <QRandomGenerator>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kRows = 20000;
constexpr int kCols = 5;

using benchapp::Application;

// A table whose column 1 holds element addresses.
class AddressTable : public CTableView {
public:
    // Only column 1 asks for address order; a sort on another column passes false.
    void ApplySort(int col) override { SortGridRows(col == 1); }
};

std::vector<QString> ShuffledAddresses() {
    static const char* const kRegisters[] = {"D", "M", "X", "Y", "R"};
    // The fixed seed repeats the same random sequence on every run, so the results of separate
    // runs can be compared.
    QRandomGenerator random(7);
    std::vector<QString> texts;
    texts.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        // About half the numbers are written in octal, so equal values may differ as text: 100
        // appears as "100" or "144". The largest, 7999, has four decimal or five octal digits, so
        // the lengths vary too.
        texts.push_back(QString::fromLatin1(kRegisters[random.bounded(5)]) +
                        QString::number(random.bounded(8000), random.bounded(2) == 0 ? 10 : 8));
    }
    return texts;
}

void FillColumn(CVSFlexGrid& grid, const std::vector<QString>& texts) {
    // Row 0 is left for the header, hence one row more than there are texts; text i goes to row i
    // + 1.
    grid.SetRows(int(texts.size()) + 1);
    for (size_t i = 0; i < texts.size(); ++i) {
        grid.SetTextMatrix(int(i) + 1, 1, texts[i]);
    }
}

// Processor seconds of the best of three sorts, each of freshly shuffled rows.
template <typename Sort> double BestSort(CVSFlexGrid& grid, const std::vector<QString>& texts, Sort sort) {
    // A start value larger than any real sort time lets the first pass always replace it.
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        // The last pass left the rows in order, and sorting sorted rows could cost a different
        // amount. The refill stands before the clock is read, so it is not counted.
        FillColumn(grid, texts);
        const double start = benchratio::ThreadSeconds();
        sort();
        best = std::min(best, benchratio::ThreadSeconds() - start);
    }
    return best;
}

void BM_AddressSortAgainstTextSort(benchmark::State& state) {
    Application();
    const std::vector<QString> texts = ShuffledAddresses();
    AddressTable table;
    table.OnInitialUpdate();
    CVSFlexGrid& grid = *table.GetGrid();
    // Only the columns are set here, since FillColumn sets the row count before each sort.
    grid.SetCols(kCols);
    double custom = 0;
    double generic = 0;
    for (auto _ : state) {
        // Column 1 is the one for which ApplySort asks for address order.
        custom = BestSort(grid, texts, [&] { table.SortByColumn(1); });
        generic = BestSort(grid, texts, [&] {
            // The generic sort works on the selection: rows 1 to 20,000 of column 1, which leaves
            // out header row 0. The last row exists because FillColumn made kRows + 1 rows.
            grid.Select(1, 1, kRows, 1);
            grid.Sort(CVSFlexGrid::SortGenericAscending);
        });
    }
    // Below 1 means the address sort is faster than the grid's own text sort.
    state.counters["custom_vs_generic"] = custom / generic;
}

void BM_GridFillAgainstItemModel(benchmark::State& state) {
    Application();
    double grid = 0;
    double items = 0;
    for (auto _ : state) {
        // The grid is built and destroyed inside the timed body, as the item model is below, so
        // both sides pay for setup and release as well as for the cells.
        grid = benchratio::BestOfThreeCpu([] {
            CVSFlexGrid view;
            view.SetCols(kCols);
            view.SetRows(kRows);
            for (int row = 0; row < kRows; ++row) {
                for (int col = 0; col < kCols; ++col) {
                    view.SetTextMatrix(row, col, QStringLiteral("D%1").arg(row));
                }
            }
        });
        items = benchratio::BestOfThreeCpu([] {
            QStandardItemModel model(kRows, kCols);
            for (int row = 0; row < kRows; ++row) {
                for (int col = 0; col < kCols; ++col) {
                    // The model takes ownership of the item and frees it when it goes out of
                    // scope, still within the timed body.
                    model.setItem(row, col, new QStandardItem(QStringLiteral("D%1").arg(row)));
                }
            }
        });
    }
    state.counters["grid_vs_items"] = grid / items;
}

// An outline table of 65,535 rows appended one at a time, each row a node with its level, against the same
// rows made in one step: the rows are shown anew once, not once per row.
void BM_OutlineAppendsAgainstOneFill(benchmark::State& state) {
    Application();
    constexpr int kOutlineRows = 65535;
    const auto fill = [](bool oneByOne) {
        CVSFlexGrid grid;
        grid.SetCols(kCols);
        grid.SetFixedRows(1);
        if (!oneByOne) {
            // The single fill gets its full size before the loop; the other way starts without it
            // and grows inside the loop.
            grid.SetRows(kOutlineRows);
        }
        for (int row = 1; row < kOutlineRows; ++row) {
            if (oneByOne) {
                // Row 1 makes the grid 2 rows high and row 65,534 makes it 65,535, so both ways
                // end at the same size with row 0 as the fixed row.
                grid.SetRows(row + 1);
            }
            // Levels run 1, 2, 0, 1, 2, 0 and so on from row 1.
            grid.SetRowOutlineLevel(row, row % 3);
            grid.SetIsSubtotal(row, true);
            // A multiple of 9 is also a multiple of 3, so every collapsed row (9, 18, 27 and so
            // on) is at level 0.
            grid.SetIsCollapsed(row,
                                row % 9 == 0 ? CVSFlexGrid::OutlineCollapsed : CVSFlexGrid::OutlineExpanded);
        }
        // Asking whether the last row is hidden inside the timed body means that visibility work
        // put off until a query is counted too.
        benchmark::DoNotOptimize(grid.RowHidden(kOutlineRows - 1));
    };
    double appends = 0;
    double once = 0;
    for (auto _ : state) {
        appends = benchratio::BestOfThreeCpu([&] { fill(true); });
        once = benchratio::BestOfThreeCpu([&] { fill(false); });
    }
    state.counters["appends_vs_fill"] = appends / once;
}

void BM_SortKeyAgainstCompare(benchmark::State& state) {
    const std::vector<QString> texts = ShuffledAddresses();
    constexpr int kCalls = 1000000;
    double keys = 0;
    double compares = 0;
    for (auto _ : state) {
        keys = benchratio::BestOfThreeCpu([&] {
            for (int i = 0; i < kCalls; ++i) {
                // A million calls over 20,000 texts parse each text 50 times. DoNotOptimize keeps
                // the unused key from being optimised away.
                benchmark::DoNotOptimize(CTableView::MakeSortKey(texts[size_t(i) % texts.size()]));
            }
        });
        compares = benchratio::BestOfThreeCpu([&] {
            for (int i = 0; i < kCalls; ++i) {
                // Each text is compared with its neighbour, and the modulo pairs the last one,
                // 19,999, with text 0. One call here stands against one key above, so the ratio is
                // the price of a key in plain comparisons.
                benchmark::DoNotOptimize(
                    texts[size_t(i) % texts.size()].compare(texts[size_t(i + 1) % texts.size()]));
            }
        });
    }
    state.counters["key_vs_compare"] = keys / compares;
}

} // namespace

BENCHMARK(BM_AddressSortAgainstTextSort)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridFillAgainstItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OutlineAppendsAgainstOneFill)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SortKeyAgainstCompare)->Unit(benchmark::kMillisecond)->Iterations(1);

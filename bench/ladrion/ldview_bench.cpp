// The ladder view: a full-viewport paint of a 20,000-row ladder scrolled to its middle against the same
// viewport of a 50-row ladder, and the print pagination of 5,000 rows against 50 rows, per page.
#include "ladrion/ladder/lddoc.h"
#include "ladrion/ladder/ldprintlayout.h"
#include "ladrion/ladder/ldview.h"

#include "baslet/ladder/ldgridmetrics.h"
#include "benchapplication.h"
#include "ratiotiming.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr tagLDGridMetrics kGrid{100, 50, 12, 10, 10, 16, 6};

bool EnsureApp() {
    benchapp::Application();
    return true;
}

// A ladder of rows rows, each a contact, a line and a coil, in a view of 1000 x 700 pixels.
struct Ladder {
    // Members are initialised in the order they are declared, so this one must stay above the
    // view, a widget that needs the application to exist.
    bool app = EnsureApp();
    CLDDoc doc;
    CLDView* view = new CLDView;

    explicit Ladder(int rows) {
        ApplyLDGridMetrics(kGrid);
        CLDData& data = *doc.GetLDData();
        data.IncreaseMaxElemRow(static_cast<uint32_t>(rows));
        for (int row = 0; row < rows; ++row) {
            // Row 13 becomes M13, a line and Y5 in columns 0, 1 and 2.
            const struct {
                CLDElement::EnumElemType kind;
                int col;
                QString text;
            } cells[] = {{CLDElement::ContactOn, 0, QStringLiteral("M%1").arg(row)},
                         {CLDElement::HLine, 1, {}},
                         {CLDElement::Coil, 2, QStringLiteral("Y%1").arg(row % 8)}};
            for (const auto& c : cells) {
                CLDElementPtr elem = CLDData::CreateCorrespondElem(c.kind);
                elem->m_strText = c.text;
                data.PlaceElem(elem, row, c.col);
            }
        }
        // The cells went straight into the data, past the document, so its folding is marked stale
        // before a view is attached.
        doc.SetFoldStale();
        doc.AddView(view);
        view->resize(1000, 700);
        view->OnInitialUpdate();
        // Centres the 700-pixel viewport, and needs the size set up by the calls above: a total
        // height of 2500 gives 900, showing 900 to 1600 around the middle at 1250.
        view->ScrollToPosition(QPoint(0, (view->GetTotalSize().height() - 700) / 2));
        view->grab(); // shapes built once, as on screen
    }
    // The document holds the view's pointer but this struct owns the view. The body runs before
    // the members are destroyed, so the view goes while its document still exists.
    ~Ladder() { delete view; }
};

// Rows of the document for the pagination, at scale 1.
class DocSource : public ILDPrintSource {
public:
    // Keeps only a reference, so the ladder must outlive the source.
    explicit DocSource(CLDDoc& doc) : m_doc(doc) {}
    int LastRow() const override { return m_doc.GetMaxElemRow(); }
    int RowHeight(int row) const override { return m_doc.GetRowHeight(row); }
    // The rows built here have no vertical connections, so a page may break after any of them.
    bool LinksDown(int) const override { return false; }
    int BandWidth(int, int) const override { return 400; }

private:
    CLDDoc& m_doc;
};

// Both views have the same size, so a ratio near 1 means that the rows outside the viewport add
// almost nothing to a paint.
void BM_PaintMiddleOfLargeAgainstSmall(benchmark::State& state) {
    Ladder large(20000);
    Ladder small(50);
    const double smallSeconds = benchratio::BestOfThree([&] {
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(small.view->grab());
    });
    const double largeSeconds = benchratio::BestOfThree([&] {
        for (int i = 0; i < 20; ++i)
            benchmark::DoNotOptimize(large.view->grab());
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(large.view->grab());
    state.counters["large_vs_small"] = largeSeconds / smallSeconds;
}

void BM_PaginationPerPageLargeAgainstSmall(benchmark::State& state) {
    Ladder large(5000);
    Ladder small(50);
    const DocSource largeSource(large.doc);
    const DocSource smallSource(small.doc);
    LDPrintMetrics sizes;
    sizes.pageWidth = 1000;
    sizes.pageHeight = 1000;
    sizes.lineHeight = 20;
    sizes.cellHeight = 50;
    // Set inside the timed lambdas and used as divisors at the end, so both timings must have run
    // before the counter is computed.
    int smallPages = 0;
    int largePages = 0;
    const double smallSeconds = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i)
            smallPages = PaginateLadder(smallSource, sizes).pageCount;
    });
    const double largeSeconds = benchratio::BestOfThreeCpu([&] {
        for (int i = 0; i < 100; ++i)
            largePages = PaginateLadder(largeSource, sizes).pageCount;
    });
    for (auto _ : state)
        benchmark::DoNotOptimize(PaginateLadder(largeSource, sizes));
    // Both times cover 100 paginations, so that factor cancels. With 100 times the pages, a time
    // 100 times as long gives 1, while one 10,000 times as long gives 100.
    state.counters["per_page_large_vs_small"] = (largeSeconds / largePages) / (smallSeconds / smallPages);
}

} // namespace

BENCHMARK(BM_PaintMiddleOfLargeAgainstSmall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaginationPerPageLargeAgainstSmall)->Unit(benchmark::kMicrosecond);

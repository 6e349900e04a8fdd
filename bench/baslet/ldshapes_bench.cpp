// Ladder element shapes for 5,000 elements: building every shape list against drawing from the cached
// lists onto the same image, and a draw that rebuilds every list against the cached draw in one run
// ("rebuild_vs_cached"). A ratio well above 1 shows that an unchanged element is not rebuilt.

#include "applicationobject.h"
#include "baslet/core/cisbitmap.h"
#include "baslet/core/gdiitems.h"
#include "baslet/ladder/lddata.h"
#include "ratiotiming.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Builds one grid of ladder elements with the drawing resources and metrics they use, then times
// three kinds of pass over them: creating the shape lists directly, drawing with the marks left
// alone, and drawing with every mark set. All three share a single Diagram, and the static fields
// of CLDElement point into it. Draw decides through m_dwMark whether a pass asks for a rebuild.
constexpr int kElements = 5000;
constexpr int kCols = 10;
constexpr int kRowsPerImage = 50;

// The pool is declared first and so destroyed last, after the elements that draw with it.
struct Diagram {
    CGDIItems pool;
    CLDData data;
    std::vector<CLDElementPtr> elements;
    QImage image;

    // Qt needs the application object before fonts are used, so it comes ahead of the SetFont
    // calls.
    Diagram() {
        benchapp::TheApplication<QGuiApplication>();
        for (int key : {1, 24, 26, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46})
            pool.SetPen(key, QPen(QColor(key, 0, 0)));
        for (int key : {22, 25, 27, 30, 31, 32, 33, 34, 35, 36})
            pool.SetBrush(key, QColor(0, key, 0));
        pool.SetFont(2, QFont());
        pool.SetFont(23, QFont());
        for (int key : {18, 19, 20, 21, 28, 29})
            pool.SetObject(key, std::make_unique<CCISBitmap>());
        // These are static members shared by all elements, so they are set before the first
        // element is created.
        CLDElement::m_pLDGDIItems = &pool;
        CLDElement::m_nGridWidth = 90;
        CLDElement::m_nGridHeight = 48;
        CLDElement::m_nGridText = 17;
        CLDElement::m_nGridGraph = 12;
        CLDElement::m_nGridBlank = 14;
        CLDElement::m_nGridChar = 6;
        CLDElement::m_nGridComment = 20;
        CLDElement::m_nLeftMargin = 30;
        for (int i = 0; i < kElements; ++i) {
            const int row = i / kCols;
            const int col = i % kCols;
            // The last column wins over the other tests: i = 9 is a Coil although it divides by 3,
            // while i = 12 (row 1, column 2) is an Inst with the text "MOV D12 D13".
            const auto kind =
                col == kCols - 1 ? CLDElement::Coil : (i % 3 == 0 ? CLDElement::Inst : CLDElement::ContactOn);
            CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
            elem->m_strText = kind == CLDElement::Inst ? QStringLiteral("MOV D%1 D%2").arg(i).arg(i + 1)
                                                       : QStringLiteral("M%1").arg(i);
            data.PlaceElem(elem, row, col);
            // The factor 48 must match m_nGridHeight, and the image height and the origin in Draw
            // use it too.
            elem->m_nTop = row * 48;
            elements.push_back(elem);
        }
        image = QImage(kCols * 90 + 60, kRowsPerImage * 48, QImage::Format_RGB32);
        image.fill(Qt::white);
    }
    // The static pointer would otherwise dangle once the pool is gone.
    ~Diagram() { CLDElement::m_pLDGDIItems = nullptr; }

    void Draw(bool rebuild) {
        QPainter painter(&image);
        for (const CLDElementPtr& elem : elements) {
            // A non-zero mark asks the element to rebuild its shapes during Draw.
            if (rebuild)
                elem->m_dwMark = 1;
            // Every block of rows is scrolled onto the same image.
            const int origin = (elem->m_nRow / kRowsPerImage) * kRowsPerImage * 48;
            // Row 499 has its top at 23952 and origin 9 * 50 * 48 = 21600, which leaves 2352,
            // inside the image height of 2400.
            elem->Draw(&painter, VIEW_EDIT, nullptr, nullptr, 0, origin);
        }
    }
};

// Built on the first call, which each benchmark makes before its timed loop.
Diagram& TheDiagram() {
    static Diagram diagram;
    return diagram;
}

void BM_CreateShapeList(benchmark::State& state) {
    Diagram& d = TheDiagram();
    for (auto _ : state) {
        for (const CLDElementPtr& elem : d.elements)
            elem->CreateShapeList(nullptr, nullptr, VIEW_EDIT);
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_CreateShapeList)->Unit(benchmark::kMillisecond);

void BM_DrawCached(benchmark::State& state) {
    Diagram& d = TheDiagram();
    // An untimed pass first, so that lists not yet built do not count as cached drawing.
    d.Draw(false);
    for (auto _ : state)
        d.Draw(false);
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_DrawCached)->Unit(benchmark::kMillisecond);

void BM_DrawRebuildingAgainstCached(benchmark::State& state) {
    Diagram& d = TheDiagram();
    // Timed before any pass of this benchmark sets the marks; the rebuilding time is then divided
    // by it.
    const double cached = benchratio::BestOfThree([&d] { d.Draw(false); });
    const double rebuilding = benchratio::SecondsPerIteration(state, [&d] { d.Draw(true); });
    state.counters["rebuild_vs_cached"] = rebuilding / cached;
}
BENCHMARK(BM_DrawRebuildingAgainstCached)->Unit(benchmark::kMillisecond);

} // namespace

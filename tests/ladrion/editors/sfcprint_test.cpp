// Printing a chart: the header with the unit's local variables, the pagination of header text and chart
// tiles (only tiles with elements print), the footer on every page, and a whole job on a PDF printer.
#include "sfctestsupport.h"

#include "ladrion/editors/sfcprint.h"

#include "baslet/core/lvtlist.h"
#include "platform/formatter.h"

#include <QFile>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextItem>

namespace {

using namespace sfctest;

// A paint device that keeps the texts drawn on it.
class TextRecorder : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    QStringList Texts() const { return m_engine.texts; }

protected:
    // Describes a page of 850 by 1100 units at 100 dpi, the same size as the page rectangle that
    // the page number test passes to PrintSFCPage.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return 850;
        case PdmHeight:
            return 1100;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 100;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt reads this metric as the pixel ratio times a fixed factor, so a ratio of 1 has to
            // be returned scaled.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 1;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        // QPainter starts only if the engine's begin returns true; with false nothing would be
        // drawn and no text recorded.
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Keeps one entry per text item. The tests look for whole lines, so they count on a line
        // arriving as a single item.
        void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        Type type() const override { return User; }
        QStringList texts;
    };
    // paintEngine is const in QPaintDevice but has to give out a pointer that can be changed,
    // hence mutable.
    mutable Engine m_engine;
};

const QSize kCell(100, 25);

// Without the IDE: the elements draw nothing and know no global variables, cells are 100 x 25.
class SFCPrintLayoutTest : public ::testing::Test {
protected:
    // These are static settings shared by all elements, so they are set again before each test.
    // Width and height have to agree with kCell, which the pagination is given separately.
    void SetUp() override {
        CSFCElemBase::SetGDIItems(nullptr);
        CSFCElemBase::SetGVTList(nullptr);
        CSFCElemBase::SetWidth(100);
        CSFCElemBase::SetHeight(25);
    }
};

TEST_F(SFCPrintLayoutTest, HeaderPagesComeFirstAndOnlyTilesWithElementsPrint) {
    CSFCElemMap chart;
    chart.SetAt(0, MakeElem(CSFCElemBase::SFC_STEP, 0, 0, u"S20"_qs));
    const QRect page(0, 0, 1000, 510); // 50 lines of 10 per page
    const QSize extent(10 * 100 + 10, 32 * 25 + 10);

    // 120 lines fill two pages of 50 and leave 20 for page 3. Those take 20 * 10 = 200, already 8
    // rows of 25, and the expected 225 is one row more. The first chart tile shares page 3 below
    // them, so its height of 450 shrinks by 225.
    const SFCPrintLayout longHeader = PaginateSFC(120, 10, page, kCell, extent, chart);
    EXPECT_EQ(longHeader.linesPerPage, 50);
    EXPECT_EQ(longHeader.headerHeight, 225) << "20 lines, raised to whole rows";
    ASSERT_EQ(longHeader.tiles.size(), 1u);
    EXPECT_EQ(longHeader.tiles.begin()->first, 3) << "pages 1 and 2 hold only text";
    EXPECT_EQ(longHeader.tiles.begin()->second.rect, QRect(5, 5, 1000, 450 - 225));
    EXPECT_EQ(longHeader.lastPage, 3);

    // 100 lines fill exactly two pages and leave no rest, so the header height is just the one
    // empty row and the chart starts on page 3.
    const SFCPrintLayout evenHeader = PaginateSFC(100, 10, page, kCell, extent, chart);
    EXPECT_EQ(evenHeader.headerHeight, 25) << "one empty row even when the header ends on a full page";
    EXPECT_EQ(evenHeader.tiles.begin()->first, 3);

    // With no tile to print, only header text counts: 120 lines need three pages and 100 need two.
    // The empty row above the chart does not open a page of its own.
    CSFCElemMap empty;
    EXPECT_EQ(PaginateSFC(120, 10, page, kCell, extent, empty).lastPage, 3)
        << "without elements the pages the header fills, its last lines too";
    EXPECT_EQ(PaginateSFC(100, 10, page, kCell, extent, empty).lastPage, 2);
}

TEST_F(SFCPrintLayoutTest, TilesWithoutElementsGetNoPage) {
    CSFCElemMap chart;
    // The page is 1000 wide, which is ten columns of 100, so column 15 falls into the second
    // strip, index 1. The strip with columns 0 to 9 is empty and is left out although it comes
    // first.
    chart.SetAt(15, MakeElem(CSFCElemBase::SFC_TRAN, 0, 15));
    const SFCPrintLayout layout =
        PaginateSFC(4, 10, QRect(0, 0, 1000, 510), kCell, QSize(20 * 100 + 10, 32 * 25 + 10), chart);
    ASSERT_EQ(layout.tiles.size(), 1u) << "the left tile holds nothing";
    EXPECT_EQ(layout.tiles.begin()->second.colStrip, 1);
    EXPECT_EQ(layout.tiles.begin()->second.rowStrip, 0);
}

TEST_F(SFCPrintLayoutTest, EveryPageCarriesItsNumber) {
    CSFCElemMap chart;
    chart.SetAt(0, MakeElem(CSFCElemBase::SFC_TRAN, 0, 0));
    QStringList header;
    // 70 lines of 20 need 1400 units and the page has 1100, so the header runs on to page 2, where
    // the tile with the only element follows it.
    for (int i = 0; i < 70; ++i)
        header << u"line %1"_qs.arg(i);
    const QRect page(0, 0, 850, 1100);
    const SFCPrintLayout layout =
        PaginateSFC(int(header.size()), 20, ReserveSFCFooter(page, 20), kCell, QSize(1010, 810), chart);
    ASSERT_EQ(layout.lastPage, 2);
    const QString footer = g_language.GetString(u"210252"_qs, 1);
    for (int number = 1; number <= layout.lastPage; ++number) {
        TextRecorder device;
        QPainter painter(&device);
        PrintSFCPage(painter, layout, header, chart, page, number);
        painter.end();
        EXPECT_TRUE(device.Texts().contains(platform::FormatText(footer, number))) << number;
        EXPECT_EQ(device.Texts().contains(u"line 0"_qs), number == 1);
    }
}

using SFCPrintTest = SFCViewFixture;

TEST_F(SFCPrintTest, HeaderNamesTheUnitAndFramesItsLocalVariables) {
    const QStringList header = BuildSFCPrintHeader(*doc);
    ASSERT_GE(header.size(), 10);
    EXPECT_EQ(header[0],
              platform::FormatText(g_language.GetString(u"210249"_qs, 1), theApp.GetProjectFileName()));
    EXPECT_EQ(header[4], g_language.GetString(u"210314"_qs, 1));
    QStringList locals;
    doc->GetLVTList()->GetPrintStrArray(locals);
    ASSERT_FALSE(locals.isEmpty());
    // The rule is as long as the first variable line, one dash per character.
    const QString rule(locals.first().size(), u'-');
    EXPECT_EQ(header[6], rule);
    EXPECT_EQ(header[7], locals.first());
    EXPECT_EQ(header[header.size() - 2], rule);
    EXPECT_EQ(header.last(), QString());
}

// A chart without elements whose local variables run past the last full page prints them all.
TEST_F(SFCPrintTest, AChartWithoutElementsPrintsEveryHeaderLine) {
    // Writes the unit again with an untouched chart, so only header text is left to print.
    Reopen([](CSFCData&) {});
    ASSERT_EQ(doc->GetSFCMap()->GetCount(), 0);
    QTemporaryDir folder;
    const auto print = [this, &folder](const QString& name) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath(name));
        const int pages = view->PrintTo(&printer);
        QFile pdf(printer.outputFileName());
        EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
        const QString content = QString::fromLatin1(pdf.readAll());
        // Counts the page objects in the PDF itself. The pattern leaves out /Pages, the node that
        // groups them, and reading the bytes as Latin-1 keeps one character per byte.
        EXPECT_EQ(content.count(QRegularExpression(u"/Type\\s*/Page(?!s)"_qs)), pages) << "pages in the file";
        return pages;
    };
    // This first print is there to obtain a layout: the lines per page depend on the printer and
    // are known only afterwards.
    print(u"short.pdf"_qs);
    ASSERT_NE(view->GetPrintLayout(), nullptr);
    const int perPage = view->GetPrintLayout()->linesPerPage;
    // Half a page of header past the first full one.
    CLVTList* locals = doc->GetLVTList();
    // Rebuilds the header after each added variable until it is one and a half pages long; with 60
    // lines per page it would stop at 90.
    for (int i = 0; BuildSFCPrintHeader(*doc).size() < perPage + perPage / 2; ++i)
        locals->Add(std::make_unique<CLVTItem>(u"Local%1"_qs.arg(i), PARAM_IO_IN, 2, QString()));
    const int lines = int(BuildSFCPrintHeader(*doc).size());
    // A header that ended exactly on a page would not show whether the last, partly filled page is
    // printed.
    ASSERT_NE(lines % perPage, 0);
    // Rounds up: 90 lines at 60 per page give (90 + 59) / 60 = 2 pages, and the chart without
    // elements adds none.
    EXPECT_EQ(print(u"long.pdf"_qs), (lines + perPage - 1) / perPage);
}

TEST_F(SFCPrintTest, PrintsToAPdfPrinter) {
    // Ctrl+2 on the first cell draws an initial step, so this job has a chart tile as well as
    // header text.
    Click(0, 0);
    Key(Qt::Key_2, Qt::ControlModifier);
    QTemporaryDir folder;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(u"chart.pdf"_qs));
    const int pages = view->PrintTo(&printer);
    ASSERT_NE(view->GetPrintLayout(), nullptr);
    EXPECT_EQ(pages, view->GetPrintLayout()->lastPage);
    EXPECT_GE(pages, 1);
    EXPECT_GT(QFileInfo(printer.outputFileName()).size(), 0);
}

} // namespace

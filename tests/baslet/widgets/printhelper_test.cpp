/*
 * Checks that g_SimulatePrintDC returns 0 without a print info, and that with one it hands the
 * printer to the callback once and sets the draw rectangle to the size of the printable area,
 * placed at the origin.
 */
#include "baslet/widgets/printhelper.h"

#include "widgettest.h"

#include <gtest/gtest.h>

#include <QPrinter>

TEST(PrintHelperTest, PreparesTheGivenPrinterAndSetsTheFullPrintableArea) {
    widgettest::EnsureApp();
    EXPECT_EQ(g_SimulatePrintDC(nullptr, {}), 0);

    CPrintInfo info;
    info.m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    info.m_pPrinter->setOutputFormat(QPrinter::PdfFormat);
    info.m_pPrinter->setPageSize(QPageSize(QPageSize::A4));
    int prepared = 0;
    ASSERT_EQ(g_SimulatePrintDC(&info,
                                [&](QPrinter* printer, CPrintInfo* pInfo) {
                                    EXPECT_EQ(printer, info.m_pPrinter.get());
                                    EXPECT_EQ(pInfo, &info);
                                    ++prepared;
                                }),
              1);
    EXPECT_EQ(prepared, 1);
    const QRect page = info.m_pPrinter->pageLayout().paintRectPixels(info.m_pPrinter->resolution());
    EXPECT_EQ(info.m_rectDraw, QRect(QPoint(0, 0), page.size()));
    // A4 is about 8.27 inches wide, so passing 4000 pixels takes more than 480 dots per inch.
    EXPECT_GT(info.m_rectDraw.width(), 4000); // A4 at high resolution
}

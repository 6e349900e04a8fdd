// The plain-text printout of a table on a PDF printer: page count, header lines, rows and footers.
#include "tabletestview.h"

#include "dialogrecorder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class TablePrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_language.SetString("Font", "");
        // The printout takes its header and footer texts from these keys, so they have to be set
        // before the layout is built. The tests below compare against these exact words.
        g_language.SetString("210249", "Project: %s");
        g_language.SetString("210250", "Program unit: %s");
        g_language.SetString("210252", "Page %d");
        ASSERT_TRUE(dir.isValid());
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("table.pdf"));
    }
    void OpenRows(int count) {
        std::vector<QStringList> rows;
        for (int i = 0; i < count; ++i) {
            rows.push_back({QStringLiteral("D%1").arg(i), QStringLiteral("v%1").arg(i), QString()});
        }
        view.Open(rows);
    }
    // Counts page objects in the raw PDF bytes. The pattern needs a character other than "s" after
    // "/Page", so the "/Type /Pages" node of the page tree is not counted as a page.
    int PdfPages() {
        QFile file(printer.outputFileName());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return int(QString::fromLatin1(file.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }

    DialogRecorder dialogs;
    // Members are destroyed in reverse order, so the view and the printer are gone before the
    // directory holding the PDF is removed.
    QTemporaryDir dir;
    QPrinter printer{QPrinter::HighResolution};
    TestTableView view;
};

TEST_F(TablePrintTest, AShortTableIsOnePageWithHeaderRowsAndFooter) {
    OpenRows(3);
    ASSERT_TRUE(view.PrintTo(&printer));
    EXPECT_EQ(view.GetPageCount(), 1);
    EXPECT_EQ(PdfPages(), 1);
    const QStringList lines = view.GetPageLines(1);
    // Three project lines, the column headers, three rows and a closing blank line make 8.
    ASSERT_EQ(lines.size(), 3 + 1 + 3 + 1);
    EXPECT_TRUE(lines[0].startsWith("Project: "));
    EXPECT_EQ(lines[1], "Program unit: ");
    EXPECT_EQ(lines[2], " ");
    EXPECT_TRUE(lines[3].startsWith("No."));
    EXPECT_TRUE(lines[4].startsWith(" 1 "));
    EXPECT_EQ(lines.last(), " ");
    EXPECT_EQ(view.GetPageFooter(1), "Page 1");
}

TEST_F(TablePrintTest, LongTablesFollowThePageFormula) {
    OpenRows(200);
    ASSERT_TRUE(view.PrintTo(&printer));
    const int line = view.GetLineHeight(&printer);
    const int band = printer.height() - 400 - line;
    // Integer division drops a partly fitting line. With a band of 6000 and a line of 100, a
    // following page holds 55 rows, and the first page, which gives three more lines to the
    // project header, holds 52.
    const int following = band / line - 5;
    const int first = (band - 3 * line) / line - 5;
    // Rounds the remaining rows up to whole pages: with 52 and 55 rows per page, 148 rows remain,
    // (148 + 54) / 55 is 3, and the table takes 4 pages.
    const int expected = 1 + (200 - first + following - 1) / following;
    EXPECT_EQ(view.GetFirstPageRows(), first);
    EXPECT_EQ(view.GetPageRows(), following);
    EXPECT_EQ(view.GetPageCount(), expected);
    EXPECT_EQ(PdfPages(), expected);
    // Page 2 starts after the first page's rows, with the column headers again and no project lines.
    const QStringList second = view.GetPageLines(2);
    EXPECT_TRUE(second[0].startsWith("No."));
    EXPECT_TRUE(second[1].startsWith(QStringLiteral(" %1 ").arg(first + 1)));
    // The last page ends at the last row.
    const QStringList last = view.GetPageLines(expected);
    // The very last line is the closing blank one, so the last row is one before it.
    EXPECT_TRUE(last[last.size() - 2].startsWith(" 200 "));
}

TEST_F(TablePrintTest, ALongTextIsPrintedWholeAndShiftsTheLine) {
    OpenRows(1);
    view.GetGrid()->SetColWidth(0, 0);
    view.GetGrid()->SetColWidth(1, 400); // five characters
    view.GetGrid()->SetColWidth(2, 800);
    view.GetGrid()->SetTextMatrix(1, 1, "D1234567");
    // Builds the pages without printing them. The widths and the text must be set before, since
    // the lines are composed from them.
    view.PreparePrintLayout(&printer);
    const QStringList lines = view.GetPageLines(1);
    // The address has 8 characters in a column of 5 and is not cut, so the name starts three
    // places later. The name itself is padded to its 10 characters.
    EXPECT_TRUE(lines[4].startsWith(" 1 D1234567v0        ")) << lines[4].toStdString();
    EXPECT_TRUE(lines[3].startsWith("No.AddressName      ")) << lines[3].toStdString();
}

} // namespace

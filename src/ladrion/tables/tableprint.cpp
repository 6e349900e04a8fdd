// CTableView: the plain-text printout of the grid, a header on the first page and a numbered footer.
#include "ladrion/tables/tableview.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/projectrecords.h"
#include "baslet/widgets/flexgrid.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"
#include "platform/formatter.h"
#include "platform/widgets/waitcursor.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>

namespace {
// Printer dots kept free above and below the text.
constexpr int kPageMargin = 200;
// Twips of grid width per printed character.
constexpr int kTwipsPerChar = 80;
} // namespace

// Measuring and drawing both take their font from here, so the line height worked out for the
// layout fits the text that PrintTo draws.
QFont CTableView::GetPrintFont() const {
    if (CMainFrame* frame = theApp.GetMainFrame()) {
        if (const QFont* font = frame->GetGDIItems().GetFont(CGDIItems::kFontEditor)) {
            return *font;
        }
    }
    return m_gridFont;
}

// The font is measured on the printer, in its own dots. The minimum of 1 keeps the divisions in
// PreparePrintLayout away from zero.
int CTableView::GetLineHeight(QPrinter* printer) const {
    return qMax(1, QFontMetrics(GetPrintFont(), printer).height());
}

void CTableView::PreparePrintLayout(QPrinter* printer) {
    CWaitCursor wait;
    m_dDotsPerHundredth = printer->logicalDpiY() / 100.0;
    m_nLineHeight = GetLineHeight(printer);
    // The margin is taken off twice, above and below. A printer height of 6600 dots and a line
    // height of 100 leave 6600 - 400 - 100 = 6100 dots.
    const int band = (printer->height() - kPageMargin) - kPageMargin - m_nLineHeight; // less the footer line
    // Continuing the example, 6100 / 100 - 5 gives 56 data rows. At least one row is kept on very
    // low pages, since the page count divides by this value.
    m_nPageRows = qMax(1, band / m_nLineHeight - 5);
    // The first page loses three more lines to AddPrintHeader: (6100 - 300) / 100 - 5 gives 53
    // rows. A line added to that header has to be counted here too.
    m_nFirstPageRows = qMax(1, (band - 3 * m_nLineHeight) / m_nLineHeight - 5);
    const int dataRows = qMax(0, m_pGrid->Rows() - 1);
    // The rows beyond the first page are divided rounding up. With 200 data rows that is 1 + (200
    // - 53 + 55) / 56 = 4 pages; a grid without data rows still gets one.
    m_nPageCount =
        dataRows <= m_nFirstPageRows ? 1 : 1 + (dataRows - m_nFirstPageRows + m_nPageRows - 1) / m_nPageRows;
}

void CTableView::AddPrintHeader(QStringList& lines) {
    lines.append(
        platform::FormatText(g_language.GetString(QStringLiteral("210249")), theApp.GetProjectFileName()));
    tagFileProp prop;
    // When the file's properties cannot be had, the line is printed with an empty name, so the
    // header keeps its three lines.
    const QString unit = theApp.GetFileProp(std::uint32_t(GetFileID()), prop) ? prop.strName : QString();
    lines.append(platform::FormatText(g_language.GetString(QStringLiteral("210250")), unit));
    lines.append(QStringLiteral(" "));
}

void CTableView::AddPrintRows(QStringList& lines, int firstRow, int lastRow) {
    for (int row = firstRow; row <= lastRow; ++row) {
        QString line;
        for (int col = 0; col < m_pGrid->Cols(); ++col) {
            // The column width sets the number of characters: 800 twips give 800 / 80 = 10, filled
            // up with blanks.
            if (IsDataColumn(col)) {
                // A longer text is printed whole and shifts the rest of the line.
                line += m_pGrid->TextMatrix(row, col).leftJustified(m_pGrid->ColWidth(col) / kTwipsPerChar);
            }
        }
        lines.append(line);
    }
}

// Relies on the row counts left by PreparePrintLayout, which has to run first.
QStringList CTableView::GetPageLines(int page) {
    QStringList lines;
    const int lastRow = m_pGrid->Rows() - 1;
    int first = 1;
    int last = qMin(m_nFirstPageRows, lastRow);
    if (page == 1) {
        AddPrintHeader(lines);
    } else {
        // With 53 rows on the first page and 56 on the others, page 2 starts at row 54 and page 4
        // at 2 * 56 + 54 = 166. The last page is cut off at the grid's last row.
        first = (page - 2) * m_nPageRows + m_nFirstPageRows + 1;
        last = qMin(first + m_nPageRows - 1, lastRow);
    }
    // The grid's header row is repeated on every page, above its data rows.
    AddPrintRows(lines, 0, 0);
    AddPrintRows(lines, first, last);
    lines.append(QStringLiteral(" "));
    return lines;
}

QString CTableView::GetPageFooter(int page) const {
    return platform::FormatText(g_language.GetString(QStringLiteral("210252")), page);
}

bool CTableView::PrintTo(QPrinter* printer) {
    if (printer == nullptr || !printer->isValid()) {
        return false;
    }
    // The layout is worked out anew for each job, because it depends on the dots of the printer
    // passed in.
    PreparePrintLayout(printer);
    QPainter painter;
    if (!painter.begin(printer)) {
        return false;
    }
    painter.setFont(GetPrintFont());
    for (int page = 1; page <= m_nPageCount; ++page) {
        // The page break comes before each page but the first, so no blank page follows the last
        // one.
        if (page > 1) {
            printer->newPage();
        }
        QRect area(0, kPageMargin, printer->width(), printer->height() - 2 * kPageMargin);
        // QRect's bottom is the last dot inside, hence the + 1. For an area of dots 200 to 6399
        // and a line of 100, the footer covers 6300 to 6399.
        const QRect footer(area.left(), area.bottom() - m_nLineHeight + 1, area.width(), m_nLineHeight);
        painter.drawText(footer, Qt::AlignHCenter | Qt::TextSingleLine, GetPageFooter(page));
        area.setBottom(footer.top() - 1);
        int top = area.top();
        for (const QString& line : GetPageLines(page)) {
            painter.drawText(QRect(area.left(), top, area.width(), m_nLineHeight),
                             Qt::AlignLeft | Qt::TextSingleLine, line);
            top += m_nLineHeight;
        }
    }
    painter.end();
    return true;
}

void CTableView::Print() {
    // Without a printer there is nothing to prepare the job on.
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // The dialog works on this same printer object, so PrintTo lays the pages out for the settings
    // chosen there.
    if (dialog.exec() == QDialog::Accepted) {
        PrintTo(&printer);
    }
}

void CTableView::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The preview asks for its pages through this signal and may do so repeatedly, for instance
    // after a change of paper or orientation; each time PrintTo lays out and draws everything
    // again.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(target); });
    preview.exec();
}

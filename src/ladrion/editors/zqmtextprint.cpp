// Printing of the text views: header pages with the derived view's header lines, then the component's
// text page by page, each page with a rule at the top and its number at the foot.

#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/editors/zqmtextview.h"

#include "baslet/core/csvdatamanager.h"
#include "platform/formatter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>

void CZQMTextView::PaginateHeaderLines(QPainter& painter, const QRect& page) {
    m_nHeaderLineHeight = std::max(1, painter.fontMetrics().boundingRect(u"中文"_qs).height());
    m_nLinesPerPage = std::max(1, page.height() / m_nHeaderLineHeight);
    const int lines = int(m_headerLines.size());
    m_nHeaderPages = std::max(1, (lines + m_nLinesPerPage - 1) / m_nLinesPerPage);
    const int firstOfLast = (m_nHeaderPages - 1) * m_nLinesPerPage;
    m_nTextTop = (lines - firstOfLast) * m_nHeaderLineHeight + page.top();
}

int CZQMTextView::PrintPage(QPainter& painter, const QRect& page, int pageNumber, int start, bool drawing) {
    if (drawing) {
        painter.drawLine(page.left(), page.top() - 3, page.right(), page.top() - 3);
        const int rule = page.bottom() + 3;
        painter.drawLine(page.left(), rule, page.right(), rule);
        const QString number = platform::FormatText(g_language.GetString(u"210252"_qs, 1), pageNumber);
        painter.drawText(QRect(page.left(), rule + 10, page.width(), m_nHeaderLineHeight), Qt::AlignHCenter,
                         number);
    }
    int top = page.top();
    if (pageNumber <= m_nHeaderPages) {
        if (drawing) {
            const int first = (pageNumber - 1) * m_nLinesPerPage;
            for (int i = first; i < std::min(int(m_headerLines.size()), first + m_nLinesPerPage); ++i)
                painter.drawText(QPoint(page.left(), page.top() + (i - first + 1) * m_nHeaderLineHeight),
                                 m_headerLines[i]);
        }
        if (pageNumber < m_nHeaderPages)
            return start;
        top = m_nTextTop;
    }
    const QRect area(page.left(), top, page.width(), std::max(0, page.bottom() - top));
    return int(m_pCtrl->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, drawing ? 1UL : 0UL, &painter, area,
                                      long(start), long(m_nTotalLength)));
}

bool CZQMTextView::PreparePrinting(QPrinter* printer) {
    if (!printer || !printer->isValid())
        return false;
    m_headerLines.clear();
    PrepareHeaderLines();
    m_nTotalLength = m_pCtrl->TextLength();
    m_pageStarts = {0};
    m_nHeaderPages = 0;
    return true;
}

bool CZQMTextView::PrintTo(QPrinter* printer) {
    if (!PreparePrinting(printer))
        return false;
    QPainter painter;
    if (!painter.begin(printer)) {
        m_pageStarts.clear();
        return false;
    }
    const QRect paper = painter.viewport();
    const QRect page = paper.adjusted(kPrintMargin, kPrintMargin, -kPrintMargin - 1, -kPrintMargin - 1);
    PaginateHeaderLines(painter, page);
    // Measure first: every page's start is known before the first one is drawn.
    for (int number = 1;; ++number) {
        const int start = m_pageStarts.back();
        const int next = PrintPage(painter, page, number, start, false);
        if (number < m_nHeaderPages) {
            m_pageStarts.append(start);
            continue;
        }
        if (next >= m_nTotalLength || next <= start)
            break;
        m_pageStarts.append(next);
    }
    for (int number = 1; number <= int(m_pageStarts.size()); ++number) {
        if (number > 1)
            printer->newPage();
        PrintPage(painter, page, number, m_pageStarts[number - 1], true);
    }
    painter.end();
    return true;
}

void CZQMTextView::PrintPreview() {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, this);
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(target); });
    preview.exec();
}

void CZQMTextView::Print() {
    // Without a printer there is nothing to prepare the job on.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        m_pageStarts.clear();
        return;
    }
    PrintTo(&printer);
}

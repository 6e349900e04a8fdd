/*
 * Prints header lines followed by the text of a Scintilla component, in two passes over the same
 * page routine. PrintTo first runs PrintPage without drawing to collect the start position of each
 * page, then runs it again to draw from those positions. PaginateHeaderLines has to come before
 * both passes, as it sets the line height, header page count and text top that PrintPage reads.
 * The static functions supply the printer through a dialog and build the header block.
 */
#include "ladrion/editors/textprintjob.h"

#include "ladrion/editors/zqmtextctrl.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/projectrecords.h"
#include "platform/formatter.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>

// The component is held as a plain pointer and not deleted here, so it must outlive the job.
CTextPrintJob::CTextPrintJob(CZQMTextCtrl* ctrl, QStringList headerLines)
    : m_pCtrl(ctrl), m_headerLines(std::move(headerLines)) {}

void CTextPrintJob::PaginateHeaderLines(QPainter& painter, const QRect& page) {
    // The height is measured on Chinese sample characters; the lower limit of 1 keeps the next
    // line from dividing by zero.
    m_nLineHeight = std::max(1, painter.fontMetrics().boundingRect(u"中文"_qs).height());
    m_nLinesPerPage = std::max(1, page.height() / m_nLineHeight);
    const int lines = int(m_headerLines.size());
    // Rounds up: 120 lines at 50 per page give (120 + 49) / 50 = 3 pages. An empty header still
    // counts as one page, which then carries text from its top.
    m_nHeaderPages = std::max(1, (lines + m_nLinesPerPage - 1) / m_nLinesPerPage);
    const int firstOfLast = (m_nHeaderPages - 1) * m_nLinesPerPage;
    m_nCodeTop = (lines - firstOfLast) * m_nLineHeight + page.top();
}

// Returns the text position where the next page starts. Measuring and drawing share this code so
// that both passes work with the same geometry.
int CTextPrintJob::PrintPage(QPainter& painter, const QRect& page, int pageNumber, int start, bool drawing) {
    if (drawing) {
        painter.drawLine(page.left(), page.top() - 3, page.right(), page.top() - 3);
        const int rule = page.bottom() + 3;
        painter.drawLine(page.left(), rule, page.right(), rule);
        const QString number = platform::FormatText(g_language.GetString(u"210252"_qs, 1), pageNumber);
        painter.drawText(QRect(page.left(), rule + 10, page.width(), m_nLineHeight), Qt::AlignHCenter,
                         number);
    }
    int top = page.top();
    if (pageNumber <= m_nHeaderPages) {
        if (drawing) {
            const int first = (pageNumber - 1) * m_nLinesPerPage;
            // The point passed to drawText is the baseline, hence the added one: the first line
            // sits one line height below the page top.
            for (int i = first; i < std::min(int(m_headerLines.size()), first + m_nLinesPerPage); ++i)
                painter.drawText(QPoint(page.left(), page.top() + (i - first + 1) * m_nLineHeight),
                                 m_headerLines[i]);
        }
        // This page holds header lines only and uses up no text, so the position is handed back
        // unchanged.
        if (pageNumber < m_nHeaderPages)
            return start;
        top = m_nCodeTop;
    }
    const QRect area(page.left(), top, page.width(), std::max(0, page.bottom() - top));
    // Scintilla formats as much of the range as fits the area and returns the position after it;
    // the first argument decides whether it paints or only measures.
    return int(m_pCtrl->SendScintilla(QsciScintillaBase::SCI_FORMATRANGE, drawing ? 1UL : 0UL, &painter, area,
                                      long(start), long(m_nTotalLength)));
}

bool CTextPrintJob::PrintTo(QPrinter* printer) {
    m_pageStarts.clear();
    m_nHeaderPages = 0;
    if (!printer || !printer->isValid())
        return false;
    m_nTotalLength = m_pCtrl->TextLength();
    m_pageStarts = {0};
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
        // Header-only pages repeat the start, so three header pages open the list with 0, 0, 0.
        if (number < m_nHeaderPages) {
            m_pageStarts.append(start);
            continue;
        }
        // A page that makes no progress also ends the loop, which would otherwise append starts
        // without limit.
        if (next >= m_nTotalLength || next <= start)
            break;
        m_pageStarts.append(next);
    }
    // The painter already stands on the first page after begin, so newPage is called only between
    // pages.
    for (int number = 1; number <= int(m_pageStarts.size()); ++number) {
        if (number > 1)
            printer->newPage();
        PrintPage(painter, page, number, m_pageStarts[number - 1], true);
    }
    painter.end();
    return true;
}

// The dialog can ask for the pages more than once, so print must be repeatable. Capturing it by
// reference works because exec returns only after the dialog has closed.
void CTextPrintJob::Preview(QWidget* parent, const std::function<bool(QPrinter*)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog preview(&printer, parent);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, parent,
                     [&print](QPrinter* target) { print(target); });
    preview.exec();
}

void CTextPrintJob::PrintWithDialog(QWidget* parent, const std::function<bool(QPrinter*)>& print) {
    // Without a printer there is nothing to prepare the job on.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() == QDialog::Accepted)
        print(&printer);
}

QStringList CTextPrintJob::ProgramHeader(int fileId, const QStringList& localTable, bool withAuthor) {
    QStringList lines;
    tagFileProp record;
    if (!theApp.GetFileProp(std::uint32_t(fileId), record))
        return lines;
    auto text = [](const char* key) { return g_language.GetString(QString::fromLatin1(key), 1); };
    lines << platform::FormatText(text("210249"), theApp.GetProjectFileName())
          << platform::FormatText(text("210250"), record.strName);
    if (withAuthor)
        lines << platform::FormatText(text("210251"), record.strAuthor) << QString();
    lines << text("210314") << QString();
    // The rule is as long as the table's first row; value(0) yields an empty string for an empty
    // table instead of reading out of range.
    const QString rule(localTable.value(0).size(), u'-');
    lines << rule << localTable << rule << QString() << text("210357") << QString();
    return lines;
}

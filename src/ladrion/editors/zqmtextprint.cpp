// Printing of the text views: the derived view's header lines, then the component's text (CTextPrintJob).

#include "ladrion/editors/textprintjob.h"
#include "ladrion/editors/zqmtextview.h"

#include <QPrinter>

// Resets what an earlier run left behind, so that header lines do not pile up when the preview is
// followed by printing.
bool CZQMTextView::PreparePrinting(QPrinter* printer) {
    if (!printer || !printer->isValid())
        return false;
    m_headerLines.clear();
    PrepareHeaderLines();
    m_pageStarts = {0};
    m_nHeaderPages = 0;
    return true;
}

bool CZQMTextView::PrintTo(QPrinter* printer) {
    if (!PreparePrinting(printer))
        return false;
    // The header lines must be complete before the job is made. Its page starts and header page
    // count are taken over even if printing failed.
    CTextPrintJob job(m_pCtrl, m_headerLines);
    const bool printed = job.PrintTo(printer);
    m_pageStarts = job.GetPageStarts();
    m_nHeaderPages = job.GetHeaderPageCount();
    return printed;
}

// The preview is handed PrintTo, so it draws its pages with the same code as the printer.
void CZQMTextView::PrintPreview() {
    CTextPrintJob::Preview(this, [this](QPrinter* printer) { return PrintTo(printer); });
}

void CZQMTextView::Print() {
    m_pageStarts.clear();
    CTextPrintJob::PrintWithDialog(this, [this](QPrinter* printer) { return PrintTo(printer); });
}

// Printing of the ST view: the unit's header block (project, unit, author, local table) on header pages,
// then the program text from below the last header line.
#include "ladrion/editors/stdoc.h"
#include "ladrion/editors/stview.h"
#include "ladrion/editors/textprintjob.h"

#include "baslet/core/ildata.h"

QStringList CSTView::BuildPrintHeader() const {
    const CSTDoc* doc = GetSTDoc();
    if (!doc)
        return {};
    QStringList table;
    doc->GetILData()->m_LVTList.GetPrintStrArray(table);
    return CTextPrintJob::ProgramHeader(doc->GetFileId(), table, true);
}

bool CSTView::PrintTo(QPrinter* printer) {
    CTextPrintJob job(m_pCtrl, BuildPrintHeader());
    const bool printed = job.PrintTo(printer);
    m_pageStarts = job.GetPageStarts();
    m_nHeaderPages = job.GetHeaderPageCount();
    return printed;
}

int CSTView::GetPrintPageCount() const {
    return int(m_pageStarts.size());
}

int CSTView::GetHeaderPageCount() const {
    return m_nHeaderPages;
}

void CSTView::Print() {
    CTextPrintJob::PrintWithDialog(this, [this](QPrinter* printer) { return PrintTo(printer); });
}

void CSTView::PrintPreview() {
    CTextPrintJob::Preview(this, [this](QPrinter* printer) { return PrintTo(printer); });
}

/*
 * Measures the printable page without starting a job, creating the printer once and reusing the
 * one the info holds on later calls.
 */
#include "baslet/widgets/printhelper.h"

#include <QPrinter>
#include <QPrinterInfo>

// Defined here, where QPrinter is complete, because destroying the unique_ptr needs the full type.
CPrintInfo::CPrintInfo() = default;
CPrintInfo::~CPrintInfo() = default;

int g_SimulatePrintDC(CPrintInfo* info,
                      const std::function<void(QPrinter* printer, CPrintInfo* info)>& prepare) {
    if (info == nullptr) {
        return 0;
    }
    if (!info->m_pPrinter) {
        const QPrinterInfo defaultPrinter = QPrinterInfo::defaultPrinter();
        if (defaultPrinter.isNull()) {
            return 0;
        }
        info->m_pPrinter = std::make_unique<QPrinter>(defaultPrinter, QPrinter::HighResolution);
    }
    QPrinter* printer = info->m_pPrinter.get();
    if (prepare) {
        prepare(printer, info);
    }
    // Measured after prepare, so page settings it changes count.
    const QRect printable = printer->pageLayout().paintRectPixels(printer->resolution());
    info->m_rectDraw = QRect(QPoint(0, 0), printable.size());
    return 1;
}

#pragma once

#include <QRect>

#include <functional>
#include <memory>

class QPrinter;

// What a view's printing keeps between pagination, the print dialog and the pages.
struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();

    std::unique_ptr<QPrinter> m_pPrinter; // the printer of the job; the default printer when none is chosen
    bool m_bPreview = false;
    QRect m_rectDraw; // the page area to draw in, in printer pixels
};

// Prepares the default printer for measuring before the print dialog: Qt measures on the printer itself
// (QFontMetrics on the printer device), so no painter is opened and no job starts. Creates the printer with
// the default printer's settings when the info holds none, lets the view prepare its drawing state, and
// sets the drawing rectangle to the printer's full printable area; the caller then paginates on it.
// 0 when there is no printer to create.
int g_SimulatePrintDC(CPrintInfo* info,
                      const std::function<void(QPrinter* printer, CPrintInfo* info)>& prepare);

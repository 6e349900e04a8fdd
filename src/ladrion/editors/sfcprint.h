#pragma once
// Printing of a chart: the header text (project, unit, author, local variables) runs over as many pages
// as it fills, then the chart follows, cut into tiles of whole cells; only tiles that hold elements
// become pages. Logical units are hundredths of an inch.

#include <QRect>
#include <QSize>
#include <QStringList>

#include <map>

class CSFCElemMap;
class CSFCDoc;
class QPainter;

struct SFCPrintTile {
    QRect rect; // chart area, logical
    int rowStrip = 0;
    int colStrip = 0;
};

struct SFCPrintLayout {
    int lineCount = 0;
    int lineHeight = 1;
    int linesPerPage = 1;
    // The header's height on the page where it ends, raised to whole cell rows (at least one row).
    int headerHeight = 0;
    int lastPage = 0;
    std::map<int, SFCPrintTile> tiles; // by page number
};

// The header lines of the chart's unit.
QStringList BuildSFCPrintHeader(CSFCDoc& doc);

// Lays out the pages for a printable area (logical, the footer already taken off) and the chart's extent
// (logical, with its margins).
SFCPrintLayout PaginateSFC(int lineCount, int lineHeight, const QRect& page, const QSize& cell,
                           const QSize& chartExtent, const CSFCElemMap& chart);

// The printable area without the footer strip.
QRect ReserveSFCFooter(const QRect& page, int lineHeight);

// Draws one page: header lines, the chart tile, the footer with the page number. The painter maps
// logical units; page is the whole logical page.
void PrintSFCPage(QPainter& painter, const SFCPrintLayout& layout, const QStringList& header,
                  const CSFCElemMap& chart, const QRect& page, int number);

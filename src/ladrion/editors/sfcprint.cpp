/*
 * Prints a chart as numbered pages: header lines first, then the chart cut into tiles, with a
 * footer on each page. BuildSFCPrintHeader supplies the lines, PaginateSFC works out from their
 * count which tile goes on which page, and PrintSFCPage draws one page from that layout. Layout
 * and drawing must use the same header and chart, since the layout stores only counts and
 * rectangles. The page on which the header ends can also carry the first tile.
 */
#include "ladrion/editors/sfcprint.h"

#include "ladrion/editors/sfcdoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/languagetext.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projectrecords.h"
#include "baslet/sfc/sfcelemlist.h"
#include "baslet/sfc/sfcelemmap.h"
#include "platform/formatter.h"

#include <QPainter>

#include <algorithm>

namespace {

constexpr int kMargin = 5;
constexpr int kFooterGap = 5;

// Rounds up, 10 by 4 giving 3; a divisor of 0 or less gives 0.
int CeilDiv(int value, int divisor) {
    return divisor <= 0 ? 0 : (value + divisor - 1) / divisor;
}

} // namespace

QStringList BuildSFCPrintHeader(CSFCDoc& doc) {
    QStringList lines;
    tagFileProp entry;
    // Keeps its default values when the document has no file id, and the name and author lines are
    // printed from those.
    if (doc.GetFileId() >= 0)
        theApp.GetFileProp(static_cast<std::uint32_t>(doc.GetFileId()), entry);
    lines << platform::FormatText(Text("210249"), theApp.GetProjectFileName())
          << platform::FormatText(Text("210250"), entry.strName)
          << platform::FormatText(Text("210251"), entry.strAuthor) << QString() << Text("210314")
          << QString();
    QStringList locals;
    if (CLVTList* table = doc.GetLVTList())
        table->GetPrintStrArray(locals);
    // As long as the first line of the table; without local variables both rules are empty lines.
    const QString rule(locals.isEmpty() ? 0 : locals.first().size(), u'-');
    lines << rule << locals << rule << QString();
    return lines;
}

QRect ReserveSFCFooter(const QRect& page, int lineHeight) {
    return page.adjusted(0, 0, 0, -(lineHeight + kFooterGap));
}

SFCPrintLayout PaginateSFC(int lineCount, int lineHeight, const QRect& page, const QSize& cell,
                           const QSize& chartExtent, const CSFCElemMap& chart) {
    SFCPrintLayout layout;
    layout.lineCount = lineCount;
    layout.lineHeight = std::max(lineHeight, 1);
    // One line fewer than would fit, but at least one, so the divisions by it below are valid.
    layout.linesPerPage = std::max(page.height() / layout.lineHeight - 1, 1);
    const int cellHeight = std::max(cell.height(), 1);
    const int g = layout.lineHeight * (lineCount % layout.linesPerPage);
    // Rounds the height of the last header lines up to whole cells, always leaving a gap. With 53
    // lines of height 20, 49 per page and cells of 25, 4 lines remain: g = 80 and the result is 80
    // + 25 - 5 = 100. A g of exactly 100 gives 125.
    layout.headerHeight = g + cellHeight - g % cellHeight;

    // Counts the pages filled with text alone. With 53 lines at 49 per page it is 1, so the first
    // tile gets page 2, where the header ends.
    int number = lineCount / layout.linesPerPage;
    // Tiles are whole cells so that no cell is cut at a page edge: a page 1080 wide with cells of
    // 100 gives 1000. The height below stays two cells short of what fits.
    const int tileWidth = page.width() / std::max(cell.width(), 1) * cell.width();
    const int tileHeight = (page.height() / cellHeight - 2) * cellHeight;
    if (tileWidth > 0 && tileHeight > 0) {
        const int colStrips = CeilDiv(chartExtent.width() - 2 * kMargin, tileWidth);
        // The header's rest is added because it takes up the top of the first strip.
        const int rowStrips = CeilDiv(layout.headerHeight + chartExtent.height() - 2 * kMargin, tileHeight);
        for (int i = 0; i < rowStrips; ++i) {
            for (int j = 0; j < colStrips; ++j) {
                const int left = kMargin + j * tileWidth;
                // The first strip is shorter by the header height, and later ones move up by as
                // much to join it. With tiles of 900 and a header of 100, strip 0 runs from 5 to
                // 805 and strip 1 from 805 to 1705.
                const int top = i == 0 ? kMargin : tileHeight * i - layout.headerHeight + kMargin;
                const int bottom = i == 0 ? tileHeight - layout.headerHeight + kMargin : top + tileHeight;
                const QRect rect(left, top, tileWidth, bottom - top);
                CSFCElemList inside;
                // A tile without elements gets no number, so it makes no blank page. The height
                // test skips a first strip that the header uses up entirely.
                if (rect.height() > 0 && chart.GetElemInArea(rect, &inside) > 0)
                    layout.tiles[++number] = SFCPrintTile{rect, i, j};
            }
        }
    }
    // A chart without tiles still needs the page that the header's last lines fill.
    layout.lastPage = std::max(number, CeilDiv(lineCount, layout.linesPerPage));
    return layout;
}

namespace {

// The header lines of the page: 0 none, 1 the header ends here, -1 the page is full of text.
int PrintHeaderLines(QPainter& painter, const SFCPrintLayout& layout, const QStringList& header,
                     const QRect& area, int number) {
    const int first = layout.linesPerPage * (number - 1);
    int end = layout.linesPerPage * number;
    if (layout.lineCount < first)
        return 0;
    int result = -1;
    if (layout.lineCount < end) {
        end = layout.lineCount;
        result = 1;
    }
    // The second bound keeps the index inside the list if the layout was made for more lines than
    // are passed here.
    for (int i = first; i < end && i < header.size(); ++i) {
        const QRect line(area.left(), area.top() + (i - first) * layout.lineHeight, area.width(),
                         layout.lineHeight);
        painter.drawText(line, Qt::TextWordWrap, header[i]);
    }
    return result;
}

void PrintChartTile(QPainter& painter, const SFCPrintLayout& layout, const CSFCElemMap& chart,
                    const QRect& area, int number) {
    // Pages that hold only text, or lie past the last tile, have no entry and draw no chart.
    const auto found = layout.tiles.find(number);
    if (found == layout.tiles.end() || found->second.rect.isEmpty())
        return;
    const QRect& rect = found->second.rect;
    // The first strip starts at kMargin and is pushed down below the header lines. With a header
    // of 100 its top of 5 becomes -95, so the chart begins 100 units below the top of the area.
    const int top = rect.top() == kMargin ? rect.top() - layout.headerHeight : rect.top();
    painter.save();
    // Set before the translation because the area is in page coordinates. It cuts off elements
    // that reach beyond the tile's page.
    painter.setClipRect(area);
    painter.translate(area.left() - rect.left(), area.top() - top);
    CSFCElemList inside;
    chart.GetElemInArea(rect, &inside);
    inside.DrawNormal(&painter);
    painter.restore();
}

} // namespace

void PrintSFCPage(QPainter& painter, const SFCPrintLayout& layout, const QStringList& header,
                  const CSFCElemMap& chart, const QRect& page, int number) {
    const QRect area = ReserveSFCFooter(page, layout.lineHeight);
    painter.setPen(Qt::black);
    // Both 0 and 1 leave room for a tile; only a page full of text skips the chart.
    if (PrintHeaderLines(painter, layout, header, area, number) != -1)
        PrintChartTile(painter, layout, chart, area, number);
    painter.setPen(Qt::black);
    // Measured from the full page, so it falls into the strip that ReserveSFCFooter kept out of
    // the area.
    const QRect footer(page.left(), page.bottom() - layout.lineHeight, page.width(), layout.lineHeight);
    painter.drawText(footer, Qt::AlignCenter | Qt::TextSingleLine,
                     platform::FormatText(Text("210252"), number));
}

/*
 * Works out which table lines and ladder rows go on each printed page. PaginateLadder first cuts
 * the variable table into pages, then walks the ladder in bands, asking the source for row
 * heights, links and widths; the room under the last table lines decides whether the first band
 * starts there. RowsOnPage reads a band's length back from the start of the next one.
 */
#include "ladrion/ladder/ldprintlayout.h"

#include <algorithm>

int LDPrintLayout::RowsOnPage(int index, int lastRow) const {
    const LDPrintPage& page = pages[static_cast<size_t>(index)];
    for (size_t next = static_cast<size_t>(index) + 1; next < pages.size(); ++next) {
        // A repeating band starts one row early, on a row this band holds too, hence the extra 1:
        // from row 0 to a repeating start at 4 there are five rows.
        if (pages[next].across == 0)
            return pages[next].startRow - page.startRow + (pages[next].repeat ? 1 : 0);
    }
    return lastRow - page.startRow + 1;
}

LDPrintLayout PaginateLadder(const ILDPrintSource& source, const LDPrintMetrics& metrics) {
    LDPrintLayout layout;
    const int lineHeight = std::max(metrics.lineHeight, 1);
    const int perPage = std::max(metrics.pageHeight / lineHeight - 1, 1);

    // The table: the first page holds the header too, each page one blank line after its lines.
    int line = 0;
    int used = 0;
    // Runs at least once, so an empty table still yields a page with its header.
    do {
        const bool first = layout.tableBreaks.empty();
        const int capacity = std::max(perPage - (first ? LDPrintLayout::kHeaderLines : 0), 1);
        layout.tableBreaks.push_back(line);
        const int count = std::min(capacity, metrics.tableLines - line);
        line += count;
        used = ((first ? LDPrintLayout::kHeaderLines : 0) + count + 1) * lineHeight;
    } while (line < metrics.tableLines);
    layout.sharedHeight = std::max(metrics.pageHeight - used, 0);

    const int lastRow = source.LastRow();
    int start = 0;
    bool first = true;
    while (start <= lastRow) {
        const bool shared = first && layout.sharedHeight >= metrics.cellHeight;
        const int height = shared ? layout.sharedHeight : metrics.pageHeight;
        const bool repeat = !first && start > 0 && source.LinksDown(start - 1);
        const int bandStart = repeat ? start - 1 : start;
        int rows = 0;
        // One cell height is held back in each band: with a height of 100, cells of 10 and rows of
        // 20, four rows fit.
        int running = metrics.cellHeight;
        for (int row = bandStart; row <= lastRow; ++row) {
            running += source.RowHeight(row);
            if (running > height)
                break;
            ++rows;
        }
        // A band always moves on by at least one row of its own.
        rows = std::max(rows, (repeat ? 2 : 1));
        const int lastOfBand = std::min(bandStart + rows - 1, lastRow);
        const int width = source.BandWidth(bandStart, lastOfBand);
        const int across = std::max((width + metrics.pageWidth - 1) / std::max(metrics.pageWidth, 1), 1);
        for (int h = 0; h < across; ++h)
            layout.pages.push_back({bandStart, h, repeat});
        if (first)
            layout.firstBandShared = shared;
        first = false;
        start = bandStart + rows;
    }
    // A shared first band has its leftmost page on the last table page, which must be counted
    // once.
    layout.pageCount =
        static_cast<int>(layout.pages.size() + layout.tableBreaks.size()) - (layout.firstBandShared ? 1 : 0);
    return layout;
}

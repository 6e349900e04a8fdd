#pragma once
// Pagination of a printed ladder: the local variable table's lines on the first pages (the first under
// the three header lines), then the ladder in bands of whole rows, each band split into pages side by
// side when it is wider than the paper. Plain code on the sizes it is given.

#include <vector>

// What the pagination asks of the ladder; sizes in printer units.
class ILDPrintSource {
public:
    // The largest row that holds an element; -1 for an empty ladder.
    virtual int LastRow() const = 0;
    virtual int RowHeight(int row) const = 0;
    // A vertical link leaves the row downwards.
    virtual bool LinksDown(int row) const = 0;
    // Width of the rows' cells with the margin, and of their block comments' printed lines.
    virtual int BandWidth(int firstRow, int lastRow) const = 0;

protected:
    ~ILDPrintSource() = default;
};

struct LDPrintMetrics {
    int pageWidth = 0;
    int pageHeight = 0; // without the footer band
    int lineHeight = 1;
    int cellHeight = 1;
    int tableLines = 0;
};

struct LDPrintPage {
    int startRow = 0;
    int across = 0;      // 0 for the leftmost part of a band
    bool repeat = false; // the band repeats the row above, drawing only its links
    bool operator==(const LDPrintPage&) const = default;
};

struct LDPrintLayout {
    static constexpr int kHeaderLines = 4;
    std::vector<LDPrintPage> pages; // ladder pages
    std::vector<int> tableBreaks;   // first table line of each table page
    int sharedHeight = 0;           // room left under the last table page's lines
    bool firstBandShared = false;   // the first band starts on the last table page
    int pageCount = 0;
    // The first ladder page's number (1-based).
    int FirstLadderPage() const { return static_cast<int>(tableBreaks.size()) + (firstBandShared ? 0 : 1); }
    // Rows the band of ladder page index holds, through lastRow of the ladder.
    int RowsOnPage(int index, int lastRow) const;
};

LDPrintLayout PaginateLadder(const ILDPrintSource& source, const LDPrintMetrics& metrics);

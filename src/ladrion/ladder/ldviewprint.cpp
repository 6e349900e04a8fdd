// Clipboard and printing of the ladder view.
#include "ladrion/ladder/ldprintlayout.h"
#include "ladrion/ladder/ldview.h"

#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/clipboardhelper.h"
#include "baslet/core/csvdatamanager.h"
#include "baslet/core/gdiitems.h"
#include "baslet/core/projcenter.h"
#include "baslet/core/projectrecords.h"
#include "baslet/ladder/ldclipblock.h"
#include "platform/formatter.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>

#include <algorithm>
#include <cmath>

namespace {

// PreparePrinting and PrintTo both take this off the page height, so the two have to go on using
// the same value.
constexpr int kPrintMargin = 200; // printer units at the top and the bottom

// The ladder's rows as the printer sees them: logical sizes times the printer scale.
class DocPrintSource : public ILDPrintSource {
public:
    // Only references to the document and the metrics are kept, so both must outlive the source.
    DocPrintSource(CLDDoc& doc, double scale, const QFontMetrics& font)
        : m_doc(doc), m_scale(scale), m_font(font) {}
    int LastRow() const override { return m_doc.GetMaxElemRow(); }
    // The product is truncated: a row of 30 units at scale 0.96 takes 28 pixels, and a row of
    // height 0 stays 0.
    int RowHeight(int row) const override { return static_cast<int>(m_doc.GetRowHeight(row) * m_scale); }
    bool LinksDown(int row) const override {
        for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col) {
            if (const CLDElementPtr elem = m_doc.GetElemByCoor(row, col); elem && elem->HasVLink())
                return true;
        }
        return false;
    }
    // Width in printer pixels of the widest content in the rows. An element at column 3 with a
    // width of 2 ends at column 4, so the band takes the left margin plus five grid widths. Rows
    // without elements still count one grid width.
    int BandWidth(int firstRow, int lastRow) const override {
        int rightCol = 0;
        int comment = 0;
        for (int row = firstRow; row <= lastRow; ++row) {
            for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col) {
                const CLDElementPtr elem = m_doc.GetElemByCoor(row, col);
                if (!elem)
                    continue;
                // A block comment is measured as text, each line with its comment marks, and not
                // by cells. The metrics belong to the already scaled font, so this width is not
                // multiplied by the scale again.
                if (elem->GetType() == CLDElement::BlockComm) {
                    for (const QString& line : elem->m_strText.split(QStringLiteral("\r\n")))
                        comment = std::max(comment, m_font.horizontalAdvance(QStringLiteral("/* ") + line +
                                                                             QStringLiteral("*/")));
                    continue;
                }
                int right = col + elem->m_nWidth - 1;
                // Outside column 0 a vertical line gives up its last column: one at column 5 with
                // a width of 1 counts as ending at column 4.
                if (elem->GetType() == CLDElement::VLine && col != 0)
                    --right;
                rightCol = std::max(rightCol, right);
            }
        }
        const int cells = static_cast<int>(
            (m_doc.GetLeftMargin() + (rightCol + 1) * static_cast<int>(CLDElement::m_nGridWidth)) * m_scale);
        return std::max(cells, comment);
    }

private:
    CLDDoc& m_doc;
    double m_scale;
    const QFontMetrics& m_font;
};

// Copies the pooled editor font, or the default font when there is no frame or no pooled font, and
// scales the copy, leaving the pooled font untouched. A 12 pixel font at scale 6 becomes 72. A
// font set in points reports a pixel size of -1 and keeps its size.
QFont PrintFont(double scale) {
    CMainFrame* frame = theApp.GetMainFrame();
    const QFont* pooled = frame ? frame->GetGDIItems().GetFont(CGDIItems::kFontEditor) : nullptr;
    QFont font = pooled ? *pooled : QFont();
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(static_cast<int>(font.pixelSize() * scale), 1));
    return font;
}

} // namespace

// Clipboard ---------------------------------------------------------------------------------------------

void CLDView::Copy() {
    int firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
    if (GetSelectedCells(firstRow, lastRow, firstCol, lastCol))
        GetLDDoc()->CopyToClipboard(firstRow, lastRow, firstCol, lastCol);
}

void CLDView::Cut() {
    Copy();
    // Deletion comes second, because Copy reads the selected cells.
    DeleteSelection();
}

void CLDView::Paste() {
    CLDDoc* doc = GetLDDoc();
    doc->SetCursor(m_cursor.nRow, m_cursor.nCol);
    // When the document refuses the paste, the fold and change marks and the scroll sizes stay as
    // they were; only the document's cursor has moved.
    if (!doc->Paste(m_cursor.nRow, m_cursor.nCol))
        return;
    doc->SetFoldStale();
    doc->MarkAllChanged(true);
    m_rcHasElemsFor = QRect();
    UpdateScrollSizes();
    Refresh(true, false, false);
}

// Either of the two clip formats is enough. A clipboard without data gives false.
bool CLDView::ClipboardHasLadder() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(g_ClipboardMimeType(QString::fromLatin1(kLDClipFormat))) ||
                    data->hasFormat(g_ClipboardMimeType(QString::fromLatin1(kLRClipFormat))));
}

// Printing ----------------------------------------------------------------------------------------------

int CLDView::GetPrintPageCount() const {
    return m_pPrint ? m_pPrint->pageCount : 0;
}

// Paginates the document for this printer and keeps the layout in m_pPrint, where PrintTo and
// GetPrintPageCount read it. The old layout is dropped first, so after a failure the page count is
// 0.
bool CLDView::PreparePrinting(QPrinter* printer) {
    m_pPrint.reset();
    CLDDoc* doc = GetLDDoc();
    if (!doc || !printer || !printer->isValid())
        return false;
    // One logical unit is a hundredth of an inch: 600 dpi gives a scale of 6. PrintTo computes the
    // scale, font and line height the same way; if they differed, the drawing would no longer fit
    // the page breaks.
    const double scale = printer->resolution() / 100.0;
    const QRect paper = printer->pageLayout().paintRectPixels(printer->resolution());
    const QFont font = PrintFont(scale);
    const QFontMetrics metrics(font, printer);
    const int lineHeight = std::max(metrics.boundingRect(QStringLiteral("A")).height(), 1);
    QStringList table;
    if (CLVTList* locals = doc->GetLVTList())
        locals->GetPrintStrArray(table);
    LDPrintMetrics sizes;
    sizes.pageWidth = paper.width();
    // Leaves out both margins and the footer line, which matches the page rectangle in PrintTo:
    // paper 3000 high with 50 pixel lines leaves 3000 - 400 - 50 = 2550.
    sizes.pageHeight = paper.height() - 2 * kPrintMargin - lineHeight;
    sizes.lineHeight = lineHeight;
    sizes.cellHeight = static_cast<int>(CLDElement::m_nGridHeight * scale);
    sizes.tableLines = static_cast<int>(table.size());
    const DocPrintSource source(*doc, scale, metrics);
    m_pPrint = std::make_unique<LDPrintLayout>(PaginateLadder(source, sizes));
    printer->setFromTo(1, m_pPrint->pageCount);
    return true;
}

// Paginates anew for the given printer, then draws each page in turn: the footer, the header on
// the first page, the local variable table, and the ladder band that falls on the page.
bool CLDView::PrintTo(QPrinter* printer) {
    if (!PreparePrinting(printer))
        return false;
    CLDDoc* doc = GetLDDoc();
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const double scale = printer->resolution() / 100.0;
    const QFont font = PrintFont(scale);
    painter.setFont(font);
    const QFontMetrics metrics(font, printer);
    const int lineHeight = std::max(metrics.boundingRect(QStringLiteral("A")).height(), 1);
    const QRect paper(QPoint(0, 0), painter.viewport().size());
    QRect page = paper.adjusted(0, kPrintMargin, 0, -kPrintMargin);
    // QRect::bottom() is the last row inside the rectangle, hence the +1 here and the -1 below.
    // With a bottom of 2799 and 50 pixel lines the footer covers 2750 to 2799 and the page ends at
    // 2749.
    const QRect footer(page.left(), page.bottom() - lineHeight + 1, page.width(), lineHeight);
    page.setBottom(footer.top() - 1);

    QStringList table;
    if (CLVTList* locals = doc->GetLVTList())
        locals->GetPrintStrArray(table);
    QStringList header;
    if (CProjCenter* project = theApp.GetProjCenter()) {
        tagFileProp entry;
        // Without a positive file id, or when the project has no entry for it, the author line is
        // printed with an empty name.
        const bool known =
            doc->GetFileId() > 0 && project->GetFileProp(static_cast<uint32_t>(doc->GetFileId()), entry);
        header << platform::FormatText(g_language.GetString(QStringLiteral("210249"), 1),
                                       QFileInfo(theApp.GetProjectFilePath()).completeBaseName())
               << platform::FormatText(g_language.GetString(QStringLiteral("210250"), 1), doc->GetUnitName())
               << platform::FormatText(g_language.GetString(QStringLiteral("210251"), 1),
                                       known ? entry.strAuthor : QString());
    }
    const LDPrintLayout& layout = *m_pPrint;
    const int lastRow = doc->GetMaxElemRow();
    const bool wasPrinting = true;
    Q_UNUSED(wasPrinting);
    for (int number = 1; number <= layout.pageCount; ++number) {
        // Starting the painter has already opened the first page, so a new one is needed only from
        // the second on.
        if (number > 1)
            printer->newPage();
        painter.setPen(Qt::black);
        painter.drawText(footer, Qt::AlignCenter | Qt::TextSingleLine,
                         platform::FormatText(g_language.GetString(QStringLiteral("210252"), 1), number));
        int top = page.top();
        const int m = number - 1;
        if (m == 0) {
            for (const QString& line : header) {
                painter.drawText(QRect(page.left(), top, page.width(), lineHeight), Qt::TextSingleLine, line);
                top += lineHeight;
            }
            // One line stays blank below the header, so three header lines move the table down by
            // four line heights.
            top += lineHeight;
        }
        const int tablePages = static_cast<int>(layout.tableBreaks.size());
        if (m < tablePages) {
            const int from = layout.tableBreaks[static_cast<size_t>(m)];
            const int to = m + 1 < tablePages ? layout.tableBreaks[static_cast<size_t>(m) + 1]
                                              : static_cast<int>(table.size());
            for (int i = from; i < to; ++i) {
                painter.drawText(QRect(page.left(), top, page.width(), lineHeight), Qt::TextSingleLine,
                                 table[i]);
                top += lineHeight;
            }
            top += lineHeight;
            // Only the last table page can go on to the ladder, and only when the layout lets the
            // first band share it.
            if (m < tablePages - 1 || !layout.firstBandShared)
                continue;
        }
        // Turns the page number into an index of the ladder pages: if the ladder starts on page 2,
        // page 2 has index 0.
        const int index = number - layout.FirstLadderPage();
        if (index < 0 || index >= static_cast<int>(layout.pages.size()))
            continue;
        const LDPrintPage& entry = layout.pages[static_cast<size_t>(index)];
        bool firstBand = true;
        // Walks back over the sheets that continue a band to the right. Reaching index 0 means the
        // page belongs to the first band; meeting a sheet with across 0 at a later index means it
        // does not.
        for (int i = index; i >= 0 && firstBand; --i)
            firstBand = i == 0 || layout.pages[static_cast<size_t>(i)].across != 0;
        // A shared first band stands at the foot of the page, below the table: with a bottom of
        // 2749 and a shared height of 600 it starts at 2150.
        const int bandTop =
            firstBand && layout.firstBandShared ? page.bottom() - layout.sharedHeight + 1 : page.top();
        const int rows = layout.RowsOnPage(index, lastRow);
        painter.save();
        // The clip is set before the translation and scaling, so it is in printer pixels. It keeps
        // the parts of a wide band that belong to other sheets out of this one.
        painter.setClipRect(QRect(page.left(), bandTop, page.width(), page.bottom() - bandTop + 1));
        // Each further sheet across shifts the drawing left by one page width: at a width of 2000,
        // sheet 1 shows the band from pixel 2000 on. The shift is in pixels, so it has to come
        // before the scale.
        painter.translate(page.left() - page.width() * entry.across, bandTop);
        painter.scale(scale, scale);
        // Subtracted from the row positions below, so that the page's first row lands at the top
        // of the band.
        const int y0 = doc->GetRowTop(entry.startRow);
        const QRect visible(0, y0, static_cast<int>(page.width() * (entry.across + 1) / scale),
                            doc->GetRowTop(entry.startRow + rows) - y0);
        if (entry.across == 0) {
            // The rail is drawn on the leftmost sheet only, two units left of the margin, down the
            // full height of the page's rows.
            painter.setPen(Qt::black);
            painter.drawLine(doc->GetLeftMargin() - 2, 0, doc->GetLeftMargin() - 2, visible.height());
        }
        for (int row = entry.startRow; row < entry.startRow + rows; ++row) {
            if (doc->GetRowHeight(row) == 0)
                continue;
            const int rowTop = doc->GetRowTop(row);
            for (int col = CLDData::nMinCol; col <= CLDData::nMaxCol; ++col) {
                const CLDElementPtr elem = doc->GetElemByCoor(row, col);
                if (!elem)
                    continue;
                // A repeated first row gives only its vertical links, which lead into the rows
                // below; its elements are not drawn.
                if (entry.repeat && row == entry.startRow) {
                    if (elem->HasVLink())
                        elem->DrawVLine(&painter, 0, y0);
                    continue;
                }
                // The element is given the row's current top before it draws itself.
                elem->m_nTop = rowTop;
                elem->Draw(&painter, VIEW_EDIT, doc->GetLVTList(), theApp.GetDataCenter(), 0, y0);
            }
        }
        painter.restore();
    }
    painter.end();
    // Drawing has used the document's own elements, the same ones the view shows, so all of them
    // are marked as changed afterwards.
    doc->MarkAllChanged(true);
    return true;
}

void CLDView::PrintPreview() {
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintPreviewDialog preview(&printer, this);
    // The dialog asks for the pages when it opens and again when the page setup changes, and
    // PrintTo paginates for the target each time.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* target) { PrintTo(target); });
    preview.exec();
}

void CLDView::Print() {
    // Without a printer there is nothing to prepare the job on.
    if (QPrinterInfo::availablePrinters().isEmpty())
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(&printer);
}
